/*
 * Checks where the view state (the clean-view flag and two bounds texts) is kept and how it
 * travels. It sits as a child of the settings tree, goes into the host's state chunk and comes
 * back from it, but presets neither save it nor change it. A restored view reaches value listeners
 * through the message loop. The last test checks parsing and writing of bounds texts. `getState`
 * is the only helper: it wraps `getStateInformation` so that each test can read the chunk.
 */
#include "../support/TestEnvironment.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ParameterIDs.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using pavo::AudioPluginAudioProcessor;
using pavo::data::UIView;

// Returns the host's state chunk. The first test reads it back as XML with `getXmlFromBinary`, and
// the second passes it to `setStateInformation`.
juce::MemoryBlock getState (AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

TEST (ViewState, FreshInstanceHasAnEmptyViewInTheHostStateOnly)
{
    AudioPluginAudioProcessor processor;

    // A fresh instance has the flag off and both bounds texts empty, and its view state is the
    // tree's `uiView` child rather than a tree of its own.
    EXPECT_FALSE (processor.view.cleanViewMode.get());
    EXPECT_EQ (processor.view.cleanBounds.get(), "");
    EXPECT_EQ (processor.view.normalBounds.get(), "");
    EXPECT_EQ (processor.view.state, processor.settingsTree.getChildWithName (pavo::ViewIDs::uiView));

    const auto chunk = getState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto* settings = xml->getChildByName ("Settings");
    ASSERT_NE (settings, nullptr);
    // UIVIEW is the only child of the settings element, and it has no attributes, so the defaults
    // are not written out.
    ASSERT_EQ (settings->getNumChildElements(), 1);
    EXPECT_EQ (settings->getChildElement (0)->getTagName(), "UIVIEW");
    EXPECT_EQ (settings->getChildElement (0)->getNumAttributes(), 0);
    EXPECT_EQ (xml->getChildByName ("Data"), nullptr) << "the product's Data tree stays empty";

    // The `false` form is the preset form. It is expected to hold one child, PARAMS.
    const auto preset = processor.createStateXml (false);
    EXPECT_EQ (preset->getNumChildElements(), 1) << "a preset holds the parameters only";
    EXPECT_NE (preset->getChildByName ("PARAMS"), nullptr);
}

TEST (ViewState, PresetsLeaveTheViewAloneAndHostStateBringsItBack)
{
    AudioPluginAudioProcessor saved;
    saved.view.cleanViewMode = true;
    saved.view.cleanBounds = UIView::boundsToText (1200, 660);
    saved.view.normalBounds = UIView::boundsToText (1500, 825);
    EXPECT_FALSE (saved.undoManager.canUndo()) << "view changes are not undoable";

    const auto presetFile = saved.presetsManager.getLocations().userFolder.getChildFile ("clean.mkpreset");
    ASSERT_TRUE (saved.presetsManager.savePreset (presetFile, false));
    const auto chunk = getState (saved);

    AudioPluginAudioProcessor target;
    // This `Value` follows the flag's property, so the listener added below counts every change
    // that reaches it, including one from restored host state.
    auto mode = target.view.cleanViewMode.getPropertyAsValue();

    struct Counter : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++calls; }
        int calls = 0;
    } counter;

    mode.addListener (&counter);

    // The flag and the clean bounds still have their defaults after the preset loads, so the
    // preset does not carry the view.
    target.presetsManager.loadPresetFile (presetFile, nullptr);
    EXPECT_FALSE (target.view.cleanViewMode.get());
    EXPECT_EQ (target.view.cleanBounds.get(), "");

    target.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_TRUE (target.view.cleanViewMode.get());
    EXPECT_EQ (target.view.cleanBounds.get(), "0 0 1200 660");
    EXPECT_EQ (target.view.normalBounds.get(), "0 0 1500 825");
    // Listeners are called back through the message loop, so the test pumps messages for up to
    // 2000 ms until the counter moves.
    EXPECT_TRUE (pumpMessagesUntil ([&counter] { return counter.calls > 0; }, 2000)) << "an open editor hears of the restored view";
    EXPECT_TRUE (static_cast<bool> (mode.getValue()));
    mode.removeListener (&counter);
}

TEST (ViewState, BoundsTexts)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<int> expected;
    };

    // Numbers fill x, y, width and height in order. Any that are missing are 0, so "1200,660" is a
    // position with no size. Spaces, commas, semicolons, tabs and newlines all separate numbers. A
    // token that is not a number reads as 0, as the last case shows.
    const Case cases[] {
        { "0 0 1200 660", { 0, 0, 1200, 660 } },
        { "1200,660", { 1200, 660, 0, 0 } },
        { "  10;20\t300\n400", { 10, 20, 300, 400 } },
        { "10 20 300\r\n400", { 10, 20, 300, 0 } }, // two separators in a row make an empty number
        { "", {} },
        { "a b 1200 660", { 0, 0, 1200, 660 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UIView::boundsFromText (c.text), c.expected) << c.text;

    // The writer always puts 0 0 in front of the width and height.
    EXPECT_EQ (UIView::boundsToText (1200, 660), "0 0 1200 660");
}

} // namespace mk::test
