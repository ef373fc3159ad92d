/*
 * Draws a colour map as a rounded gradient, with the map's name to its right if requested, on a
 * rounded background. The gradient is built once along a unit line and stretched to the area by a
 * transform, so a resize recomputes only the transform and setMapIndex only rebuilds the gradient.
 * An index out of range shows the first map.
 */
#include "ColourMapPreviewComponent.h"

#include "PluginLookAndFeel.h"

#include <pavo/analysis/ColourMap.h>

namespace mk::pavo
{

namespace
{
constexpr float referenceCornerSize = 10.0f;
constexpr float nameShare = 0.45f;
constexpr float namedInsetShare = 0.13333334f;
constexpr float gradientInset = 2.5f;

// Any index outside the map names, negative included, falls back to 0.
int validMapIndex (int index)
{
    return juce::isPositiveAndBelow (index, getColourMapNames().size()) ? index : 0;
}
} // namespace

ColourMapPreviewComponent::ColourMapPreviewComponent (int index, bool shouldShowName)
    : showName (shouldShowName),
      mapIndex (validMapIndex (index))
{
    nameLabel.setName ({});
    nameLabel.setText (getColourMapNames()[mapIndex], juce::dontSendNotification);

    if (showName)
        addAndMakeVisible (nameLabel);

    // Painting is cached in an image, and setMapIndex repaints explicitly through updateGradient.
    setBufferedToImage (true);
    updateGradient();
}

ColourMapPreviewComponent::~ColourMapPreviewComponent() = default;

void ColourMapPreviewComponent::setMapIndex (int newMapIndex)
{
    mapIndex = validMapIndex (newMapIndex);
    nameLabel.setText (getColourMapNames()[mapIndex], juce::dontSendNotification);
    updateGradient();
}

juce::AffineTransform ColourMapPreviewComponent::getGradientTransform() const
{
    // The unit gradient stretched over the area.
    return juce::AffineTransform::scale (gradientArea.getWidth(), gradientArea.getHeight())
        .translated (gradientArea.getX(), gradientArea.getY());
}

void ColourMapPreviewComponent::updateGradient()
{
    // The transform is reapplied after building, because a new FillType starts with the identity
    // transform.
    gradientFill = juce::FillType (createColourMapGradient (mapIndex, { 0.0f, 0.0f }, { 1.0f, 0.0f }));
    gradientFill.transform = getGradientTransform();
    repaint();
}

void ColourMapPreviewComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    auto inset = 0;
    auto areaWidth = w;
    auto areaHeight = h;

    if (showName)
    {
        // Worked example of 350 by 50: the label is 157 wide at x 193, the inset is 6, and the
        // area is 181 by 38.
        const auto labelWidth = juce::jmin (w, (int) ((float) w * nameShare));
        nameLabel.setBounds (w - labelWidth, 0, labelWidth, h);

        inset = (int) ((float) h * namedInsetShare);
        areaWidth = juce::jmax (0, w - 2 * inset - labelWidth);
        areaHeight = juce::jmax (0, h - 2 * inset);
    }

    // Continuing the example, the gradient rectangle is x 8.5, y 8.5, width 176, height 33. Widths
    // never go below 0.
    gradientArea = { (float) inset + gradientInset, (float) inset + gradientInset,
                     juce::jmax (0.0f, (float) areaWidth - 2.0f * gradientInset),
                     juce::jmax (0.0f, (float) areaHeight - 2.0f * gradientInset) };

    gradientFill.transform = getGradientTransform();
}

void ColourMapPreviewComponent::paint (juce::Graphics& g)
{
    const auto corner = PluginLookAndFeel::scaleToEditorWidth (*this, referenceCornerSize);
    // A named preview sits in the popup menu and uses the menu's background, while an unnamed one
    // uses its own colour ID.
    const auto background = findColour (showName ? (int) juce::PopupMenu::backgroundColourId : (int) backgroundColourId);

    g.setColour (background);
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), corner);

    g.setFillType (gradientFill);
    g.fillRoundedRectangle (gradientArea, corner);
}

} // namespace mk::pavo
