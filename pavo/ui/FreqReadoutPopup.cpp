/*
 * Draws a rounded bubble holding one line of text. setText sizes the bubble to that text, measured
 * with the font that resized last derived from the height, so the height must be in place before
 * the text is set.
 */
#include "FreqReadoutPopup.h"

#include "PluginLookAndFeel.h"
#include "UiUtils.h"

#include <cmath>

namespace mk::pavo
{

namespace
{
constexpr float minimumCategoryFontHeight = 15.0f;
} // namespace

FreqReadoutPopup::FreqReadoutPopup() = default;

void FreqReadoutPopup::setText (const juce::String& newText, juce::Justification newJustification)
{
    text = newText;
    justification = newJustification;

    const auto height = getHeight();
    // With text 40 px wide at height 20, the width is max(20, 40) + 10 = 50. An empty text still
    // gets 20 + 10.
    const auto textWidth = std::max (height, (int) std::ceil (font.getStringWidthFloat (text)));
    setBounds (getX(), getY(), textWidth + height / 2, height);
    repaint();
}

void FreqReadoutPopup::resized()
{
    if (auto* productLookAndFeel = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        font = productLookAndFeel->monoFont;

    // The font uses the category height, at least 15, but is never taller than the bubble.
    font.setHeight (std::min ((float) getHeight(), std::max (minimumCategoryFontHeight, getFontHeightForComponent (*this))));
}

void FreqReadoutPopup::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (findColour (backgroundColourId));
    // The corner radius is a fifth of the height, truncated: height 24 gives 4.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) std::max (0, width - 1), (float) std::max (0, height - 1), (float) (int) (0.2f * (float) height));

    // The text is inset a quarter of the height on each side: 5 at height 20.
    const auto inset = (int) (0.25f * (float) height);
    g.setColour (findColour (textColourId));
    g.setFont (font);
    g.drawText (text, inset, 0, std::max (0, width - 2 * inset), height, justification, true);
}

} // namespace mk::pavo
