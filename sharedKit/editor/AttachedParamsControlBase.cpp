/*
 * Registers a listener on each named parameter and routes every reported change through a mailbox
 * slot given by the ID's position in paramIDs, so setValue later receives that ID and value on the
 * message thread.
 */
#include "AttachedParamsControlBase.h"

namespace mk::sharedKit
{

AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& stateToUse,
                                                      const juce::StringArray& parameterIDs)
    : state (stateToUse),
      paramIDs (parameterIDs),
      mailbox (parameterIDs.size(), [this] (int slot, float value) { setValue (paramIDs[slot], value); })
{
    for (const auto& id : paramIDs)
        state.addParameterListener (id, this);
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    // Unregisters each ID so the state never calls back into a listener being destroyed.
    for (const auto& id : paramIDs)
        state.removeParameterListener (id, this);
}

void AttachedParamsControlBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Comparing strings neither locks nor allocates.
    mailbox.post (paramIDs.indexOf (parameterID), newValue);
}

} // namespace mk::sharedKit
