/*
 * Implements the two-thumb attachment in a Pimpl built on AttachedParamsControlBase, which hands
 * parameter changes to setValue, and listens to the slider for user moves. Values coming from the
 * parameters move the thumbs under a flag that stops sliderValueChanged from writing them back.
 * User moves write the values of both thumbs, skipping any parameter already at that value. Drag
 * start and drag end bracket a change gesture on the parameter of the dragged thumb.
 */
#include "TwoValueSliderAttachment.h"

#include "AttachedParamsControlBase.h"

#include <sharedKit/processor/JuceCompat.h>

namespace mk::sharedKit
{

class TwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                        public juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& stateToUse, const juce::StringArray& ids, juce::Slider& sliderToUse)
        : AttachedParamsControlBase (stateToUse, ids),
          slider (sliderToUse),
          minParamID (ids[0]),
          maxParamID (ids[1]),
          minParameter (stateToUse.getParameter (minParamID)),
          maxParameter (stateToUse.getParameter (maxParamID))
    {
        if (minParameter != nullptr)
        {
            const auto& lowerRange = minParameter->getNormalisableRange();
            slider.setNormalisableRange ({ (double) lowerRange.start, (double) lowerRange.end, (double) lowerRange.interval,
                                           (double) lowerRange.skew, lowerRange.symmetricSkew });

            // Both thumbs read and show values as the lower parameter does.
            slider.valueFromTextFunction = [parameter = minParameter] (const juce::String& text)
            {
                // Clamping the parsed value to 0..1 makes out-of-range text land on an end of the
                // range, and snapping keeps the result on the interval.
                const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text));
                const auto& range = parameter->getNormalisableRange();
                return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
            };

            slider.textFromValueFunction = [parameter = minParameter] (double value)
            {
                const auto legal = parameter->getNormalisableRange().snapToLegalValue ((float) value);
                return parameter->getText (parameter->convertTo0to1 (legal), 0);
            };
        }

        // Reports the current real value of each bound parameter through parameterChanged, so that
        // the thumbs start where the parameters are.
        for (auto* parameter : { minParameter, maxParameter })
            if (parameter != nullptr)
                parameterChanged (parameter->getParameterID(), parameter->convertFrom0to1 (parameter->getValue()));

        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
    }

    void setValue (const juce::String& parameterID, float newValue) override
    {
        // Thumbs that follow their parameters never write back, not even a thumb nudged along:
        // under automation a parameter may already hold a newer value than the one shown, and
        // while the thumbs are first placed the upper one would be nudged to the lower bound.
        const juce::ScopedValueSetter<bool> following (followingParameters, true);

        // The synchronous notification runs sliderValueChanged while the flag above is still set.
        // The last argument lets a lower value set above the upper thumb push that thumb along,
        // and the other way round.
        if (parameterID == minParamID)
            slider.setMinValue (newValue, juce::sendNotificationSync, true);
        else if (parameterID == maxParamID)
            slider.setMaxValue (newValue, juce::sendNotificationSync, true);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        // A right-button press belongs to the host.
        if (followingParameters || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        // Both values are written, but write skips a parameter whose normalised value has not
        // changed. Dragging the lower thumb from 20 to 50 with the upper one at 80 sets only the
        // lower parameter.
        write (minParameter, slider.getMinValue());
        write (maxParameter, slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override
    {
        // A fresh transaction makes each drag its own undo step.
        if (auto* undoManager = state.undoManager)
            undoManager->beginNewTransaction();

        // Stored so that sliderDragEnded ends the gesture on the same parameter it began on.
        draggedThumb = slider.getThumbBeingDragged();

        if (auto* parameter = getDraggedParameter())
            parameter->beginChangeGesture();
    }

    void sliderDragEnded (juce::Slider*) override
    {
        if (auto* parameter = getDraggedParameter())
            parameter->endChangeGesture();
    }

private:
    juce::RangedAudioParameter* getDraggedParameter() const noexcept
    {
        // JUCE numbers the lower thumb 1 and the upper thumb 2; any other reading maps to the
        // upper parameter.
        return draggedThumb == 1 ? minParameter : maxParameter;
    }

    static void write (juce::RangedAudioParameter* parameter, double value)
    {
        if (parameter == nullptr)
            return;

        const auto normalised = parameter->convertTo0to1 ((float) value);

        // The tolerance absorbs rounding in the round trip between float and double, so a thumb
        // that has not moved does not notify the host.
        if (! approximatelyEqual (normalised, parameter->getValue()))
            parameter->setValueNotifyingHost (normalised);
    }

    juce::Slider& slider;
    int draggedThumb = 0;
    bool followingParameters = false;
    const juce::String minParamID;
    const juce::String maxParamID;
    juce::RangedAudioParameter* const minParameter;
    juce::RangedAudioParameter* const maxParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::StringArray& parameterIDs,
                                                    juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, parameterIDs, slider))
{
}

TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

void TwoValueSliderAttachment::deliverPendingValues()
{
    pimpl->deliverPendingValues();
}

} // namespace mk::sharedKit
