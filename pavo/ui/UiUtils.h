#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::sharedKit
{
class PluginProcessor;
}

/** Sizing shared by the analyser's components. Every size of the analyser's interface is designed
    for a reference editor of 1818 × 1000 pixels and scaled to the real editor: the first
    juce::AudioProcessorEditor among a component's parents (the component itself not included).
    Without one, each function falls back to the unscaled reference value.
*/
namespace mk::pavo
{

constexpr float referenceEditorWidth = 1818.0f;
constexpr float referenceEditorHeight = 1000.0f;

/** √(1818² + 1000²): the reference editor's diagonal, which popup menu items scale with. */
constexpr float referenceEditorDiagonal = 2074.8794f;

/** The first editor among the component's parents, or null. */
juce::AudioProcessorEditor* findEditor (const juce::Component& component);

/** The font height for the component's "cat" property (int, default 2: 0 → 55, 1 → 40, 2 and 3 →
    33, 4 → 25, anything else → 36), scaled to the editor width and multiplied by its "fontScale"
    property (default 1).
*/
float getFontHeightForComponent (const juce::Component& component);

/** 46 at the reference size, scaled with the editor's diagonal. */
float getPopupMenuItemHeight (const juce::Component& component);

/** A horizontal size scaled to the editor width, a vertical one to its height. */
float scaleToEditor (const juce::Component& component, float value, bool horizontal);

/** An area given in reference editor units, as integer bounds in the component's parent; empty
    when the component has no parent.
*/
juce::Rectangle<int> editorUnitsToParentArea (const juce::Component& component, const juce::Component& editor,
                                              juce::Rectangle<int> area);

/** Places the component at an area given in reference editor units (unscaled without an editor). */
void setBoundsInEditorUnits (juce::Component& component, juce::Rectangle<int> area);

/** Position rounded down, size rounded to the nearest integer (halves to even, as JUCE's
    roundToInt does).
*/
juce::Rectangle<int> toIntRectangle (juce::Rectangle<float> area);

/** Tells the host that the view state changed: raises the hidden "internal" parameter by 0.01 in
    one change gesture, wrapping to 0 at 1. Nothing when the processor has no such float parameter.
*/
void bumpInternalParameter (sharedKit::PluginProcessor& processor);

/** Opens this version's manual, beside the release notes on the maker's site, in the default
    browser. A browser that fails to open changes nothing.
*/
void openManual (const sharedKit::PluginProcessor& processor);

} // namespace mk::pavo
