/*
 * Binds the editor's view settings to their tree and converts stored bounds text to and from
 * rectangles.
 */
#include "UIView.h"

#include "ParameterIDs.h"

namespace mk::pavo::data
{

// The cached values are declared before state, so they bind to tree before it is moved into state.
// They get no undo manager, whatever undo holds.
UIView::UIView (juce::ValueTree tree, juce::UndoManager* undo)
    : cleanViewMode (tree, ViewIDs::cleanViewMode, nullptr, false),
      cleanBounds (tree, ViewIDs::cleanBounds, nullptr, {}),
      normalBounds (tree, ViewIDs::normalBounds, nullptr, {}),
      state (std::move (tree)),
      undoManager (undo)
{
    state.addListener (this);
}

UIView::~UIView()
{
    state.removeListener (this);
}

juce::Rectangle<int> UIView::boundsFromText (const juce::String& text)
{
    return juce::Rectangle<int>::fromString (text);
}

juce::String UIView::boundsToText (int width, int height)
{
    return juce::Rectangle<int> (0, 0, width, height).toString();
}

} // namespace mk::pavo::data
