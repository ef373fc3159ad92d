#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace mk::pavo::data
{

/** The editor's view state in the "UIVIEW" child of the processor's "Settings" tree: saved with
    the host's project, never in presets. Nothing here is undoable. Message thread only.

    The editor side binds juce::Value objects to these properties (getPropertyAsValue), so a change
    made anywhere reaches every other user through the tree's notifications.
*/
struct UIView : public juce::ValueTree::Listener
{
    /** Binds to the tree and reads its values; writes nothing. */
    UIView (juce::ValueTree tree, juce::UndoManager* undoManager);
    ~UIView() override;

    /** Bounds as stored: x, y, width and height separated by spaces (commas, semicolons, tabs and
        line breaks also separate); missing numbers read as 0. Only the size is used.
    */
    static juce::Rectangle<int> boundsFromText (const juce::String& text);

    /** The text stored for an editor size: "0 0 width height". */
    static juce::String boundsToText (int width, int height);

    juce::CachedValue<bool> cleanViewMode;
    juce::CachedValue<juce::String> cleanBounds;
    juce::CachedValue<juce::String> normalBounds;
    juce::ValueTree state;
    juce::UndoManager* undoManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UIView)
};

} // namespace mk::pavo::data
