/*
 * Draws the frequency ruler. The ticks are recomputed from the FrequencyScale's range on every
 * scale notification and every resize. Each paint turns the ticks into labels placed by the
 * scale's position mapping. A scale change only schedules the repaint through the async updater,
 * so several changes before the message loop runs give one repaint. Label placement depends on
 * both the font height set in resized and the current tick list.
 */
#include "FreqScaleComponent.h"

#include "PluginLookAndFeel.h"
#include "UiUtils.h"

#include <sharedKit/processor/JuceCompat.h>

#include <algorithm>
#include <cmath>

namespace mk::pavo
{

namespace
{
const juce::Colour labelColour { 0xFFD3D3D3 };
constexpr float minimumCategoryFontHeight = 15.0f;
constexpr float labelFontProportion = 0.8f;

// Below this the labels are plain Hz; from here on kHz, so that 995 Hz is already "1k".
constexpr float kiloLabelThresholdHz = 995.0f;
} // namespace

FreqScaleComponent::FreqScaleComponent (FrequencyScale* scaleToFollow)
    : scale (scaleToFollow)
{
    setOpaque (true);
    setBufferedToImage (true);
    scale->addListener (this);
    getProperties().set ("cat", 4);
}

FreqScaleComponent::~FreqScaleComponent()
{
    scale->removeListener (this);
}

std::vector<float> FreqScaleComponent::computeTicks (float minHz, float maxHz)
{
    std::vector<float> result;

    // The negated comparison also rejects NaN bounds.
    if (! (minHz < maxHz))
        return result;

    result.push_back (minHz);
    result.push_back (maxHz);

    // The first decade is clamped to 10^0, so a range from 0 Hz starts its inner ticks at 1, 2 and
    // 5 Hz. For 20..20000 the decades run from 1 to 5, giving inner ticks 50, 100, 200, 500, 1000,
    // 2000, 5000 and 10000; 20 and 20000 themselves are excluded as not strictly inside.
    const auto firstDecade = (int) std::floor (std::log10 (std::max (minHz, 1.0f)));
    const auto lastDecade = (int) std::ceil (std::log10 (maxHz));

    for (auto decade = firstDecade; decade <= lastDecade; ++decade)
    {
        for (const auto multiple : { 1.0f, 2.0f, 5.0f })
        {
            const auto hz = std::pow (10.0f, (float) decade) * multiple;

            if (minHz < hz && hz < maxHz)
                result.push_back (hz);
        }
    }

    // The two ends were pushed first, so sorting is needed to restore ascending order before exact
    // repeats are dropped.
    std::sort (result.begin(), result.end());
    result.erase (std::unique (result.begin(), result.end()), result.end());
    return result;
}

juce::String FreqScaleComponent::getLabelText (float hz)
{
    // 994.6 Hz prints as "995"; 995 Hz already takes the kHz branch.
    if (hz < kiloLabelThresholdHz)
        return juce::String (juce::roundToInt (hz));

    const auto kHz = hz * 0.001f;
    const auto nearest = juce::roundToInt (kHz);

    // A value within 0.05 of a whole kHz prints without a decimal: 1000 and 1040 Hz both give
    // "1k", and 1520 Hz gives "1.5k".
    if (std::abs (kHz - (float) nearest) >= 0.05f)
        return juce::String (kHz, 1) + "k";

    return juce::String (nearest) + "k";
}

void FreqScaleComponent::updateLabelFont (const juce::Component& component, juce::Font& font)
{
    if (auto* productLookAndFeel = dynamic_cast<PluginLookAndFeel*> (&component.getLookAndFeel()))
        font = productLookAndFeel->monoFont;

    // With category height 18 and component height 100, the result is 0.8 × 18 = 14.4. A strip 12
    // pixels high gives 9.6.
    const auto categoryHeight = std::max (getFontHeightForComponent (component), minimumCategoryFontHeight);
    const auto height = labelFontProportion * std::min (categoryHeight, (float) component.getHeight());

    if (! sharedKit::approximatelyEqual (font.getHeight(), height))
        font.setHeight (height);
}

void FreqScaleComponent::updateTicks()
{
    ticks = computeTicks (scale->getMinFrequency(), scale->getMaxFrequency());
}

void FreqScaleComponent::frequencyScaleChanged (FrequencyScale*)
{
    updateTicks();
    triggerAsyncUpdate();
}

void FreqScaleComponent::handleAsyncUpdate()
{
    repaint();
}

void FreqScaleComponent::resized()
{
    updateLabelFont (*this, font);
    updateTicks();
}

std::vector<FreqScaleComponent::Label> FreqScaleComponent::getVisibleLabels() const
{
    std::vector<Label> labels;

    const auto d = font.getHeight();
    const auto height = getHeight();
    // Each box is two font heights tall. Its top is set one font height above the tick's row, so
    // the box is centred on the tick.
    const auto boxHeight = (int) (2.0f * d);
    const auto lastIndex = (int) ticks.size() - 1;

    for (int i = 0; i <= lastIndex; ++i)
    {
        const auto hz = ticks[(size_t) i];
        // The scale's position is flipped because position 0 is the bottom row and higher
        // frequencies sit nearer the top.
        auto top = (int) ((1.0f - scale->getPositionForFrequency (hz)) * (float) height - d);

        // The crowded low decades of a linear axis give way to the end labels, which always show.
        const auto isEnd = i == 0 || i == lastIndex;

        // An inner label is kept only if its top lies strictly between one box height and four
        // font heights above the bottom. With d = 12 and height 300, tops between 24 and 252
        // exclusive pass.
        if (! isEnd && ! (boxHeight < top && top < height - (int) (4.0f * d)))
            continue;

        // End labels are clamped into the strip; otherwise the lowest frequency's box, whose top
        // is height − d, would hang below the bottom edge.
        top = juce::jlimit (0, std::max (0, (int) ((float) height - 2.0f * d)), top);
        // x starts at 1 and the width loses 1, leaving a one-pixel margin on the left.
        labels.push_back ({ getLabelText (hz), { 1, top, getWidth() - 1, boxHeight } });
    }

    return labels;
}

void FreqScaleComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    g.setColour (labelColour);
    g.setFont (font);

    for (const auto& label : getVisibleLabels())
        g.drawText (label.text, label.box, juce::Justification::centredLeft, true);
}

} // namespace mk::pavo
