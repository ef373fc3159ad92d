/*
 * Tests the sizing helpers, which scale a component's measures by the size of the nearest editor
 * among its parents and leave them at reference size when there is none, along with the rectangle
 * rounding and the internal-parameter bump. EditorWithChild sets up an editor at half the
 * reference size with a child two levels down, so most expected values are the reference value
 * halved. From the numbers used here, the reference size is 1818 by 1000, whose diagonal is about
 * 2074.88.
 */
#include "UiTestSupport.h"

#include "../processor/TestProcessor.h"

#include <pavo/ui/UiUtils.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
/** A component two levels below an editor of the given size, offset inside it. */
struct EditorWithChild
{
    EditorWithChild (int width, int height)
        : editor (processor, width, height)
    {
        editor.addAndMakeVisible (panel);
        // The panel's offset of (10, 20) is what editorUnitsToParentArea takes off when it moves
        // editor units into the child's parent.
        panel.setBounds (10, 20, 300, 200);
        // The child keeps empty bounds until a test sets them; only its parents matter for the
        // lookups.
        panel.addAndMakeVisible (child);
    }

    TestProcessor processor;
    SizedEditor editor;
    juce::Component panel, child;
};
} // namespace

TEST (UiUtils, FontHeightFollowsCategoryEditorWidthAndScale)
{
    struct Case
    {
        juce::var category;
        double fontScale;
        float unscaled;
    };

    // Absent "cat" is 2; anything outside 0..4 is 36.
    const Case cases[] = {
        { 0, 1.0, 55.0f }, { 1, 1.0, 40.0f }, { 2, 1.0, 33.0f }, { 3, 1.0, 33.0f }, { 4, 1.0, 25.0f },
        { 7, 1.0, 36.0f }, { -1, 1.0, 36.0f }, { {}, 1.0, 33.0f }, { 4, 0.5, 12.5f },
    };

    EditorWithChild ui (909, 500);
    juce::Component orphan;

    for (const auto& c : cases)
    {
        for (auto* component : { &ui.child, &orphan })
        {
            auto& properties = component->getProperties();
            // Clearing first keeps the previous case's "cat" or "fontScale" from carrying over to
            // this one.
            properties.clear();

            if (! c.category.isVoid())
                properties.set ("cat", c.category);

            // A scale of 1 is left unset, so the default path is the one tested.
            if (c.fontScale != 1.0)
                properties.set ("fontScale", c.fontScale);
        }

        SCOPED_TRACE (c.category.toString() + " x " + juce::String (c.fontScale));
        // The orphan has no editor, so it gets the reference height. For example, category 4 at
        // scale 0.5 gives 25 × 0.5 = 12.5.
        EXPECT_FLOAT_EQ (mk::pavo::getFontHeightForComponent (orphan), c.unscaled) << "no editor: the reference size";
        // At 909 wide the editor is half the reference width, so category 0 gives 55 × 0.5 = 27.5.
        EXPECT_NEAR (mk::pavo::getFontHeightForComponent (ui.child), c.unscaled * 0.5f, 1.0e-5f) << "half the reference width";
    }
}

TEST (UiUtils, SizesScaleWithTheEditorAndStayUnscaledWithout)
{
    EditorWithChild ui (909, 500);
    juce::Component orphan;

    // The editor is exactly half the reference size.
    EXPECT_NEAR (mk::pavo::scaleToEditor (ui.child, 100.0f, true), 50.0f, 1.0e-4f);
    EXPECT_NEAR (mk::pavo::scaleToEditor (ui.child, 100.0f, false), 50.0f, 1.0e-4f);
    // The popup item height follows the diagonal: 46 × hypot(909, 500) / 2074.88 = 46 × 0.5 = 23.
    EXPECT_NEAR (mk::pavo::getPopupMenuItemHeight (ui.child), 23.0f, 1.0e-3f);

    // Only the width goes back to the reference value, so widths scale by 1 while heights stay at
    // 0.5.
    ui.editor.setSize (1818, 500);
    EXPECT_NEAR (mk::pavo::scaleToEditor (ui.child, 100.0f, true), 100.0f, 1.0e-4f) << "widths follow the width";
    EXPECT_NEAR (mk::pavo::scaleToEditor (ui.child, 100.0f, false), 50.0f, 1.0e-4f) << "heights follow the height";
    EXPECT_NEAR (mk::pavo::getPopupMenuItemHeight (ui.child), 46.0f * std::hypot (1818.0f, 500.0f) / 2074.8794f, 1.0e-3f);

    // With no editor among its parents, a size comes back exactly as given.
    EXPECT_EQ (mk::pavo::scaleToEditor (orphan, 100.0f, true), 100.0f);
    EXPECT_EQ (mk::pavo::scaleToEditor (orphan, 100.0f, false), 100.0f);
    EXPECT_EQ (mk::pavo::getPopupMenuItemHeight (orphan), 46.0f);

    // The editor itself is not its own editor: only its parents count.
    EXPECT_EQ (mk::pavo::findEditor (ui.editor), nullptr);
    EXPECT_EQ (mk::pavo::findEditor (ui.child), &ui.editor);
}

TEST (UiUtils, EditorUnitsBecomeBoundsInTheParent)
{
    EditorWithChild ui (909, 500);

    // Halved to (50, 50, 100, 50) in the editor, then moved into the panel at (10, 20).
    EXPECT_EQ (mk::pavo::editorUnitsToParentArea (ui.child, ui.editor, { 100, 100, 200, 100 }),
               juce::Rectangle<int> (40, 30, 100, 50));

    mk::pavo::setBoundsInEditorUnits (ui.child, { 100, 100, 200, 100 });
    EXPECT_EQ (ui.child.getBounds(), juce::Rectangle<int> (40, 30, 100, 50));

    // Odd units: x 0.5 → 0, width 4.5 → 4 (halves to even).
    EXPECT_EQ (mk::pavo::editorUnitsToParentArea (ui.child, ui.editor, { 21, 41, 9, 3 }),
               juce::Rectangle<int> (0, 0, 4, 2));

    juce::Component parentless;
    // A component with no parent cannot be placed, so the result is empty.
    EXPECT_TRUE (mk::pavo::editorUnitsToParentArea (parentless, ui.editor, { 100, 100, 200, 100 }).isEmpty());

    juce::Component withoutEditor, inside;
    withoutEditor.addAndMakeVisible (inside);
    // The parent holds no editor, so the units are used as they are.
    mk::pavo::setBoundsInEditorUnits (inside, { 100, 100, 200, 100 });
    EXPECT_EQ (inside.getBounds(), juce::Rectangle<int> (100, 100, 200, 100)) << "no editor: reference units";
}

TEST (UiUtils, ToIntRectangleFloorsThePositionAndRoundsTheSize)
{
    const std::pair<juce::Rectangle<float>, juce::Rectangle<int>> cases[] = {
        { { -0.5f, 2.5f, 10.5f, 3.5f }, { -1, 2, 10, 4 } },
        { { 1.99f, -1.01f, 0.49f, 0.51f }, { 1, -2, 0, 1 } },
        { { 3.0f, 4.0f, 5.0f, 6.0f }, { 3, 4, 5, 6 } },
    };

    // Position and size round differently: -0.5 floors to -1, while sizes round halves to even, so
    // 10.5 gives 10 and 3.5 gives 4.
    for (const auto& [area, expected] : cases)
        EXPECT_EQ (mk::pavo::toIntRectangle (area), expected) << area.toString();
}

TEST (UiUtils, BumpInternalParameterStepsInOneGestureAndWraps)
{
    struct GestureCounter : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }

        int changes = 0;
        std::vector<bool> gestures;
    };

    TestProcessor processor;
    auto* internal = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter ("internal"));
    // The bump acts on a float parameter with the ID "internal", which TestProcessor's default
    // layout is expected to hold.
    ASSERT_NE (internal, nullptr);

    GestureCounter counter;
    internal->addListener (&counter);

    // 0.99 + 0.01 rounds to 1 in single precision, which wraps too.
    const std::pair<float, float> cases[] = { { 0.5f, 0.51f }, { 0.0f, 0.01f }, { 0.995f, 0.0f }, { 0.99f, 0.0f } };

    // Each bump adds 0.01 and wraps to 0 once it reaches 1, so 0.995 goes to 1.005 and wraps to 0.
    // It sends exactly one change between one gesture's start and end.
    for (const auto& [before, after] : cases)
    {
        *internal = before;
        counter.changes = 0;
        counter.gestures.clear();

        mk::pavo::bumpInternalParameter (processor);

        EXPECT_NEAR (internal->get(), after, 1.0e-6f) << before;
        EXPECT_EQ (counter.changes, 1);
        EXPECT_EQ (counter.gestures, (std::vector<bool> { true, false }));
    }

    // The processor was declared before the counter and so outlives it; the listener has to come
    // off first.
    internal->removeListener (&counter);
}

TEST (UiUtils, BumpInternalParameterWithoutOneDoesNothing)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    // This layout holds only "gain", so there is no "internal" for the bump to find, and gain must
    // stay at its default of 0.5.
    TestProcessor processor (TestProcessor::defaultLocations(), {}, {}, std::move (layout));

    mk::pavo::bumpInternalParameter (processor);
    EXPECT_EQ (processor.getPlainValue ("gain"), 0.5f);
}

} // namespace mk::test
