/*
 * Shows one colour-map menu entry as a named gradient preview, sized to the editor width, with a
 * light veil painted over it while highlighted.
 */
#include "ColourMapMenuItem.h"

#include "PluginLookAndFeel.h"

namespace mk::pavo
{

namespace
{
constexpr float referenceItemHeight = 50.0f;
constexpr int widthPerHeight = 7;
constexpr float highlightCornerShare = 0.15f;

// A faint white veil over the highlighted entry, so that its colours stay readable.
const juce::Colour highlightVeil { 0x0DFFFFFF };
} // namespace

ColourMapMenuItem::ColourMapMenuItem (int mapIndex)
    : juce::PopupMenu::CustomComponent (true),
      preview (mapIndex, true)
{
    addAndMakeVisible (preview);
}

ColourMapMenuItem::~ColourMapMenuItem() = default;

void ColourMapMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // At a scaled height of 50, the item is 350 wide.
    idealHeight = (int) PluginLookAndFeel::scaleToEditorWidth (*this, referenceItemHeight);
    idealWidth = widthPerHeight * idealHeight;
}

void ColourMapMenuItem::resized()
{
    preview.setBounds (getLocalBounds());
}

void ColourMapMenuItem::paintOverChildren (juce::Graphics& g)
{
    if (! isItemHighlighted())
        return;

    g.setColour (highlightVeil);
    // The corner is cut to whole pixels: a height of 50 gives 7.5, which becomes 7.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) (int) ((float) getHeight() * highlightCornerShare));
}

} // namespace mk::pavo
