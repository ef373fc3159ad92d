#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"

#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/AudioPluginAudioProcessorEditor.h>
#include <pavo/ui/PluginLookAndFeel.h>

#include <gtest/gtest.h>

#include <thread>

namespace mk::test
{

using pavo::AudioPluginAudioProcessorEditor;
using pavo::MainComponent;
using sharedKit::PluginGlobalSettings;
namespace ids = pavo::ParameterIDs;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
const juce::Point<int> windowPosition { 300, 100 };

/** The product processor and its editor as the processor creates it, in a window of its own. */
struct EditorFixture : public ::testing::Test
{
    EditorFixture() { processor.prepare (juce::AudioChannelSet::stereo(), sampleRate, blockSize); }

    ~EditorFixture() override { closeEditor(); }

    AudioPluginAudioProcessorEditor& openEditor()
    {
        closeEditor();
        editor.reset (dynamic_cast<AudioPluginAudioProcessorEditor*> (processor->createEditor()));
        EXPECT_NE (editor, nullptr);
        window = std::make_unique<TestWindow> (juce::Rectangle<int> (windowPosition, windowPosition + juce::Point<int> (editor->getWidth(), editor->getHeight())));
        window->addAndMakeVisible (*editor);
        EXPECT_TRUE (window->waitUntilMapped());
        return *editor;
    }

    void closeEditor()
    {
        window = nullptr;
        editor = nullptr;
    }

    MainComponent& main() { return editor->getMainComponent(); }

    float getPlain (const juce::ParameterID& id) const
    {
        auto* parameter = processor->parameters.getParameter (id.getParamID());
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** Writes the view state as the container's menu or a host restore would, and waits for the
        window to follow: the tree's values tell their listeners asynchronously.
    */
    void setCleanView (bool clean)
    {
        processor->view.cleanViewMode = clean;
        EXPECT_TRUE (waitForView (clean));
    }

    bool waitForView (bool clean)
    {
        return pumpMessagesUntil ([this, clean]
                                  {
                                      return editor == nullptr
                                             || (editor->getFixedAspectRatio() == (clean ? 0.0 : 1.818)
                                                 && main().getSideBar().isVisible() != clean);
                                  },
                                  1000);
    }

    /** A press at the centre of a component, through the window, as the window system delivers it. */
    void clickThroughWindow (juce::Component& target)
    {
        auto* peer = window->getPeer();
        const auto position = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;

        peer->handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (mouse, position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time + 1);
        peer->handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, time + 2);
    }

    ProductProcessorHarness processor;
    PluginGlobalSettings settings;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
};

using Bounds = juce::Rectangle<int>;
} // namespace

//==============================================================================
// Side bar 5 % of the width (at least 15), settings 23 %, buttons two thirds of the side bar (at
// least 30) with a seventh of that as margin; the scales push the view toggle left.
TEST_F (EditorFixture, MainComponentLaysOutBothViewsAtEverySize)
{
    openEditor();

    struct Case
    {
        int width, height;
        bool ruler, keyboard, clean, settingsOpen;
        Bounds sideBar, settings, container, viewToggle;
    };

    const Case cases[] {
        { 100, 300, false, false, false, false, { 0, 0, 15, 300 }, {}, { 15, 0, 85, 300 }, { 66, 4, 30, 30 } },
        { 100, 300, false, false, false, true, { 0, 0, 15, 300 }, { 15, 0, 23, 300 }, { 38, 0, 62, 300 }, { 66, 4, 30, 30 } },
        { 1818, 1000, false, false, false, false, { 0, 0, 90, 1000 }, {}, { 90, 0, 1728, 1000 }, { 1750, 8, 60, 60 } },
        { 1818, 1000, true, true, false, true, { 0, 0, 90, 1000 }, { 90, 0, 418, 1000 }, { 508, 0, 1310, 1000 }, { 1630, 8, 60, 60 } },
        { 1818, 1000, true, false, true, true, {}, {}, { 0, 0, 1818, 1000 }, { 1690, 8, 60, 60 } },
        // Narrower than the two scales: the toggle shrinks to what is left of the area.
        { 70, 40, true, true, true, false, {}, {}, { 0, 0, 70, 40 }, { 4, 4, 2, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.clean ? " clean" : " standard")
                      + (c.settingsOpen ? ", settings open" : "") + (c.ruler ? ", ruler" : "") + (c.keyboard ? ", keyboard" : ""));

        processor.setParameter (ids::ruler, c.ruler ? 1.0f : 0.0f);
        processor.setParameter (ids::keyboard, c.keyboard ? 1.0f : 0.0f);
        setCleanView (false);
        main().getSideBar().onSettingsToggled (c.settingsOpen);
        setCleanView (c.clean);
        main().setBounds (0, 0, c.width, c.height);

        EXPECT_EQ (main().getSideBar().isVisible(), ! c.clean);
        EXPECT_EQ (main().getSettingsPanel().isVisible(), ! c.settings.isEmpty());

        if (! c.clean)
        {
            EXPECT_EQ (main().getSideBar().getBounds(), c.sideBar);
        }

        if (! c.settings.isEmpty())
        {
            EXPECT_EQ (main().getSettingsPanel().getBounds(), c.settings);
        }

        EXPECT_EQ (main().getContainer().getBounds(), c.container);
        EXPECT_EQ (main().getViewToggleButton().getBounds(), c.viewToggle);
        EXPECT_EQ (main().getAbout().getBounds(), Bounds (0, 0, c.width, c.height));
    }
}

// In the clean view the export button shows while the display is frozen by either means; the freeze
// toggle only for a manual freeze, with the export button below it.
TEST_F (EditorFixture, CleanViewShowsFreezeAndExportButtonsWhileFrozen)
{
    openEditor();
    setCleanView (true);
    main().setBounds (0, 0, 1818, 1000);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor->isDisplayInactive(); }, 3000));

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();

    const auto waitForExportButton = [this] (bool shown)
    { return pumpMessagesUntil ([this, shown] { return main().getExportButton().isVisible() == shown; }, 1000); };

    EXPECT_FALSE (main().getExportButton().isVisible());
    EXPECT_FALSE (main().getFreezeToggle().isVisible());

    // Auto-freeze: on, with the host stopped.
    processor.setParameter (ids::autoFreeze, 1.0f);
    processor.setTransport (false);
    processor.process (buffer);
    ASSERT_TRUE (processor->isAutoFreezeActive());
    EXPECT_TRUE (waitForExportButton (true));
    EXPECT_FALSE (main().getFreezeToggle().isVisible());
    EXPECT_EQ (main().getExportButton().getBounds(), Bounds (15, 8, 60, 60));

    processor.setParameter (ids::freeze, 1.0f);
    EXPECT_TRUE (main().getFreezeToggle().isVisible());
    EXPECT_EQ (main().getFreezeToggle().getBounds(), Bounds (15, 8, 60, 60));
    EXPECT_EQ (main().getExportButton().getBounds(), Bounds (15, 8 + 60 + 15, 60, 60));

    processor.setParameter (ids::freeze, 0.0f);
    processor.setTransport (true);
    processor.process (buffer);
    EXPECT_FALSE (main().getFreezeToggle().isVisible());
    EXPECT_TRUE (waitForExportButton (false));

    // The standard view has its own buttons in the side bar.
    processor.setParameter (ids::freeze, 1.0f);
    setCleanView (false);
    EXPECT_FALSE (main().getFreezeToggle().isVisible());
    EXPECT_FALSE (main().getExportButton().isVisible());
    pumpMessages (100);
    EXPECT_FALSE (main().getExportButton().isVisible());
}

// The toggle writes the view state and tells the host; the settings panel comes back only when it
// was open.
TEST_F (EditorFixture, ViewToggleSwitchesViewsAndTellsTheHost)
{
    openEditor();
    auto& toggle = main().getViewToggleButton();
    clickThroughWindow (main().getSideBar().getSettingsButton());
    ASSERT_TRUE (main().getSettingsPanel().isVisible());

    processor.setParameter (ids::internal, 0.995f);
    clickThroughWindow (toggle);
    EXPECT_TRUE (waitForView (true));
    EXPECT_TRUE (processor->view.cleanViewMode.get());
    EXPECT_EQ (getPlain (ids::internal), 0.0f);
    EXPECT_FALSE (main().getSideBar().isVisible());
    EXPECT_FALSE (main().getSettingsPanel().isVisible());
    EXPECT_EQ (main().getContainer().getX(), 0);
    EXPECT_EQ (toggle.getTooltip(), "Switch to Standard View");

    clickThroughWindow (toggle);
    EXPECT_TRUE (waitForView (false));
    EXPECT_FALSE (processor->view.cleanViewMode.get());
    EXPECT_NEAR (getPlain (ids::internal), 0.01f, 1.0e-6f);
    EXPECT_TRUE (main().getSideBar().isVisible());
    EXPECT_TRUE (main().getSettingsPanel().isVisible());
    EXPECT_EQ (toggle.getTooltip(), "Switch to Full View");

    // Closed before the round trip: closed after it.
    clickThroughWindow (main().getSideBar().getSettingsButton());
    setCleanView (true);
    setCleanView (false);
    EXPECT_FALSE (main().getSettingsPanel().isVisible());

    // A toggle whose state already matches the view leaves everything alone.
    toggle.setToggleState (true, juce::dontSendNotification);
    clickThroughWindow (toggle);
    pumpMessages (50);
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_FALSE (processor->view.cleanViewMode.get());
    EXPECT_NEAR (getPlain (ids::internal), 0.01f, 1.0e-6f);
}

// Nothing stored anywhere: 1050 × 900 from the defaults, proportioned to 1.818 keeping the width.
// Each view then keeps its own size, in the view state and, for the clean view, for later editors.
TEST_F (EditorFixture, EachViewKeepsItsOwnSize)
{
    settings.getSettings().removeProperty (PluginGlobalSettings::latestCleanViewBounds, nullptr);
    auto& e = openEditor();
    EXPECT_EQ (e.getBounds(), Bounds (0, 0, 1050, 578));
    EXPECT_EQ (e.getFixedAspectRatio(), 1.818);
    EXPECT_EQ (processor->view.normalBounds.get(), "0 0 1050 578");

    setCleanView (true);
    EXPECT_EQ (e.getBounds(), Bounds (0, 0, 1050, 578));
    EXPECT_EQ (e.getFixedAspectRatio(), 0.0);
    EXPECT_EQ (e.getConstrainer()->getFixedAspectRatio(), 0.0);
    EXPECT_EQ (e.getLookAndFeel().findColour (AudioPluginAudioProcessorEditor::resizeCornerColourId).getAlpha(), 0);

    e.getConstrainer()->setBoundsForComponent (&e, { 0, 0, 900, 700 }, false, false, true, true);
    EXPECT_EQ (e.getBounds(), Bounds (0, 0, 900, 700));
    EXPECT_EQ (processor->view.cleanBounds.get(), "0 0 900 700");
    EXPECT_EQ (settings.getSettings().getProperty (PluginGlobalSettings::latestCleanViewBounds).toString(), "0 0 900 700");

    setCleanView (false);
    EXPECT_EQ (e.getBounds(), Bounds (0, 0, 1050, 578));
    EXPECT_EQ (e.getLookAndFeel().findColour (AudioPluginAudioProcessorEditor::resizeCornerColourId), juce::Colour::fromRGBA (128, 128, 128, 128));

    // Reopened in the clean view, the editor takes that view's size.
    setCleanView (true);
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getBounds(), Bounds (0, 0, 900, 700));
    EXPECT_TRUE (reopened.isCleanView());

    // Another instance that never had a clean view starts from the last one any instance used.
    closeEditor();
    ProductProcessorHarness other;
    other->view.cleanViewMode = true;
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor (other->createEditor());
    EXPECT_EQ (other->view.cleanBounds.get(), "0 0 900 700");
    EXPECT_EQ (otherEditor->getBounds(), Bounds (0, 0, 900, 700));
}

TEST_F (EditorFixture, HandsTheChosenColourMapToTheImageThreadOnce)
{
    openEditor();
    auto& builder = processor->imageBuilder;

    struct Case
    {
        float choice;
        int expectedMap;
    };

    // The parameter has more choices than there are maps: the others select the first.
    for (const auto& c : { Case { 5.0f, 5 }, Case { 45.0f, 45 }, Case { 50.0f, 0 }, Case { 127.0f, 0 }, Case { 12.0f, 12 } })
    {
        SCOPED_TRACE (c.choice);
        processor.setParameter (ids::colourMap, c.choice);
        ASSERT_NE (builder.getColourMap(), nullptr);
        EXPECT_EQ (builder.getColourMap()->getMapIndex(), c.expectedMap);
        EXPECT_EQ (editor->getSelectedColourMap(), c.expectedMap);
    }

    const auto shown = builder.getColourMap();
    editor->updateColourMap();
    EXPECT_EQ (builder.getColourMap(), shown);
}

// 2x rendering needs both the "2x" choice and a display that the move detector found to be 2x.
TEST_F (EditorFixture, RendersAtTwiceTheSizeOnlyOnA2xDisplayWhenAskedTo)
{
    auto& e = openEditor();
    const auto& view = main().getContainer().getSpectrogram();

    struct Step
    {
        const char* what;
        std::function<void()> apply;
        bool expected;
    };

    const Step steps[] {
        { "2x asked, display at scale 1", [&] { processor.setParameter (ids::hiDPI, 1.0f); }, false },
        { "display becomes 2x", [&] { e.retinaDisplayChanged (*e.moveDetector, true); }, true },
        { "normal asked", [&] { processor.setParameter (ids::hiDPI, 0.0f); }, false },
        { "2x asked again", [&] { processor.setParameter (ids::hiDPI, 1.0f); }, true },
        { "display back at scale 1", [&] { e.retinaDisplayChanged (*e.moveDetector, false); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.apply();
        EXPECT_EQ (view.isHighResolution(), step.expected);
    }
}

// A finished check is ignored in the clean view: nothing recorded, so the next opening asks again.
TEST_F (EditorFixture, IgnoresUpdateResultsInTheCleanView)
{
    auto& tree = settings.getSettings();

    for (const auto clean : { true, false })
    {
        SCOPED_TRACE (clean ? "clean" : "standard");
        tree.removeProperty (PluginGlobalSettings::lastVersionCheck, nullptr);
        setCleanView (clean);
        openEditor().versionCheckFinished (false, 0);
        EXPECT_EQ (tree.hasProperty (PluginGlobalSettings::lastVersionCheck), ! clean);
    }
}

// The product look-and-feel is JUCE's default while any product editor lives, and the display
// pipeline stops with the last view of it.
TEST_F (EditorFixture, SharesTheLookAndFeelAndLeavesTheDisplayInactive)
{
    const auto productIsDefault = [] { return dynamic_cast<pavo::PluginLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };

    openEditor();
    EXPECT_TRUE (productIsDefault());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! processor->isDisplayInactive(); }, 3000));

    ProductProcessorHarness other;
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor (other->createEditor());
    EXPECT_EQ (&otherEditor->getLookAndFeel(), &editor->getLookAndFeel());

    closeEditor();
    EXPECT_TRUE (processor->isDisplayInactive());
    EXPECT_TRUE (productIsDefault());

    otherEditor = nullptr;
    EXPECT_FALSE (productIsDefault());
    EXPECT_TRUE (other->isDisplayInactive());
}

// A rate prepared on the host's thread reaches the ruler's range through the message thread.
TEST_F (EditorFixture, FollowsTheSampleRateTheHostPreparesWith)
{
    openEditor();
    auto& container = main().getContainer();
    pumpMessages (50);
    EXPECT_EQ (container.sampleRate, (float) sampleRate);

    std::thread host ([this] { processor->prepareToPlay (96000.0, blockSize); });
    host.join();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return container.sampleRate == 96000.0f; }, 2000));
    EXPECT_EQ (container.getFrequencyScale().getMaxFrequency(), 48000.0f);

    // A message still on its way when the window closes finds nothing to update.
    processor->prepareToPlay (44100.0, blockSize);
    closeEditor();
    pumpMessages (50);

    // A window opened later starts from the rate prepared last.
    openEditor();
    EXPECT_EQ (main().getContainer().sampleRate, 44100.0f);
    EXPECT_EQ (main().getContainer().getFrequencyScale().getMaxFrequency(), 22050.0f);
}

// The view toggle and the resize corner show only while the pointer is inside the window.
TEST_F (EditorFixture, ViewToggleAndResizeCornerFollowThePointer)
{
    auto& e = openEditor();
    juce::ResizableCornerComponent* corner = nullptr;

    for (auto* child : e.getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;

    ASSERT_NE (corner, nullptr);
    TestWindow outside ({ windowPosition.x + e.getWidth() + 20, windowPosition.y, 100, 100 });
    ASSERT_TRUE (outside.waitUntilMapped());

    // Both show until the pointer first comes or goes.
    EXPECT_TRUE (main().getViewToggleButton().isVisible());
    EXPECT_TRUE (corner->isVisible());

    for (auto* target : { (juce::Component*) &main().getContainer().getSpectrogram(), (juce::Component*) &main().getSideBar() })
    {
        ASSERT_TRUE (movePointerTo (*target, { 5, target->getHeight() / 2 }));
        EXPECT_TRUE (main().getViewToggleButton().isVisible());
        EXPECT_TRUE (corner->isVisible());

        ASSERT_TRUE (movePointerTo (outside, { 50, 50 }));
        EXPECT_FALSE (main().getViewToggleButton().isVisible());
        EXPECT_FALSE (corner->isVisible());
    }
}

} // namespace mk::test
