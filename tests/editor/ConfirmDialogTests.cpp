/*
 * Tests a confirmation dialog made of a message label and two text buttons. They check which
 * answer each button sends through onResult, how the first layout sizes the buttons from their
 * texts with the look-and-feel's regular font, that a look-and-feel without the dialog's layout
 * leaves the children alone, and how the background colour decides whether the dialog is opaque.
 * DialogParts finds the children by index, so every test relies on the label, the first button and
 * the second button being children 0, 1 and 2.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/ConfirmDialogComponent.h>
#include <sharedKit/editor/LookAndFeel.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using sharedKit::ConfirmDialogComponent;

// Looks up the dialog's children by position; a child of another type at an index leaves that
// pointer null, which found() reports, so tests assert it before using any pointer.
struct DialogParts
{
    explicit DialogParts (ConfirmDialogComponent& dialog)
        : message (dynamic_cast<juce::Label*> (dialog.getChildComponent (0))),
          first (dynamic_cast<juce::TextButton*> (dialog.getChildComponent (1))),
          second (dynamic_cast<juce::TextButton*> (dialog.getChildComponent (2)))
    {
    }

    bool found() const { return message != nullptr && first != nullptr && second != nullptr; }

    juce::Label* message;
    juce::TextButton* first;
    juce::TextButton* second;
};
} // namespace

TEST (ConfirmDialog, EachButtonGivesItsAnswerAndNoListenerMeansNoAnswer)
{
    ScopedFrameworkLookAndFeel holder;
    ConfirmDialogComponent dialog ("Delete the preset?", "Keep", "Delete");
    DialogParts parts (dialog);
    ASSERT_TRUE (parts.found());
    EXPECT_EQ (parts.message->getText(), "Delete the preset?");
    EXPECT_EQ (parts.first->getButtonText(), "Keep");
    EXPECT_EQ (parts.second->getButtonText(), "Delete");

    for (auto* child : { (juce::Component*) parts.message, (juce::Component*) parts.first, (juce::Component*) parts.second })
        EXPECT_TRUE (child->isVisible());

    // The first button stands for the refusal (false) and the second for the confirmation (true).
    const std::pair<juce::Button*, bool> cases[] = { { parts.first, false }, { parts.second, true } };

    for (const auto& [button, expected] : cases)
    {
        std::vector<bool> answers;
        // The callback is replaced on each round, so answers only ever holds the report of the
        // button clicked in this round.
        dialog.onResult = [&answers] (bool answer) { answers.push_back (answer); };
        button->triggerClick();
        // The answer is given time to arrive through the message loop, up to a second, before the
        // exact list is compared.
        EXPECT_TRUE (pumpMessagesUntil ([&answers] { return ! answers.empty(); }, 1000));
        EXPECT_EQ (answers, std::vector<bool> { expected }) << button->getButtonText();
    }

    // Clicks with nobody listening are simply dropped.
    dialog.onResult = nullptr;
    parts.first->triggerClick();
    parts.second->triggerClick();
    // Passing means these clicks neither crash nor call the removed callback.
    pumpMessages (50);
}

TEST (ConfirmDialog, FirstLayoutAlreadyFitsTheButtonsToTheirTexts)
{
    ScopedFrameworkLookAndFeel holder;
    auto& lookAndFeel = holder->lookAndFeel;

    ConfirmDialogComponent dialog ("Overwrite the preset?", "Cancel", "Overwrite");
    DialogParts parts (dialog);
    ASSERT_TRUE (parts.found());
    EXPECT_EQ (parts.first->getWidth(), 0); // nothing laid out yet

    dialog.setSize (500, 200);

    // Button height 50; the text fits the inner width at full height, so its font is 70 % of
    // the button's height, and the button is that text's width plus one button height.
    const auto buttonHeight = 50;

    for (auto* button : { parts.first, parts.second })
    {
        // With a 50-pixel button the text is measured at a 35-pixel font, so each button must be
        // that width plus 50 wide.
        const auto textWidth = lookAndFeel.getRegularFont().withHeight (0.7f * buttonHeight).getStringWidth (button->getButtonText());
        EXPECT_EQ (button->getWidth(), textWidth + buttonHeight) << button->getButtonText();
        EXPECT_EQ (button->getHeight(), buttonHeight);
    }

    // Laying out again changes nothing.
    const auto firstBounds = parts.first->getBounds();
    const auto secondBounds = parts.second->getBounds();
    // Two extra passes show that the layout does not depend on the bounds a previous pass left
    // behind.
    dialog.resized();
    dialog.resized();
    EXPECT_EQ (parts.first->getBounds(), firstBounds);
    EXPECT_EQ (parts.second->getBounds(), secondBounds);

    // A text too long for the dialog is fitted to its inner width (116 here), plus the button's
    // height of room.
    ConfirmDialogComponent narrow ("?", "A rather long answer for a small dialog", "No");
    DialogParts narrowParts (narrow);
    narrow.setSize (120, 60);
    // The width is only bounded, since the fitted font size depends on how the long text measures.
    EXPECT_EQ (narrowParts.first->getHeight(), 15);
    EXPECT_LE (narrowParts.first->getWidth(), 116 + 15);
    EXPECT_GT (narrowParts.first->getWidth(), 15);
}

TEST (ConfirmDialog, LookAndFeelWithoutTheLayoutLeavesTheChildrenWhereTheyAre)
{
    ScopedFrameworkLookAndFeel holder;
    juce::LookAndFeel_V4 plain;
    // The plain look-and-feel is given the dialog's colours so that it can paint, but it has no
    // dialog layout.
    plain.setColour (ConfirmDialogComponent::backgroundColourId, juce::Colours::grey);
    plain.setColour (ConfirmDialogComponent::textColourId, juce::Colours::black);
    ConfirmDialogComponent dialog ("Sure?", "No", "Yes");
    dialog.setLookAndFeel (&plain);
    DialogParts parts (dialog);
    ASSERT_TRUE (parts.found());

    // Bounds set by hand before the resize reveal whether setSize moved anything.
    parts.first->setBounds (1, 2, 3, 4);
    dialog.setSize (400, 160);

    EXPECT_EQ (parts.first->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_TRUE (parts.message->getBounds().isEmpty());
    EXPECT_TRUE (parts.second->getBounds().isEmpty());
    // Detached before plain goes out of scope, so the dialog keeps no pointer to a destroyed
    // look-and-feel.
    dialog.setLookAndFeel (nullptr);
}

TEST (ConfirmDialog, TranslucentBackgroundLetsWhatLiesBehindShowThrough)
{
    ScopedFrameworkLookAndFeel holder;

    struct Backdrop : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    } backdrop;

    ConfirmDialogComponent dialog ("Sure?", "No", "Yes");
    backdrop.addAndMakeVisible (dialog);
    backdrop.setSize (200, 100);
    dialog.setBounds (backdrop.getLocalBounds());

    // With its default background the dialog is opaque, and a corner pixel shows only the dialog's
    // own colour.
    EXPECT_TRUE (dialog.isOpaque());
    EXPECT_EQ (renderComponent (backdrop).getPixelAt (2, 98), juce::Colour (0xFFD3D3D3));

    dialog.setColour (ConfirmDialogComponent::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
    EXPECT_FALSE (dialog.isOpaque());

    // Half-transparent white over red gives red (255 + 255) / 2 = 255 and green and blue (0 + 255)
    // / 2, about 128, hence the tolerance of 1.
    const auto blended = renderComponent (backdrop).getPixelAt (2, 98);
    EXPECT_NEAR (blended.getRed(), 255, 1);
    EXPECT_NEAR (blended.getGreen(), 128, 1);
    EXPECT_NEAR (blended.getBlue(), 128, 1);

    // The message takes the dialog's text colour.
    dialog.setColour (ConfirmDialogComponent::textColourId, juce::Colours::navy);
    // A fresh DialogParts is built here because the earlier lookup was not kept.
    EXPECT_EQ (DialogParts (dialog).message->findColour (juce::Label::textColourId), juce::Colours::navy);
}

} // namespace mk::test
