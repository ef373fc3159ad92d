/*
 * Shows the tooltip under the mouse in a fixed strip by polling. A timer reads the component under
 * the main mouse source, and updateText rebuilds the attributed text only when that tooltip or
 * component changes. updateText picks either the tooltip or defaultText, applies hideWhenEmpty,
 * and splits a tooltip at "**" markers into regular and bold runs. resized scales both fonts to
 * the height and rebuilds, because each run keeps the font it was appended with.
 */
#include "TooltipDisplayComponent.h"

#include "PlatformWindowing.h"

namespace mk::sharedKit
{

namespace
{
constexpr int mousePollIntervalMs = 40;
constexpr float defaultFontHeight = 14.0f;
} // namespace

// An empty function falls back to platform::isThisProcessInForeground.
TooltipDisplayComponent::TooltipDisplayComponent (std::function<bool()> isThisProcessInForeground)
    : isInForeground (isThisProcessInForeground ? std::move (isThisProcessInForeground)
                                                : std::function<bool()> (platform::isThisProcessInForeground)),
      regularFont (defaultFontHeight),
      boldFont (regularFont.boldened())
{
    attributedText.setJustification (juce::Justification::centredLeft);
    attributedText.setWordWrap (juce::AttributedString::byWord);
    attributedText.setLineSpacing (0.0f);
    // Opacity follows the alpha of the background colour; colourChanged keeps the two in step.
    setOpaque (findColour (backgroundColourId).isOpaque());
    startTimer (mousePollIntervalMs);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

void TooltipDisplayComponent::timerCallback()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Component* newComponent = nullptr;
    juce::String newTip;

    if (! source.isTouch())
    {
        auto* under = source.getComponentUnderMouse();
        newComponent = under;

        // Another program's window may lie above the editor: its tooltips are not ours to show.
        if (under != nullptr && isInForeground())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (under))
                if (! under->isCurrentlyBlockedByAnotherModalComponent())
                    newTip = client->getTooltip();
    }

    // Because the component is compared as well as the text, moving between two components re-lays
    // the text even when their tooltips match. Moving onto a component with no tooltip clears the
    // strip once.
    const auto changed = newTip != lastTip || newComponent != lastComponentUnderMouse;
    lastComponentUnderMouse = newComponent;
    lastTip = newTip;

    if (! changed)
        return;

    if (newTip.isNotEmpty())
    {
        currentText = newTip;
        updateText();
    }
    else if (currentText.isNotEmpty())
    {
        currentText.clear();
        updateText();
    }
}

void TooltipDisplayComponent::updateText()
{
    attributedText.clear();

    const auto isTooltip = currentText.isNotEmpty();
    const auto& text = isTooltip ? currentText : defaultText;
    const auto baseColour = findColour (isTooltip ? textColourId : defaultTextColourId);

    if (hideWhenEmpty)
        setVisible (text.isNotEmpty());

    if (text.isEmpty())
        return;

    if (! isTooltip)
    {
        attributedText.append (text, regularFont, baseColour);
    }
    else
    {
        const auto boldColour = findColour (boldTextColourId);
        const juce::String marker ("**");
        auto bold = false;
        auto remaining = text;

        while (remaining.isNotEmpty())
        {
            const auto markerIndex = remaining.indexOf (marker);

            // Text after the last marker is plain, even after an odd number of markers.
            if (markerIndex < 0)
            {
                attributedText.append (remaining, regularFont, baseColour);
                break;
            }

            // Adjacent markers leave an empty run, which is skipped. For example "Press **Shift**
            // now" yields "Press " regular, "Shift" bold and " now" regular.
            if (markerIndex > 0)
                attributedText.append (remaining.substring (0, markerIndex),
                                       bold ? boldFont : regularFont,
                                       bold ? boldColour : baseColour);

            bold = ! bold;
            remaining = remaining.substring (markerIndex + marker.length());
        }
    }

    repaint();
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // The left inset is a third of the height, at most the width: a strip 24 pixels high starts
    // its text 8 pixels in.
    const auto margin = juce::jmin (getWidth(), getHeight() / 3);
    attributedText.draw (g, juce::Rectangle<int> (margin, 0, getWidth() - margin, getHeight()).toFloat());
}

void TooltipDisplayComponent::resized()
{
    // Half the height of the strip: a 24-pixel strip draws 12-pixel text.
    const auto fontHeight = (float) getHeight() * 0.5f;
    regularFont.setHeight (fontHeight);
    boldFont.setHeight (fontHeight);
    updateText();
}

void TooltipDisplayComponent::colourChanged()
{
    setOpaque (findColour (backgroundColourId).isOpaque());
}

} // namespace mk::sharedKit
