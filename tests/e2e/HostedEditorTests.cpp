#include "DesktopAccess.h"
#include "HostedEditor.h"
#include "PluginHost.h"

#include <pavo/analysis/FrequencyScale.h>

#include <gtest/gtest.h>

#include <map>

namespace mk::test
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr double toneHz = 1000.0;

// Below every other test's windows, and all on screen (title bar included) at the sizes used here.
const juce::Point<int> editorPosition { 820, 590 };

// Summed channel differences from a column's silent colour: what counts as showing a tone.
constexpr int litDistance = 120;

// The newest columns of a scrolling picture: a fraction of a second.
constexpr int newestColumns = 40;

/** The plug-in's own parameter with that name, as the host lists it. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

/** Selects a choice by its index, as a host's automation does. */
void setChoice (juce::AudioPluginInstance& instance, const juce::String& name, int index)
{
    auto* parameter = findParameter (instance, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost ((float) index / (float) (parameter->getNumSteps() - 1));
}

/** The plug-in's own XML state inside the host's VST3 state: its view state lives there. */
std::unique_ptr<juce::XmlElement> getPluginState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());

    // The wrapper may put its own data around the plug-in's binary XML.
    const juce::String magic ("VC2!");
    const auto* bytes = static_cast<const char*> (component.getData());

    for (size_t offset = 0; offset + 8 < component.getSize(); ++offset)
        if (std::memcmp (bytes + offset, magic.toRawUTF8(), 4) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + offset, (int) (component.getSize() - offset));

    return nullptr;
}

juce::String getViewProperty (juce::AudioPluginInstance& instance, const juce::String& name)
{
    if (const auto state = getPluginState (instance))
        if (const auto* view = state->getChildByName ("Settings") != nullptr ? state->getChildByName ("Settings")->getChildByName ("UIVIEW") : nullptr)
            return view->getStringAttribute (name, "<absent>");

    return "<no state>";
}

int manhattan (juce::Colour a, juce::Colour b)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
           + std::abs ((int) a.getBlue() - (int) b.getBlue());
}

/** The row most columns of the area show their strongest colour in, counting only columns that
    show something at all (compared with their top row, where nothing sounds); -1 when fewer than
    the minimum do.
*/
int findToneRow (const juce::Image& image, juce::Range<int> columns, int minimumLitColumns)
{
    std::map<int, int> votes;
    auto lit = 0;

    for (int x = std::max (0, columns.getStart()); x < std::min (image.getWidth(), columns.getEnd()); ++x)
    {
        const auto silent = image.getPixelAt (x, 0);
        auto bestRow = -1;
        auto bestDistance = litDistance;

        for (int y = 1; y < image.getHeight(); ++y)
        {
            if (const auto distance = manhattan (image.getPixelAt (x, y), silent); distance > bestDistance)
            {
                bestDistance = distance;
                bestRow = y;
            }
        }

        if (bestRow >= 0)
        {
            ++votes[bestRow];
            ++lit;
        }
    }

    if (lit < minimumLitColumns)
        return -1;

    return std::max_element (votes.begin(), votes.end(), [] (const auto& a, const auto& b) { return a.second < b.second; })->first;
}

/** The "freqScale" choices in order. */
enum Scale
{
    linear,
    log,
    mel,
    bark,
    erb
};

/** The image row of a frequency, on the scale and range the analyser uses at this rate. */
int expectedRow (int scaleType, double hz, int height)
{
    pavo::FrequencyScale scale;
    scale.setScaleType (scaleType);
    scale.setRange (0.0f, (float) (sampleRate / 2.0));
    return juce::roundToInt ((float) (height - 1) * (1.0f - scale.getPositionForFrequency ((float) hz)));
}

/** The side bar's width in the standard view. */
int sideBarWidth (int editorWidth)
{
    return std::max (15, (int) ((float) editorWidth * 0.05f));
}

/** The centre of the view toggle, in the top right corner (no ruler, no keyboard). */
juce::Point<int> viewToggleCentre (int width)
{
    const auto button = std::max (30, 2 * sideBarWidth (width) / 3);
    const auto margin = button / 7;
    return { width - margin - button / 2, margin + button / 2 };
}

/** The ruler's and the keyboard's strip at the right edge of the plug-in's window (each scale is at
    least 30 pixels wide), above the resize corner.
*/
juce::Image getScalesStrip (const juce::Image& shot)
{
    const auto width = std::min (60, shot.getWidth());
    return shot.getClippedImage ({ shot.getWidth() - width, 0, width, shot.getHeight() * 4 / 5 }).createCopy();
}

/** Pixels drawn light on the scales' dark background: labels and white keys. */
int countLightPixels (const juce::Image& image)
{
    auto count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    return count;
}

/** One hosted instance, prepared and fed by a 1 kHz sine, and a place for its editor. */
class HostedEditor : public ::testing::Test
{
protected:
    HostedEditor() { desktop::movePointer ({ 1, 1 }); }

    void SetUp() override
    {
        ASSERT_NE (instance, nullptr) << host.getLastError();
        instance->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        editor = nullptr;
        feeder = nullptr;

        if (instance != nullptr)
            instance->releaseResources();
    }

    void play (std::vector<double> frequencies = { toneHz })
    {
        feeder = std::make_unique<AudioFeeder> (*instance, sampleRate, blockSize, std::move (frequencies));
        feeder->start();
    }

    HostedEditorWindow& openEditor()
    {
        editor = nullptr;
        editor = std::make_unique<HostedEditorWindow> (*instance, editorPosition);
        EXPECT_TRUE (pumpMessagesUntil ([this] { return ! editor->capture().isNull(); }, 3000));
        return *editor;
    }

    /** Which columns of the picture to look at. */
    enum class Columns
    {
        all,       // everything right of the side bar, when nothing but the picture is there
        newest,    // the right edge of a scrolling picture without scales beside it
        leftmost   // the first to be drawn when the picture sweeps
    };

    /** Waits until the spectrogram shows the tone at its row, within a row; saves the last
        screenshot under the name either way.
    */
    ::testing::AssertionResult waitForToneRow (int scaleType, Columns which, const juce::String& screenshotName, int timeoutMs)
    {
        const auto newestOnly = which == Columns::newest;

        juce::Image shot;
        int row = -1, expected = -1;

        const auto found = pumpMessagesUntil ([&]
                                              {
                                                  shot = editor->capture();

                                                  if (shot.isNull())
                                                      return false;

                                                  const auto width = shot.getWidth();
                                                  const auto left = sideBarWidth (width) + 2;
                                                  const auto columns = newestOnly ? juce::Range<int> (width - newestColumns - 2, width - 2)
                                                                       : which == Columns::leftmost ? juce::Range<int> (left, left + 200)
                                                                                                    : juce::Range<int> (left, width - 2);
                                                  row = findToneRow (shot, columns, newestOnly ? newestColumns / 2 : 20);
                                                  expected = expectedRow (scaleType, toneHz, shot.getHeight());
                                                  return std::abs (row - expected) <= 1;
                                              },
                                              timeoutMs);

        if (! shot.isNull())
            (void) saveScreenshot (shot, screenshotName + ".png");

        if (found)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "tone at row " << row << " instead of " << expected;
    }

    /** Clicks the view toggle, as a person does, until the view state says the view changed: the
        toggle only shows once the plug-in has seen the pointer arrive, and a click may come first.
    */
    ::testing::AssertionResult switchView (HostedEditorWindow& window, bool clean)
    {
        const auto expected = clean ? "1" : "0";

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            window.clickAt (viewToggleCentre (window.getEditor().getWidth()));

            if (pumpMessagesUntil ([this, expected] { return getViewProperty (*instance, "CLEAN_VIEW_MODE") == expected; }, 1500))
                return ::testing::AssertionSuccess();
        }

        return ::testing::AssertionFailure() << "the view did not switch";
    }

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance { host.createInstance (sampleRate, blockSize) };
    std::unique_ptr<AudioFeeder> feeder;
    std::unique_ptr<HostedEditorWindow> editor;
};
} // namespace

//==============================================================================
// What a person sees: the tone where the scale puts 1 kHz, whatever the analysis, the drawing, the
// scale or the colours.
TEST_F (HostedEditor, ShowsA1kHzToneAtItsRowInEveryModeScaleAndColourMap)
{
    setChoice (*instance, "Mode", 0);
    play();
    auto& e = openEditor();
    EXPECT_EQ (e.getEditor().getWidth(), 1050);
    EXPECT_EQ (e.getEditor().getHeight(), 578);
    EXPECT_TRUE (waitForToneRow (log, Columns::all, "hosted-tone-opened", 2000));

    struct Step
    {
        const char* name;
        const char* parameter;
        int choice;
        int scale;
    };

    const Step steps[] {
        { "scroll", "Draw Mode", 1, log },
        { "enhanced", "Mode", 1, log },
        { "linear", "Freq Scale", linear, linear },
        { "mel", "Freq Scale", mel, mel },
        { "bark", "Freq Scale", bark, bark },
        { "erb", "Freq Scale", erb, erb },
        { "magma", "Colour Map", 5, erb },
        { "viridis", "Colour Map", 2, erb },
        { "inferno", "Colour Map", 4, erb },
        { "log", "Freq Scale", log, log },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        setChoice (*instance, step.parameter, step.choice);
        EXPECT_TRUE (waitForToneRow (step.scale, Columns::newest, juce::String ("hosted-tone-") + step.name, 3000));
    }
}

// A host's automation lane runs over the whole normalised range: its top reaches the empty choice
// kept past "ERB", which shows what "ERB" shows. Each value follows one that puts the tone
// elsewhere, so that the picture has to change to pass.
TEST_F (HostedEditor, ShowsTheToneWhereEveryFreqScaleValueOfTheHostsLanePutsIt)
{
    struct Case
    {
        float normalised;
        int scale;
    };

    const Case cases[] {
        { 1.0f, erb }, { 0.0f, linear }, { 0.95f, erb }, { 0.2f, log }, { 0.45f, mel }, { 0.6f, bark }, { 0.8f, erb },
    };

    setChoice (*instance, "Draw Mode", 1);
    play();
    openEditor();

    auto* freqScale = findParameter (*instance, "Freq Scale");
    ASSERT_NE (freqScale, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        freqScale->setValueNotifyingHost (c.normalised);
        EXPECT_TRUE (waitForToneRow (c.scale, Columns::newest, "hosted-freq-scale-" + juce::String (c.normalised, 2), 3000));
    }
}

// A project saved with the ruler and the keyboard shown: the picture beside them starts at once.
TEST_F (HostedEditor, DrawsAtOnceWhenOpenedWithTheScalesShown)
{
    for (const auto* name : { "Show Ruler", "Show Piano" })
        findParameter (*instance, name)->setValueNotifyingHost (1.0f);

    play();
    openEditor();
    EXPECT_TRUE (waitForToneRow (1, Columns::leftmost, "hosted-tone-with-scales", 2000));
}

// A host may open the window before it first prepares (a session loaded with the plug-in switched
// off): the wrapper then knows the host's rate, but the plug-in has not been prepared with it. The
// ruler and the keyboard are drawn all the same, at the rate the analysis works at until then, and
// move when the host prepares.
TEST_F (HostedEditor, DrawsTheRulerAndTheKeyboardBeforeTheHostFirstPrepares)
{
    const auto unprepared = host.createInstance (sampleRate, blockSize);
    ASSERT_NE (unprepared, nullptr) << host.getLastError();

    for (const auto* name : { "Show Ruler", "Show Piano" })
        findParameter (*unprepared, name)->setValueNotifyingHost (1.0f);

    HostedEditorWindow window (*unprepared, editorPosition);
    juce::Image before;

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        const auto shot = window.capture();
                                        before = shot.isNull() ? juce::Image() : getScalesStrip (shot);
                                        return before.isValid() && countLightPixels (before) > 100;
                                    },
                                    3000))
        << "light pixels: " << (before.isValid() ? countLightPixels (before) : -1);

    unprepared->prepareToPlay (2.0 * sampleRate, blockSize);
    juce::Image after;

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        const auto shot = window.capture();
                                        after = shot.isNull() ? juce::Image() : getScalesStrip (shot);
                                        return before.isValid() && after.isValid() && countLightPixels (after) > 100 && countDifferentPixels (before, after) > 100;
                                    },
                                    3000))
        << "the scales did not move to the prepared rate";

    if (after.isValid())
        (void) saveScreenshot (after, "hosted-scales-after-the-first-prepare.png");

    unprepared->releaseResources();
}

// Each view keeps its own size, in the host's project too.
TEST_F (HostedEditor, ViewsKeepTheirSizesAndTheHostStateRestoresThem)
{
    play();
    auto& e = openEditor();
    ASSERT_TRUE (e.waitForSize (1050, 578));

    ASSERT_TRUE (switchView (e, true));
    pumpMessages (200);
    EXPECT_EQ (e.getEditor().getWidth(), 1050);
    EXPECT_EQ (e.getEditor().getHeight(), 578);

    // The host resizes: free proportions in the clean view.
    e.getEditor().setSize (900, 560);
    ASSERT_TRUE (e.waitForSize (900, 560));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return getViewProperty (*instance, "CLEAN_BOUNDS") == "0 0 900 560"; }, 3000));

    // Back in the standard view the plug-in takes its old size again.
    ASSERT_TRUE (switchView (e, false));
    EXPECT_TRUE (e.waitForSize (1050, 578));
    EXPECT_EQ (getViewProperty (*instance, "NORMAL_BOUNDS"), "0 0 1050 578");

    // And in the standard view the host's resize keeps the proportions.
    e.getEditor().setSize (909, 900);
    EXPECT_TRUE (e.waitForSize (909, 500));
    EXPECT_EQ (getViewProperty (*instance, "NORMAL_BOUNDS"), "0 0 909 500");

    ASSERT_TRUE (switchView (e, true));
    EXPECT_TRUE (e.waitForSize (900, 560));
    EXPECT_TRUE (saveScreenshot (e.capture(), "hosted-clean-view.png"));

    // Another instance restored from this one's state opens in the clean view at its size, and
    // goes back to the standard view at that view's size.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    editor = nullptr;
    feeder = nullptr;
    instance->releaseResources();
    instance = host.createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr) << host.getLastError();
    instance->prepareToPlay (sampleRate, blockSize);
    instance->setStateInformation (state.getData(), (int) state.getSize());

    auto& restored = openEditor();
    EXPECT_TRUE (restored.waitForSize (900, 560));
    ASSERT_TRUE (switchView (restored, false));
    EXPECT_TRUE (restored.waitForSize (909, 500));
}

// Right-click, freeze, right-click, export: the save dialog's file gets the frozen picture.
TEST_F (HostedEditor, ExportsTheFrozenSpectrogramFromTheContextMenu)
{
    FakeSaveDialog dialog;
    TemporaryFolder folder;
    const auto target = folder.getChildFile ("exported.png");
    dialog.answer (target.withFileExtension ({}));

    play();
    auto& e = openEditor();
    ASSERT_TRUE (waitForToneRow (1, Columns::all, "hosted-before-export", 2000));

    // Menu items at the reference size are 46 high, scaled with the editor's diagonal, below a
    // border of 3.
    const auto width = e.getEditor().getWidth();
    const auto height = e.getEditor().getHeight();
    const auto diagonal = std::hypot ((float) width, (float) height);
    const auto itemHeight = std::max (15, (int) (46.0f * diagonal / 2074.8794f));
    const juce::Point<int> menuAt { sideBarWidth (width) + 100, 100 };
    const auto itemCentre = [&] (int index) { return menuAt + juce::Point<int> (40, 3 + itemHeight * index + itemHeight / 2); };

    // As a hand would under a busy machine: open the menu, choose, and when nothing came of it,
    // click the menu away and try again. A release of the right button that the menu sees late
    // counts as choosing its first item: "Freeze" or "Unfreeze".
    auto* freeze = findParameter (*instance, "Freeze");
    const auto choose = [&] (int index, const std::function<bool()>& happened, const std::function<void()>& beforeEachTry)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            beforeEachTry();
            e.clickAt (menuAt, 3, 100);
            pumpMessages (300);
            (void) saveScreenshot (e.capture(), "hosted-menu-" + juce::String (index) + "-" + juce::String (attempt) + ".png");
            e.clickAt (itemCentre (index), 1, 800, false);

            if (pumpMessagesUntil (happened, 3000))
                return true;

            e.clickAt (menuAt + juce::Point<int> (400, 300));
        }

        return false;
    };

    ASSERT_TRUE (choose (0, [&] { return freeze->getValue() >= 0.5f; }, [&] { freeze->setValueNotifyingHost (0.0f); }));
    const auto exportedFromMenu = choose (1, [&] { return target.existsAsFile(); }, [&] { freeze->setValueNotifyingHost (1.0f); });
    EXPECT_TRUE (dialog.waitForArguments (100).contains ("--save")) << dialog.waitForArguments (0).joinIntoString (" ");
    ASSERT_TRUE (exportedFromMenu);

    const auto exported = juce::ImageFileFormat::loadFrom (target);
    ASSERT_TRUE (exported.isValid());
    (void) saveScreenshot (exported, "hosted-exported.png");

    // The container: the editor's height, its width without the side bar.
    EXPECT_EQ (exported.getHeight(), height);
    EXPECT_EQ (exported.getWidth(), width - sideBarWidth (width));
    const auto row = findToneRow (exported, { 2, exported.getWidth() - 2 }, 20);
    EXPECT_NEAR (row, expectedRow (1, toneHz, exported.getHeight()), 1);
}

// Not a check: the picture of the README, which shows the command that makes it. It writes
// docs/screenshot.png.
TEST_F (HostedEditor, DISABLED_ReadmeScreenshot)
{
    play ({ 220.0, 440.0, 1250.0, 3300.0, 7000.0 });
    setChoice (*instance, "Colour Map", 5);
    setChoice (*instance, "Draw Mode", 1);

    for (const auto* name : { "Show Ruler", "Show Piano" })
        findParameter (*instance, name)->setValueNotifyingHost (1.0f);

    // The settings panel open, as a newcomer would first see it, and the pointer gone again.
    auto& e = openEditor();
    e.clickAt ({ sideBarWidth (e.getEditor().getWidth()) / 2, 30 });
    desktop::movePointer ({ 1, 1 });
    pumpMessages (4000);
    const auto shot = e.capture();
    ASSERT_TRUE (shot.isValid());

    const auto file = juce::File (PAVO_SOURCE_DIR).getChildFile ("docs/screenshot.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (shot, stream));
    std::cout << "Written: " << file.getFullPathName() << std::endl;
}

} // namespace mk::test
