#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::pavo
{

/** The host parameters' identifiers. The version hints keep host automation stable across
    versions, so they never change once released.
*/
namespace ParameterIDs
{
inline const juce::ParameterID mode { "mode", 1 };
inline const juce::ParameterID fftSize { "fftSize", 1 };
inline const juce::ParameterID freeze { "freeze", 1 };
inline const juce::ParameterID drawMode { "drawMode", 1 };
inline const juce::ParameterID freqScale { "freqScale", 1 };
inline const juce::ParameterID floor { "floor", 1 };
inline const juce::ParameterID ceiling { "ceiling", 2 };
inline const juce::ParameterID colourMap { "colourMap", 1 };
inline const juce::ParameterID hiDPI { "hiDPI", 1 };
inline const juce::ParameterID minFreq { "minFreq", 2 };
inline const juce::ParameterID maxFreq { "maxFreq", 2 };
inline const juce::ParameterID speed { "speed", 2 };
inline const juce::ParameterID ruler { "ruler", 2 };
inline const juce::ParameterID keyboard { "keyboard", 3 };
inline const juce::ParameterID autoFreeze { "autoFreeze", 3 };
/** Created by the framework (PluginProcessor::createInternalParam). */
inline const juce::ParameterID internal { "internal", 3 };
} // namespace ParameterIDs

/** The view state's identifiers: the "UIVIEW" child of the "Settings" tree and its keys. */
namespace ViewIDs
{
inline const juce::Identifier uiView { "UIVIEW" };
inline const juce::Identifier cleanViewMode { "CLEAN_VIEW_MODE" };
inline const juce::Identifier cleanBounds { "CLEAN_BOUNDS" };
inline const juce::Identifier normalBounds { "NORMAL_BOUNDS" };
} // namespace ViewIDs

} // namespace mk::pavo
