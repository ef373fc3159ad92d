/*
 * Builds a message label and two buttons that answer onResult with false or true. It leaves their
 * placement to a look-and-feel implementing LookAndFeelMethods and keeps its opacity and text
 * colour in step with its colour IDs.
 */
#include "ConfirmDialogComponent.h"

namespace mk::sharedKit
{

ConfirmDialogComponent::ConfirmDialogComponent (const juce::String& message,
                                                const juce::String& firstButtonText,
                                                const juce::String& secondButtonText)
{
    messageLabel.setText (message, juce::dontSendNotification);
    firstButton.setButtonText (firstButtonText);
    secondButton.setButtonText (secondButtonText);

    firstButton.onClick = [this]
    {
        // Checked on each click, so onResult may be set or cleared after construction.
        if (onResult)
            onResult (false);
    };

    secondButton.onClick = [this]
    {
        if (onResult)
            onResult (true);
    };

    addAndMakeVisible (messageLabel);
    addAndMakeVisible (firstButton);
    addAndMakeVisible (secondButton);
    refreshColours();
}

void ConfirmDialogComponent::resized()
{
    // A look-and-feel without LookAndFeelMethods leaves the children at their current bounds.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->layoutConfirmDialog (*this, messageLabel, firstButton, secondButton);
}

void ConfirmDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

// The colours come from the component, else from whichever look-and-feel is in effect, which
// changes with the parent too.
void ConfirmDialogComponent::colourChanged()
{
    refreshColours();
}

void ConfirmDialogComponent::lookAndFeelChanged()
{
    refreshColours();
}

void ConfirmDialogComponent::parentHierarchyChanged()
{
    refreshColours();
}

void ConfirmDialogComponent::refreshColours()
{
    // Opaque only when the background alpha is exactly 255; any transparency lets the parent paint
    // behind the dialog.
    setOpaque (findColour (backgroundColourId).getAlpha() == 255);
    messageLabel.setColour (juce::Label::textColourId, findColour (textColourId));
    repaint();
}

} // namespace mk::sharedKit
