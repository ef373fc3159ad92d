#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace mk::sharedKit
{

/** A JUCE parameter that hosts may not automate. */
template <typename ParameterType>
class NonAutomatableParameter : public ParameterType
{
public:
    template <typename... Args>
    explicit NonAutomatableParameter (Args&&... args)
        : ParameterType (std::forward<Args> (args)...)
    {
    }

    bool isAutomatable() const override { return false; }
};

} // namespace mk::sharedKit
