/*
 * Draws a translucent veil over its whole area with a rounded panel placed by the proportions in
 * relativeBounds. It lays the title, the text display, a download button and a close button out
 * inside that panel. The buttons call onDownload and onClose; the download button first opens
 * downloadUrl when that is set. The text display takes its colours from the background colour only
 * when that colour is specified, and they are refreshed on colour and look-and-feel changes.
 */
#include "UpdateChangeLogComponent.h"

#include "LookAndFeel.h"
#include "PlatformWindowing.h"

namespace mk::sharedKit
{

namespace
{
constexpr juce::uint8 veilAlpha = 102;
constexpr juce::uint8 textAlpha = 204;
constexpr juce::uint8 outlineAlpha = 128;
constexpr float textBoxDarkening = 0.1f;
constexpr double panelCornerProportion = 0.02;
constexpr double marginProportion = 0.08;
constexpr double rowHeightProportion = 0.12;
constexpr float textHeightProportion = 0.5f;
} // namespace

UpdateChangeLogComponent::UpdateChangeLogComponent()
    : title ({}, TRANS ("An update is available") + ":"),
      downloadButton (TRANS ("proceed to download page")),
      closeButton (TRANS ("close"))
{
    // The component is not opaque because the veil is translucent; buffering caches the drawn veil
    // and panel as an image.
    setOpaque (false);
    setBufferedToImage (true);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    downloadButton.onClick = [this]
    {
        // An empty address leaves the browser alone, but onDownload still runs.
        if (downloadUrl.toString (true).isNotEmpty())
            platform::openInDefaultBrowser (downloadUrl);

        if (onDownload)
            onDownload();
    };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (downloadButton);
    addAndMakeVisible (title);
    addAndMakeVisible (textDisplay);

    colourChanged();
}

void UpdateChangeLogComponent::setDownloadUrl (const juce::String& address)
{
    downloadUrl = juce::URL (address);
}

void UpdateChangeLogComponent::setText (const juce::String& text)
{
    textDisplay.setText (text);
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (veilAlpha));

    // For example, relativeBounds of (0.1, 0.1, 0.8, 0.8) on a 500 by 400 component gives a panel
    // at (50, 40) that is 400 by 320; resized derives the same rectangle.
    const auto panel = juce::Rectangle<int> (static_cast<int> (relativeBounds.getX() * getWidth()),
                                             static_cast<int> (relativeBounds.getY() * getHeight()),
                                             static_cast<int> (relativeBounds.getWidth() * getWidth()),
                                             static_cast<int> (relativeBounds.getHeight() * getHeight()))
                           .toFloat();
    const auto corner = static_cast<float> (panelCornerProportion * static_cast<double> (panel.getHeight()));
    const auto colour = findColour (backgroundColourId);

    g.setColour (colour);
    g.fillRoundedRectangle (panel, corner);

    g.setColour (colour.overlaidWith (getContrastingBlackOrWhite (colour).withAlpha (outlineAlpha)));
    // Insetting by half a pixel puts the 1-pixel stroke on whole pixels inside the panel, and jmax
    // keeps the size from going negative on a tiny panel.
    g.drawRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f,
                            juce::jmax (0.0f, panel.getWidth() - 1.0f), juce::jmax (0.0f, panel.getHeight() - 1.0f),
                            corner, 1.0f);
}

void UpdateChangeLogComponent::resized()
{
    const auto px = static_cast<int> (relativeBounds.getX() * getWidth());
    const auto py = static_cast<int> (relativeBounds.getY() * getHeight());
    const auto pw = static_cast<int> (relativeBounds.getWidth() * getWidth());
    const auto ph = static_cast<int> (relativeBounds.getHeight() * getHeight());

    // The margin is taken from the smaller side. For the 400 by 320 panel it is min(25, 32) = 25,
    // which leaves a 350 by 270 content area with rows of 32 and gaps of 10.
    const auto margin = juce::jmin (static_cast<int> (ph * marginProportion), static_cast<int> (pw * marginProportion));
    const auto x = px + margin;
    const auto y = py + margin;
    const auto w = juce::jmax (0, pw - 2 * margin);
    const auto h = juce::jmax (0, ph - 2 * margin);

    const auto rowHeight = static_cast<int> (h * rowHeightProportion);
    const auto gap = rowHeight / 3;

    const auto titleHeight = juce::jmin (h, rowHeight);
    title.setBounds (x, y, w, titleHeight);
    auto remaining = h - titleHeight;

    const auto gapUnderTitle = juce::jmin (remaining, gap);
    const auto textTop = y + titleHeight + gapUnderTitle;
    remaining -= gapUnderTitle;

    // The buttons sit at the bottom of the content area, and the text display takes what is left
    // above them, less one gap. In the example, 270 - 32 - 10 - 32 leaves 196, so the text is 186
    // high. Each jmin keeps a cramped panel from producing negative sizes.
    const auto buttonHeight = juce::jmin (remaining, rowHeight);
    const auto buttonTop = textTop + remaining - buttonHeight;
    remaining -= buttonHeight;

    // A look-and-feel may size a button's text by the button's current width: each button gets
    // its whole room first, so that the fitted width does not depend on the previous layout.
    closeButton.setSize (w, rowHeight);
    closeButton.changeWidthToFitText (rowHeight);
    const auto closeWidth = juce::jmin (w, closeButton.getWidth());
    closeButton.setBounds (x + w - closeWidth, buttonTop, closeWidth, buttonHeight);

    // The room for the download button ends one row height left of the close button, and the
    // button is right-aligned within it.
    const auto downloadRoom = w - closeWidth - juce::jmin (w - closeWidth, rowHeight);
    downloadButton.setSize (downloadRoom, rowHeight);
    downloadButton.changeWidthToFitText (rowHeight);
    const auto downloadWidth = juce::jmin (downloadRoom, downloadButton.getWidth());
    downloadButton.setBounds (x + downloadRoom - downloadWidth, buttonTop, downloadWidth, buttonHeight);

    textDisplay.getTextEditor().applyFontToAllText (juce::Font (static_cast<float> (rowHeight) * textHeightProportion));
    textDisplay.setBounds (x, textTop, w, remaining - juce::jmin (remaining, gap));
}

void UpdateChangeLogComponent::colourChanged()
{
    // Without a specified background colour, the text display keeps its own colours.
    if (! (isColourSpecified (backgroundColourId) || getLookAndFeel().isColourSpecified (backgroundColourId)))
        return;

    const auto colour = findColour (backgroundColourId);
    textDisplay.setColour (DisplayTextComponent::backgroundColourId, colour.darker (textBoxDarkening));
    textDisplay.setColour (DisplayTextComponent::textColourId,
                           colour.overlaidWith (getContrastingBlackOrWhite (colour).withAlpha (textAlpha)));
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    // A new look-and-feel may be the first to specify the background colour.
    colourChanged();
}

} // namespace mk::sharedKit
