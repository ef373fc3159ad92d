#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::sharedKit
{

/** Binds the two thumbs of a two-value slider to two parameters, a lower and an upper bound. The
    slider takes the lower parameter's range and texts; each thumb drag is one change gesture on
    its parameter. Host changes, on any thread, reach the thumbs on the message thread.
*/
class TwoValueSliderAttachment
{
public:
    /** IDs 0 and 1 are the lower and the upper bound. An ID that names no parameter leaves its
        thumb unbound; without a lower parameter the slider keeps its own range and texts.
    */
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                              const juce::StringArray& parameterIDs,
                              juce::Slider& slider);
    ~TwoValueSliderAttachment();

    /** Message thread: moves the thumbs now to what other threads reported since the last
        update, instead of at the next poll.
    */
    void deliverPendingValues();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};

} // namespace mk::sharedKit
