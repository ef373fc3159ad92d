/*
 * Shows text in a read-only, word-wrapping TextEditor with no caret or outline, inset one pixel
 * inside a rounded background that the component paints itself. colourChanged copies the
 * component's background and text colours onto the editor, and gives it a selection highlight
 * tinted over that background.
 */
#include "DisplayTextComponent.h"

#include "LookAndFeel.h"

namespace mk::sharedKit
{

namespace
{
constexpr float initialFontHeight = 12.0f;
constexpr float cornerSize = 2.0f;
constexpr juce::uint8 highlightAlpha = 26;
} // namespace

DisplayTextComponent::DisplayTextComponent()
{
    addAndMakeVisible (textEditor);
    textEditor.setReadOnly (true);
    textEditor.setMultiLine (true, true);
    textEditor.setFont (juce::Font ("arial", initialFontHeight, juce::Font::plain));
    textEditor.setCaretVisible (false);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);

    // Called once here so the editor starts with the component's colours. With no background
    // colour set, the editor keeps its own defaults.
    colourChanged();
    setOpaque (false);
}

void DisplayTextComponent::setText (const juce::String& text)
{
    textEditor.setText (text, false);
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    // The jmax calls keep the size at zero rather than negative on an empty component. For
    // example, a width of 0 gives 0, not -1.
    g.fillRoundedRectangle (0.5f, 0.5f,
                            juce::jmax (0.0f, static_cast<float> (getWidth()) - 1.0f),
                            juce::jmax (0.0f, static_cast<float> (getHeight()) - 1.0f),
                            cornerSize);
}

void DisplayTextComponent::resized()
{
    // The one-pixel inset leaves the rounded corners visible around the editor. A width of 1 gives
    // an editor width of 0.
    textEditor.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void DisplayTextComponent::colourChanged()
{
    // Unless the component or its look-and-feel sets a background colour, this returns early. The
    // text colour is then not applied either.
    if (! (isColourSpecified (backgroundColourId) || getLookAndFeel().isColourSpecified (backgroundColourId)))
        return;

    const auto background = findColour (backgroundColourId);
    textEditor.setColour (juce::TextEditor::backgroundColourId, background);
    textEditor.setColour (juce::TextEditor::highlightColourId,
                          background.overlaidWith (getContrastingBlackOrWhite (background).withAlpha (highlightAlpha)));
    textEditor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
}

} // namespace mk::sharedKit
