/*
 * Tests the spectrogram container: the frequency range and scale it takes from the processor's
 * parameters, the layout of its ruler, keyboard, view and status strip, the read-out bubble, its
 * context menu, and PNG export. Each test builds a fresh fixture, in which a 48 kHz processor
 * harness feeds the container and the product look-and-feel draws it. Some tests drive the view's
 * handlers directly, and others place the container in a real window and send mouse events through
 * its peer. Export tests write into a temporary folder and poll the message loop until the
 * background write lands. They also check what happens when the disk fills, a folder is in the
 * way, a file would be replaced, or the container is destroyed during a write.
 */
#include "UiTestSupport.h"

#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"

#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/PluginLookAndFeel.h>
#include <pavo/ui/SpectrogramContainer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <sys/resource.h>
#include <utility>

namespace mk::test
{

using pavo::SpectrogramContainer;
using sharedKit::PluginGlobalSettings;
namespace ids = pavo::ParameterIDs;

namespace
{
// All expected frequencies below assume this rate, so Nyquist is 24000 Hz and the parameter
// fractions map onto it.
constexpr double sampleRate = 48000.0;

// Exports are encoded and written on a thread of their own; a 2x picture of a large display takes
// seconds there, more on a busy machine.
constexpr int exportTimeoutMs = 60000;
// Screen position and size of the test window; its 1000 × 500 size matches the container's size in
// the fixture.
const juce::Rectangle<int> windowArea { 700, 60, 1000, 500 };

/** The product processor at 48 kHz and a container on it, drawn with the product look-and-feel. */
struct ContainerFixture : public ::testing::Test
{
    // The processor must be prepared before the container is made, because the container reads its
    // sample rate and parameters from it.
    ContainerFixture()
    {
        processor.prepare (juce::AudioChannelSet::stereo(), sampleRate, 480);
        // Each test starts with no remembered export, so getLastExportFile reports "<absent>"
        // until an export sets it.
        settings.getSettings().removeProperty (PluginGlobalSettings::lastExportFile, nullptr);
        container = std::make_unique<SpectrogramContainer> (*processor, processor->fftProcessor, processor->imageBuilder);
        container->setLookAndFeel (&lookAndFeel);
        container->setSize (1000, 500);
    }

    // Open menus are dismissed first so that no popup outlives the container it was built for.
    ~ContainerFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        container = nullptr;
    }

    // Turns the parameter's normalised value back into its plain range, so a toggle reads 0 or 1
    // and "internal" reads in its own units.
    float getPlain (const juce::ParameterID& id) const
    {
        auto* parameter = processor->parameters.getParameter (id.getParamID());
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // The "<absent>" default tells an unset property apart from one set to an empty string, which
    // a cancelled dialog leaves.
    juce::String getLastExportFile() const
    {
        return settings.getSettings().getProperty (PluginGlobalSettings::lastExportFile, "<absent>").toString();
    }

    /** Puts the container into a window of its own, as the editor would hold it. */
    void showInWindow()
    {
        window = std::make_unique<TestWindow> (windowArea);
        window->addAndMakeVisible (*container);
        ASSERT_TRUE (window->waitUntilMapped());
    }

    /** A press and release of the mouse at a point of a component, through the window, as the
        window system delivers them.
    */
    void clickThroughWindow (juce::Component& target, juce::ModifierKeys buttons)
    {
        // Peer positions are in the window's coordinates, so the target's centre is mapped from
        // the target into the window.
        auto* peer = window->getPeer();
        const auto position = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;

        // A move with no buttons first, so the peer sees the mouse arrive before the press; the
        // press (pressure 1) and the release follow at times 1 ms apart, so they arrive in order.
        peer->handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (mouse, position, buttons, 1.0f, 0.0f, time + 1);
        peer->handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, time + 2);
    }

    // Events aimed at the spectrogram view, with the mouse-down position equal to the current one.
    juce::MouseEvent eventAt (juce::Point<int> position) { return makeMouseEvent (container->getSpectrogram(), position, position); }

    // Declaration order matters: the look-and-feel and processor are declared before the
    // container, so they are destroyed after it, because the container points at both.
    pavo::PluginLookAndFeel lookAndFeel;
    ProductProcessorHarness processor;
    PluginGlobalSettings settings;
    TemporaryFolder folder;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<SpectrogramContainer> container;
};

// One menu entry as the tests compare it; equality covers id, text and enabled state so whole
// menus can be checked with one EXPECT_EQ.
struct Item
{
    int id;
    juce::String text;
    bool enabled;

    bool operator== (const Item& other) const { return id == other.id && text == other.text && enabled == other.enabled; }
};

// Lets gtest print an Item in failure messages instead of its raw bytes.
void PrintTo (const Item& item, std::ostream* os) { *os << item.id << " " << item.text << (item.enabled ? "" : " (disabled)"); }

/** The menu's entries, separators as id 0. */
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    // Walks the top level of the menu in order. Separators are recorded as id 0 with whatever text
    // and enabled flag they carry.
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.isSeparator ? 0 : item.itemID, item.text, item.isEnabled });
    }

    return items;
}

juce::Image loadImage (const juce::File& file)
{
    // Returns an invalid image when the file cannot be read or decoded, so size checks on it then
    // fail.
    return juce::ImageFileFormat::loadFrom (file);
}

// The PNG signature: what a complete image file starts with.
bool isPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    // Only the stream's header is examined, so a file that starts like a PNG passes even if later
    // data is missing.
    return stream.openedOk() && juce::PNGImageFormat().canUnderstand (stream);
}

/** Makes the next writes beyond a few bytes fail, as a full disk does, for as long as it lives. */
struct ScopedFullDisk
{
    // Only the soft limit drops to 64 bytes and the hard limit stays unchanged, which lets the
    // destructor raise it back. SIGXFSZ is ignored so an oversized write fails with an error
    // instead of ending the test process.
    ScopedFullDisk()
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small { 64, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &small);
    }

    // Restores the limit and the handler in that order, so no signal can arrive under the old
    // handler while the 64-byte limit is still in force.
    ~ScopedFullDisk()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

//==============================================================================
TEST_F (ContainerFixture, ScalesSpanTheRangeOfTheFractionsOfNyquist)
{
    // Parameters are percentages of Nyquist; lo and hi are the frequencies expected in Hz.
    struct Case
    {
        float minFreq, maxFreq;
        float lo, hi;
    };

    // Lower and upper fractions of 24 kHz; an upper bound below the lower one meets it.
    for (const auto c : { Case { 0, 100, 0, 24000 }, Case { 10, 50, 2400, 12000 }, Case { 60, 40, 14400, 14400 }, Case { 0, 100, 0, 24000 } })
    {
        processor.setParameter (ids::minFreq, c.minFreq);
        processor.setParameter (ids::maxFreq, c.maxFreq);
        EXPECT_FLOAT_EQ (container->getFrequencyScale().getMinFrequency(), c.lo) << c.minFreq << ".." << c.maxFreq;
        EXPECT_FLOAT_EQ (container->getFrequencyScale().getMaxFrequency(), c.hi) << c.minFreq << ".." << c.maxFreq;
    }

    // Setting the rate directly does not re-derive the range; updateRange must follow. 100 % of
    // the new Nyquist is 44100 / 2 = 22050.
    container->sampleRate = 44100.0f;
    container->updateRange();
    EXPECT_FLOAT_EQ (container->getFrequencyScale().getMaxFrequency(), 22050.0f);

    // Choice 3 of the scale parameter is Bark; the container's scale changes at once, on the same
    // thread.
    processor.setParameter (ids::freqScale, 3.0f);
    EXPECT_EQ (container->getFrequencyScale().getScaleType(), pavo::FrequencyScale::Bark);

    // The ruler learns of it on the message loop.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! container->getRuler().getTicks().empty()
                                                     && container->getRuler().getTicks().back() == 22050.0f; },
                                    2000));
}

// The empty choice kept past "ERB" (a host's automation lane at its top, or a preset holding that
// value) shows what "ERB" shows: the scale of the ruler and the keyboard, and the read-out.
TEST_F (ContainerFixture, ChoicesPastTheLastScaleShowTheLastScale)
{
    auto& freqScale = *processor->parameters.getParameter (ids::freqScale.getParamID());
    // The normalised value of choice 4 ("ERB"), which is the reference that values past it are
    // compared with.
    const auto erb = freqScale.convertTo0to1 (4.0f);

    // Resets to choice 0 first, so each setting is a real change from another scale. The mouse
    // move then rewrites the read-out for the new scale, so both the scale type and the text can
    // be compared.
    const auto shown = [&] (float normalised)
    {
        freqScale.setValueNotifyingHost (freqScale.convertTo0to1 (0.0f));
        freqScale.setValueNotifyingHost (normalised);
        container->getSpectrogram().mouseMove (eventAt ({ 300, 200 }));
        return std::make_pair (container->getFrequencyScale().getScaleType(), container->getReadout().getText().toStdString());
    };

    // 1.0 is the top of the automation range; 0.95 also lies past the normalised value of "ERB".
    for (const auto normalised : { 1.0f, 0.95f })
        EXPECT_EQ (shown (normalised), shown (erb)) << normalised;
}

TEST_F (ContainerFixture, ScalesStandAtTheRightEdgeAndTheStripAlongTheBottomOfTheView)
{
    // Both scales start on, so the first case below is already the current state, and the later
    // cases turn each one off.
    processor.setParameter (ids::ruler, 1.0f);
    processor.setParameter (ids::keyboard, 1.0f);

    struct Case
    {
        bool ruler, keyboard;
        juce::Rectangle<int> rulerBounds, keyboardBounds, view, strip;
    };

    // Without an editor: "cat" 4 fonts are 25 high, so each scale is 50 wide; the strip is 50 high.
    const Case cases[] = {
        { true, true, { 950, 0, 50, 500 }, { 900, 0, 50, 500 }, { 0, 0, 900, 500 }, { 0, 450, 900, 50 } },
        { false, true, {}, { 950, 0, 50, 500 }, { 0, 0, 950, 500 }, { 0, 450, 950, 50 } },
        { true, false, { 950, 0, 50, 500 }, {}, { 0, 0, 950, 500 }, { 0, 450, 950, 50 } },
        { false, false, {}, {}, { 0, 0, 1000, 500 }, { 0, 450, 1000, 50 } },
    };

    // Width freed by a hidden scale goes to the view, and the strip always spans the view's width.
    for (const auto& c : cases)
    {
        processor.setParameter (ids::ruler, c.ruler ? 1.0f : 0.0f);
        processor.setParameter (ids::keyboard, c.keyboard ? 1.0f : 0.0f);
        SCOPED_TRACE (juce::String ("ruler ") + (c.ruler ? "on" : "off") + ", keyboard " + (c.keyboard ? "on" : "off"));

        EXPECT_EQ (container->getRuler().isVisible(), c.ruler);
        EXPECT_EQ (container->getKeyboard().isVisible(), c.keyboard);

        if (c.ruler)
        {
            EXPECT_EQ (container->getRuler().getBounds(), c.rulerBounds);
        }

        if (c.keyboard)
        {
            EXPECT_EQ (container->getKeyboard().getBounds(), c.keyboardBounds);
        }

        EXPECT_EQ (container->getSpectrogram().getBounds(), c.view);
        EXPECT_EQ (container->getStatusStrip().getBounds(), c.strip);
    }

    // In an editor of 909 × 500: fonts of 12.5 are raised to 15, so the scales are 30 wide; the
    // strip is 5 % of the editor's height.
    processor.setParameter (ids::ruler, 1.0f);
    // In the editor the container is set to 800 × 400. Each scale's width comes from the font size
    // and not the container width: 770 + 30 = 800, 740 + 30 = 770, and the strip is 25 high, 5 %
    // of the editor's 500, not of the container's 400.
    processor.setParameter (ids::keyboard, 1.0f);
    // The editor is local, so the container is taken out of it before the editor is destroyed.
    SizedEditor editor (*processor, 909, 500);
    editor.addAndMakeVisible (*container);
    container->setBounds (0, 0, 800, 400);

    EXPECT_EQ (container->getRuler().getBounds(), juce::Rectangle<int> (770, 0, 30, 400));
    EXPECT_EQ (container->getKeyboard().getBounds(), juce::Rectangle<int> (740, 0, 30, 400));
    EXPECT_EQ (container->getSpectrogram().getBounds(), juce::Rectangle<int> (0, 0, 740, 400));
    EXPECT_EQ (container->getStatusStrip().getBounds(), juce::Rectangle<int> (0, 375, 740, 25));
    editor.removeChildComponent (container.get());
}

// The view's handlers are called directly, so this test needs no window or real mouse.
TEST_F (ContainerFixture, ReadoutRestsInTheCornerAndFollowsAPressedMouse)
{
    auto& view = container->getSpectrogram();
    auto& readout = container->getReadout();
    constexpr int bubble = 40; // its height without an editor

    EXPECT_FALSE (readout.isVisible());
    bool clicks = true, childClicks = true;
    // The bubble lets clicks through to the view beneath it, both its own and its children's.
    readout.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    // Entering the view shows the bubble.
    view.onMouseEnter (eventAt ({ 100, 100 }));
    EXPECT_TRUE (readout.isVisible());

    // Hovering: the bubble rests in the view's bottom-left corner.
    view.onMouseMove (eventAt ({ 300, 200 }), 1000.0f);
    // The names put 440 Hz at A3, so 1000 Hz, about 14.21 semitones above 440 Hz, is B4 with a
    // rounded +21 cents.
    EXPECT_EQ (readout.getText(), "1000.00Hz (B4 +21cents)");
    const auto width = readout.getWidth();
    // One pixel in from the left and bottom edges: y = 500 - 40 - 1 = 459.
    EXPECT_EQ (readout.getBounds(), juce::Rectangle<int> (1, 500 - bubble - 1, width, bubble));
    EXPECT_EQ (readout.getJustification(), juce::Justification::centredLeft);

    struct Case
    {
        juce::Point<int> mouse;
        juce::Point<int> bubbleAt;
        juce::Justification justification;
    };

    // A first press sets the bubble's text and width for the pressed state, and the cases use that
    // width.
    view.onMouseDownOrDrag (eventAt ({ 100, 100 }), 440.0f);
    const auto pressedWidth = readout.getWidth();
    const auto right = juce::Justification (juce::Justification::centredRight);
    const auto left = juce::Justification (juce::Justification::centredLeft);

    // Pressed: half a bubble height right of and below the pointer; left of it where the right
    // edge is too near; above it near the bottom.
    const Case cases[] = {
        { { 100, 100 }, { 120, 120 }, left },
        { { 990, 100 }, { 990 - 20 - pressedWidth, 120 }, right },
        { { 100, 430 }, { 120, 450 - 2 * bubble }, left },
        { { 100, 495 }, { 120, 515 - 2 * bubble }, left },
        { { 100, 0 }, { 120, 20 }, left },
    };

    for (const auto& c : cases)
    {
        view.onMouseDownOrDrag (eventAt (c.mouse), 440.0f);
        EXPECT_EQ (readout.getPosition(), c.bubbleAt) << c.mouse.toString();
        EXPECT_EQ (readout.getJustification(), c.justification) << c.mouse.toString();
        EXPECT_EQ (readout.getText(), "440.00Hz (A3)");
    }

    // Too wide for either side of the pointer: centred at the left edge.
    container->setSize (pressedWidth + 60, 500);
    view.onMouseDownOrDrag (eventAt ({ pressedWidth / 2, 100 }), 440.0f);
    EXPECT_EQ (readout.getPosition(), juce::Point<int> (0, 120));
    EXPECT_EQ (readout.getJustification(), juce::Justification (juce::Justification::centred));

    view.onMouseExit (eventAt ({ 100, 100 }));
    EXPECT_FALSE (readout.isVisible());
}

TEST_F (ContainerFixture, APressOnTheViewHighlightsTheNearestKeyUntilTheRelease)
{
    auto& view = container->getSpectrogram();
    auto& keyboard = container->getKeyboard();

    // The nearest note is 69 + 12 × log2(hz / 440), rounded: 450 Hz gives 69.39, which is 69, and
    // 455 Hz gives 69.58, which is 70. 8372 Hz is 51 semitones above 440 Hz, which is 120.
    const std::pair<float, int> cases[] = { { 440.0f, 69 }, { 261.63f, 60 }, { 450.0f, 69 }, { 455.0f, 70 }, { 8372.0f, 120 } };

    for (const auto& [hz, note] : cases)
    {
        view.onMouseDownOrDrag (eventAt ({ 50, 50 }), hz);
        EXPECT_EQ (keyboard.highlightedNote, note) << hz;
    }

    // Releasing the button clears the highlight to -1, whatever the last press chose.
    view.onMouseUp (eventAt ({ 50, 50 }));
    EXPECT_EQ (keyboard.highlightedNote, -1);
}

//==============================================================================
TEST_F (ContainerFixture, MenuEntriesFollowTheParametersAndTheView)
{
    // A right-click builds the menu and opens it. Dismissing it at once avoids leaving a popup up;
    // the container keeps the built menu, which is read back.
    const auto frozenMenu = [this]
    {
        container->mouseDown (makeMouseEvent (*container, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        juce::PopupMenu::dismissAllActiveMenus();
        return itemsOf (container->getMenu());
    };

    // Ids seen here: 1 freeze, 2 export, 3 ruler, 4 piano, 5 view, 6 manual. Export stays greyed
    // out until there is a frozen picture.
    EXPECT_EQ (frozenMenu(), (std::vector<Item> {
                                 { 1, "Freeze", true },
                                 { 2, "Export as PNG", false },
                                 { 0, "", true },
                                 { 5, "Switch to Full View", true },
                                 { 4, "Show Piano", true },
                                 { 3, "Show Ruler", true },
                                 { 0, "", true },
                                 { 6, "Manual", true },
                             }));

    processor.setParameter (ids::freeze, 1.0f);
    processor.setParameter (ids::keyboard, 1.0f);
    processor.setParameter (ids::ruler, 1.0f);
    // The clean-view flag is set directly on the processor's view state, not through a parameter.
    processor->view.cleanViewMode = true;

    EXPECT_EQ (frozenMenu(), (std::vector<Item> {
                                 { 1, "Unfreeze", true },
                                 { 2, "Export as PNG", true },
                                 { 0, "", true },
                                 { 5, "Switch to Standard View", true },
                                 { 4, "Hide Piano", true },
                                 { 3, "Hide Ruler", true },
                                 { 0, "", true },
                                 { 6, "Manual", true },
                             }));

    // Auto-freeze alone does not make a frozen picture to export.
    processor.setParameter (ids::freeze, 0.0f);
    processor.setParameter (ids::autoFreeze, 1.0f);
    // Entry 1 is export, as in the lists above.
    EXPECT_FALSE (frozenMenu()[1].enabled);
}

TEST_F (ContainerFixture, ExportIsOfferedWhileFrozenWhateverAutoFreezeDoes)
{
    // Auto-freeze follows the transport only while a view shows.
    showInWindow();
    // Until the window shows the view, the processor reports the display as inactive and
    // auto-freeze would not follow the transport.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor->isDisplayInactive(); }, 3000));

    struct Case
    {
        const char* what;
        bool freeze, autoFreeze, playing;
        bool autoFrozen, exportEnabled;
    };

    // Export follows the freeze parameter alone: auto-frozen without freeze stays disabled, and
    // frozen while playing is enabled even though auto-freeze is off then.
    const Case cases[] = {
        { "auto-frozen by the stopped transport", false, true, false, true, false },
        { "frozen and auto-frozen", true, true, false, true, true },
        { "frozen while playing", true, true, true, false, true },
        { "playing", false, true, true, false, false },
    };

    // A silent stereo block the size the processor was prepared with; processing it applies the
    // case's transport state.
    juce::AudioBuffer<float> block (2, 480);
    block.clear();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setParameter (ids::freeze, c.freeze ? 1.0f : 0.0f);
        processor.setParameter (ids::autoFreeze, c.autoFreeze ? 1.0f : 0.0f);
        processor.setTransport (c.playing);
        processor.process (block);
        // ASSERT stops the case if the processor did not reach the expected auto-freeze state,
        // since the menu check would then test nothing.
        ASSERT_EQ (processor->isAutoFreezeActive(), c.autoFrozen);

        container->mouseDown (makeMouseEvent (*container, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        juce::PopupMenu::dismissAllActiveMenus();
        const auto items = itemsOf (container->getMenu());
        ASSERT_EQ (items[1].id, SpectrogramContainer::exportItem);
        EXPECT_EQ (items[1].enabled, c.exportEnabled);
    }
}

TEST_F (ContainerFixture, MenuChoicesToggleParametersAndTheView)
{
    // Kept so that the view entry's change to "internal" can be measured from it.
    const auto internalBefore = getPlain (ids::internal);

    struct Case
    {
        int item;
        const juce::ParameterID* parameter;
    };

    for (const auto& c : { Case { SpectrogramContainer::freezeItem, &ids::freeze },
                           Case { SpectrogramContainer::rulerItem, &ids::ruler },
                           Case { SpectrogramContainer::pianoItem, &ids::keyboard } })
    {
        // Each entry flips its parameter between 0 and 1, and a second choice restores it.
        const auto before = getPlain (*c.parameter);
        container->handleMenuResult (c.item);
        EXPECT_FLOAT_EQ (getPlain (*c.parameter), 1.0f - before) << c.parameter->getParamID();
        container->handleMenuResult (c.item);
        EXPECT_FLOAT_EQ (getPlain (*c.parameter), before) << c.parameter->getParamID();
    }

    // The ruler's visibility and the layout follow at once.
    container->handleMenuResult (SpectrogramContainer::rulerItem);
    EXPECT_TRUE (container->getRuler().isVisible());
    EXPECT_EQ (container->getSpectrogram().getWidth(), 950);

    // The view entry switches to the clean view and tells the host through "internal".
    container->handleMenuResult (SpectrogramContainer::viewItem);
    EXPECT_TRUE (processor->view.cleanViewMode.get());
    // The clean-view switch raises "internal" by 0.01 in plain units; the tolerance allows for
    // float rounding.
    EXPECT_NEAR (getPlain (ids::internal), internalBefore + 0.01f, 1.0e-6f);
    container->handleMenuResult (SpectrogramContainer::viewItem);
    EXPECT_FALSE (processor->view.cleanViewMode.get());

    // A dismissed menu does nothing.
    const auto freeze = getPlain (ids::freeze);
    // 0 and -1 are what a dismissed menu can return; neither is an entry id, so both are ignored.
    container->handleMenuResult (0);
    container->handleMenuResult (-1);
    EXPECT_FLOAT_EQ (getPlain (ids::freeze), freeze);
}

TEST_F (ContainerFixture, ManualOpensTheProductsManualPageForThisVersion)
{
    // Captures the request that would open a browser, so nothing opens; the request is checked
    // once it arrives.
    FakeBrowserOpener browser;
    container->handleMenuResult (SpectrogramContainer::manualItem);

    const auto opened = browser.waitForOpening (5000);
    ASSERT_TRUE (opened.has_value());
    // The query names the product and the processor's full version string.
    EXPECT_EQ (opened->joinIntoString (" "), juce::String (PAVO_MAKER_WEB_ADDRESS) + "/releaseNotes/pavo/manual.html?s=pavo&v="
                                                 + processor->getVersionString (true));
}

TEST_F (ContainerFixture, ARightClickAnywhereInsideOpensTheMenuAndHidesTheReadout)
{
    processor.setParameter (ids::ruler, 1.0f);
    processor.setParameter (ids::keyboard, 1.0f);
    showInWindow();

    // Right-clicks on the ruler and keyboard must reach the container too, not only those on the
    // view.
    for (auto* target : { (juce::Component*) &container->getRuler(),
                          (juce::Component*) &container->getKeyboard(),
                          (juce::Component*) &container->getSpectrogram() })
    {
        // Shows the bubble again each round, so its hiding by the right-click can be checked.
        container->getSpectrogram().onMouseEnter (eventAt ({}));
        ASSERT_TRUE (container->getReadout().isVisible());

        // The left button belongs to the view: no menu.
        clickThroughWindow (*target, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        // dismissAllActiveMenus returns whether any menu was open, so false here means the left
        // click opened none.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << target->getName();

        clickThroughWindow (*target, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (itemsOf (container->getMenu()).size(), 8u);
        EXPECT_FALSE (container->getReadout().isVisible());
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu for " << target->getComponentID();
        // Lets the dismissed menu finish closing on the message loop before the next target is
        // clicked.
        pumpMessages (50);
    }
}

//==============================================================================
TEST_F (ContainerFixture, ExportWritesThePictureAtTheViewsSizeAndTwiceThatIn2x)
{
    processor.setParameter (ids::keyboard, 1.0f);
    processor.setParameter (ids::ruler, 1.0f);
    showInWindow();

    // The same export at 1x and at 2x, into names that test the folder and extension rules.
    for (const auto highResolution : { false, true })
    {
        container->getSpectrogram().setHighResolution (highResolution);
        const auto file = folder.getChildFile (highResolution ? "in 2x/shot" : "shot.jpg");

        container->exportTo (file);

        // A missing folder is made; any extension but ".png" is replaced.
        const auto written = file.withFileExtension (".png");
        // The remembered path is the one with ".png", set as soon as the export is asked for,
        // before the file exists.
        EXPECT_EQ (getLastExportFile(), written.getFullPathName());
        ASSERT_TRUE (pumpMessagesUntil ([&written] { return written.existsAsFile(); }, exportTimeoutMs));
        EXPECT_FALSE (file.existsAsFile());
        ASSERT_TRUE (isPng (written));

        const auto image = loadImage (written);
        const auto scale = highResolution ? 2 : 1;
        EXPECT_EQ (image.getWidth(), 1000 * scale);
        EXPECT_EQ (image.getHeight(), 500 * scale);

        // The whole display, the scales included: white keys beside the view.
        const auto keyboardArea = container->getKeyboard().getBounds() * scale;
        auto whiteKeyPixels = 0;

        // One column just inside the keyboard's left edge, compared with the colour the test
        // expects for white keys.
        for (int y = keyboardArea.getY(); y < keyboardArea.getBottom(); ++y)
            if (image.getPixelAt (keyboardArea.getX() + 1, y) == juce::Colour (0xFFBBBBBB))
                ++whiteKeyPixels;

        // More than a quarter of that column must match, which shows the keyboard was drawn into
        // the export and not only the view.
        EXPECT_GT (whiteKeyPixels, keyboardArea.getHeight() / 4);

        if (! highResolution)
        {
            EXPECT_TRUE (saveScreenshot (image, "SpectrogramContainerExport.png"));
        }
    }
}

TEST_F (ContainerFixture, AFailedWriteLeavesTheOldFileAsItWas)
{
    showInWindow();
    const auto file = folder.getChildFile ("old.png");
    ASSERT_TRUE (file.replaceWithText ("an earlier export"));

    {
        // The image is far larger than what the disk still takes.
        ScopedFullDisk fullDisk;
        // writeSnapshot returns a future; get blocks until the background write has ended and
        // reports whether it succeeded.
        EXPECT_FALSE (container->writeSnapshot (file).get());
    }

    EXPECT_EQ (file.loadFileAsString(), "an earlier export");

    juce::Array<juce::File> leftovers;
    // Hidden entries are skipped here and searched for separately below, so a left-over temporary
    // name starting with a dot is caught.
    folder.get().findChildFiles (leftovers, juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");
    juce::Array<juce::File> hidden;
    folder.get().findChildFiles (hidden, juce::File::findFiles, false, ".*");
    EXPECT_EQ (leftovers.size(), 1) << "only the old file";
    EXPECT_EQ (hidden.size(), 0) << "no half-written temporary file";

    // A folder in the way of the file: nothing written, nothing broken.
    const auto folderInTheWay = folder.getChildFile ("taken.png");
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    // The folder cannot be replaced by a file, so the write reports failure and the folder
    // survives.
    EXPECT_FALSE (container->writeSnapshot (folderInTheWay).get());
    EXPECT_TRUE (folderInTheWay.isDirectory());

    // With room again, the same file is replaced by the picture.
    EXPECT_TRUE (container->writeSnapshot (file).get());
    EXPECT_TRUE (isPng (file));
}

TEST_F (ContainerFixture, AnExportIsThePictureShownWhenItWasAskedFor)
{
    processor.setParameter (ids::keyboard, 1.0f);
    processor.setParameter (ids::ruler, 1.0f);
    showInWindow();
    container->getSpectrogram().setHighResolution (true);

    const auto file = folder.getChildFile ("shown.png");
    // The picture the display shows now; the write started just after it must contain exactly
    // this.
    const auto shown = container->createSnapshot();
    const auto write = container->writeSnapshot (file);

    // The display changes while the picture is encoded.
    processor.setParameter (ids::keyboard, 0.0f);
    pumpMessages (20);

    ASSERT_EQ (write.wait_for (std::chrono::milliseconds (exportTimeoutMs)), std::future_status::ready);
    ASSERT_TRUE (write.get());
    const auto exported = loadImage (file);
    ASSERT_EQ (exported.getBounds(), shown.getBounds());
    EXPECT_EQ (countDifferentPixels (exported, shown), 0);
    // Shows the display did change, so the equality above is not simply two snapshots of an
    // unchanged display.
    EXPECT_GT (countDifferentPixels (exported, container->createSnapshot()), 0) << "the display did not change";
}

TEST_F (ContainerFixture, ClosingTheDisplayWhileAnExportIsWrittenLeavesACompleteFileOrNone)
{
    // The reference size in 2x: the largest picture a user exports, seconds of encoding.
    container->setSize (1818, 1000);
    container->getSpectrogram().setHighResolution (true);
    showInWindow();

    const auto file = folder.getChildFile ("closing.png");
    const auto written = container->writeSnapshot (file);
    // The window goes first, so the container is no longer a child of it when it is destroyed.
    window = nullptr;
    container = nullptr;

    // The container waited for its write as it went: at once, before any message or any wait of
    // the test's own, the write has ended and the file is there, whole and alone.
    ASSERT_EQ (written.wait_for (std::chrono::seconds (0)), std::future_status::ready) << "the write outlived the container";
    EXPECT_TRUE (written.get());

    juce::Array<juce::File> entries;
    folder.get().findChildFiles (entries, juce::File::findFilesAndDirectories, false, "*");
    // A complete list of one entry: the written file, with no temporary file beside it.
    EXPECT_EQ (entries, juce::Array<juce::File> { file }) << "no temporary file is left";
    EXPECT_EQ (loadImage (file).getBounds(), juce::Rectangle<int> (0, 0, 3636, 2000));
}

TEST_F (ContainerFixture, AFolderOfTheChosenNameIsRefusedWithoutAsking)
{
    showInWindow();
    const auto taken = folder.getChildFile ("taken.png");
    ASSERT_TRUE (taken.createDirectory().wasOk());

    // Every typed name maps to taken.png: the extension is replaced or added, so each one meets
    // the folder.
    for (const auto* typed : { "taken.png", "taken", "taken.jpg" })
    {
        container->exportTo (folder.getChildFile (typed));

        // No overwrite question comes up for a folder; any modal component is cancelled anyway so
        // later rounds start clean.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << typed;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // The path is still remembered even though nothing was written.
        EXPECT_EQ (getLastExportFile(), taken.getFullPathName()) << typed;
        EXPECT_TRUE (taken.isDirectory()) << typed;
        EXPECT_EQ (taken.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << typed;
    }
}

TEST_F (ContainerFixture, ReplacingAnExistingFileIsAskedAboutTheNameThatWillBeWritten)
{
    showInWindow();

    // The user typed "old.jpg"; the file that would be replaced is "old.png".
    const auto existing = folder.getChildFile ("old.png");
    ASSERT_TRUE (existing.replaceWithText ("an earlier export"));

    // Presses the question's button with that text; false when no question came.
    const auto answerQuestion = [] (const juce::String& buttonText)
    {
        juce::AlertWindow* alert = nullptr;

        if (! pumpMessagesUntil ([&alert]
                                 {
                                     alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                                     return alert != nullptr;
                                 },
                                 3000))
            return false;

        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
                button->triggerClick();

        return pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 3000);
    };

    // "old.jpg" becomes "old.png", which exists, so the question names the file that will be
    // replaced.
    container->exportTo (folder.getChildFile ("old.jpg"));
    EXPECT_TRUE (answerQuestion ("Cancel"));
    EXPECT_EQ (existing.loadFileAsString(), "an earlier export");

    container->exportTo (folder.getChildFile ("old.jpg"));
    EXPECT_TRUE (answerQuestion ("Overwrite"));
    EXPECT_TRUE (pumpMessagesUntil ([&existing] { return isPng (existing); }, 3000));
    // Only the ".png" name is ever written; the typed ".jpg" name is never created.
    EXPECT_FALSE (folder.getChildFile ("old.jpg").exists());

    // The typed name exists, the one written does not: no question, and the typed file stays.
    const auto typed = folder.getChildFile ("new.jpg");
    ASSERT_TRUE (typed.replaceWithText ("a photo"));
    container->exportTo (typed);
    // The question is about the file that will be written, which does not exist yet, so none
    // comes.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return isPng (folder.getChildFile ("new.png")); }, exportTimeoutMs));
    EXPECT_EQ (typed.loadFileAsString(), "a photo");
}

TEST_F (ContainerFixture, TheSaveDialogStartsAtTheLastExportAndACancelForgetsIt)
{
    FakeSaveDialog dialog;
    const auto last = folder.getChildFile ("earlier/last.png");
    ASSERT_TRUE (last.getParentDirectory().createDirectory().wasOk());
    settings.getSettings().setProperty (PluginGlobalSettings::lastExportFile, last.getFullPathName(), nullptr);

    container->handleMenuResult (SpectrogramContainer::exportItem);
    // Blocks until the fake dialog has been started and returns the arguments it was given.
    const auto arguments = dialog.waitForArguments();

    // A save dialog for PNG files that leaves the overwrite question to the container, since the
    // name it returns may still change.
    EXPECT_TRUE (arguments.contains ("--save"));
    EXPECT_TRUE (arguments.contains ("--title=Save as png"));
    EXPECT_TRUE (arguments.contains ("--file-filter=*.png"));
    EXPECT_TRUE (arguments.contains ("--filename=last.png"));
    EXPECT_FALSE (arguments.contains ("--confirm-overwrite"));
    // The dialog starts in the remembered file's folder and offers the remembered file's name.
    EXPECT_EQ (dialog.getWorkingFolder(), last.getParentDirectory().getFullPathName());

    // Cancelled: nothing written, and the next dialog starts in the Pictures folder again.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return getLastExportFile().isEmpty(); }, 3000));
}

TEST_F (ContainerFixture, TheSaveDialogStartsInTheUsersPicturesFolderAndWritesTheChosenFile)
{
    FakeSaveDialog dialog;
    const auto home = folder.getChildFile ("home");
    const auto pictures = home.getChildFile ("Shots");
    ASSERT_TRUE (pictures.createDirectory().wasOk());
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").create().wasOk());
    // Uses the standard per-user folders file, written under a fake home, to point the pictures
    // folder at "Shots".
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_PICTURES_DIR=\"$HOME/Shots\"\n"));

    const auto chosen = folder.getChildFile ("picked.jpg");
    // The dialog will return this ".jpg" name; the export is expected to write the ".png" name
    // next to it.
    dialog.answer (chosen);

    {
        // HOME is only overridden during the call, so the container must resolve the starting
        // folder before exportAsImage returns.
        ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());
        container->exportAsImage();
    }

    dialog.waitForArguments();
    EXPECT_EQ (dialog.getWorkingFolder(), pictures.getFullPathName());

    const auto written = folder.getChildFile ("picked.png");
    // The write ends on its own thread, so the test polls until a complete PNG is there.
    EXPECT_TRUE (pumpMessagesUntil ([&written] { return isPng (written); }, 5000));
    EXPECT_EQ (getLastExportFile(), written.getFullPathName());
    EXPECT_FALSE (chosen.exists());
}

} // namespace mk::test
