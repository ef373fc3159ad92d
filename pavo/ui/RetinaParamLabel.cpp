/*
 * Shows "2x" and keeps its colour in step with the "hiDPI" choice parameter, which a click
 * toggles. The constructor looks the parameter up once; an attachment, made only when the
 * parameter exists, recolours the label on each change, and mouseDown writes through that same
 * attachment.
 */
#include "RetinaParamLabel.h"

#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::pavo
{

namespace
{
const juce::Colour onColour { 0xFFFFFFFF };
const juce::Colour offColour { 0xFF808080 };
} // namespace

RetinaParamLabel::RetinaParamLabel (sharedKit::PluginProcessor& processor)
    : juce::Label ({}, "2x")
{
    setJustificationType (juce::Justification::centred);

    const auto& id = ParameterIDs::hiDPI.getParamID();
    hiDpiParameter = processor.getChoiceParameter (id);

    // The attachment exists only when the parameter does, so mouseDown's check covers both.
    if (hiDpiParameter != nullptr)
        hiDpiAttachment = processor.createParameterAttachment (id, [this] (float) { updateColour(); });

    updateColour();
    setTooltip (TRANS ("Enables sharper rendering on high-resolution displays"));
}

RetinaParamLabel::~RetinaParamLabel() = default;

void RetinaParamLabel::updateColour()
{
    // A rounded index of 0 counts as off; any other index counts as on.
    const auto on = hiDpiParameter != nullptr && juce::roundToInt (hiDpiParameter->getIndex()) != 0;
    setColour (juce::Label::textColourId, on ? onColour : offColour);
}

void RetinaParamLabel::mouseDown (const juce::MouseEvent&)
{
    if (hiDpiParameter == nullptr || hiDpiAttachment == nullptr)
        return;

    // Index 0 becomes 1 and any higher index becomes 0.
    hiDpiAttachment->setValueAsCompleteGesture (hiDpiParameter->getIndex() <= 0 ? 1.0f : 0.0f);
}

} // namespace mk::pavo
