#pragma once

#include "ParameterValueMailbox.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::sharedKit
{

/** Listens to a set of parameters on whatever thread changes them (the host's audio thread under
    automation) and hands their latest real (not normalised) values to setValue on the message
    thread: at once for a change made there, within one mailbox poll for any other.

    The audio-thread side neither locks nor allocates nor posts a message (ParameterValueMailbox),
    so a host that automates never waits for the message thread, which may itself be busy telling
    the host about a change.
*/
class AttachedParamsControlBase : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Registers for each ID; an ID that names no parameter never reports anything. */
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs);
    ~AttachedParamsControlBase() override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: the latest value of a parameter that changed. */
    virtual void setValue (const juce::String& parameterID, float newValue) = 0;

    /** Message thread: delivers now what other threads reported since the last delivery. */
    void deliverPendingValues() { mailbox.deliverPending(); }

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray paramIDs;

private:
    ParameterValueMailbox mailbox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedParamsControlBase)
};

} // namespace mk::sharedKit
