/*
 * Tests for the frequency ruler, the keyboard strip and the note-name helpers, all drawn against
 * one shared FrequencyScale. ScaleFixture sets that scale's range and type and then flushes its
 * pending update, so the components built on it have already recomputed their ticks, labels or
 * keys by the next assertion. Each test sizes a component, sets the range, then checks computed
 * data, the font height, pixels from renderComponent or the keys handed to the hover hook. The
 * font test places the strips in a SizedEditor made from the plug-in's entry point, because the
 * font height depends on the editor's width.
 */
#include "UiTestSupport.h"

#include "../editor/EditorTestSupport.h"

#include <pavo/ui/FreqScaleComponent.h>
#include <pavo/ui/KeyboardScaleComponent.h>
#include <pavo/ui/NoteNames.h>
#include <plugin/PluginEntry.h>

#include <gtest/gtest.h>

#include <cmath>

namespace mk::test
{

using pavo::FreqScaleComponent;
using pavo::FrequencyScale;
using pavo::KeyboardScaleComponent;

namespace
{
// Lets the case table write tick lists as plain numbers: each value converts to float in the
// initializer_list, and the return statement builds the vector that computeTicks' result is
// compared with.
std::vector<float> ticksOf (std::initializer_list<float> values) { return values; }

float noteHz (int note)
{
    // Equal temperament with note 69 at 440 Hz: note 57 gives 220 Hz, and note 60 gives about
    // 261.63 Hz.
    return 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
}

/** A scale with its range and type, listeners told at once. */
struct ScaleFixture : public ::testing::Test
{
    FrequencyScale scale;

    void setScale (float minHz, float maxHz, FrequencyScale::ScaleType type)
    {
        scale.setRange (minHz, maxHz);
        scale.setScaleType (type);
        // Without this flush the scale's listeners would hear of the change only on a later
        // message, and the next assertion would read the ticks or keys of the previous range.
        scale.handleUpdateNowIfNeeded();
    }
};

// A visible label reduced to its text and top edge, so a whole strip can be compared as one
// vector.
struct ShownLabel
{
    juce::String text;
    int top;

    bool operator== (const ShownLabel& other) const { return text == other.text && top == other.top; }
};

// gtest prints each ShownLabel in a failure message as text@top, e.g. "5k@443".
void PrintTo (const ShownLabel& label, std::ostream* os) { *os << label.text << "@" << label.top; }

// Key outlines are unions of rectangles, whose shared edges JUCE's rasteriser may blend by a
// step or two.
::testing::AssertionResult isAbout (juce::Colour actual, juce::Colour expected)
{
    // Every channel, alpha included, may differ by up to 3: 0xFF against 0xFC passes, 0xFF against
    // 0xF0 fails.
    const auto close = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 3; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}
} // namespace

//==============================================================================
TEST (FrequencyRuler, TicksAreBothEndsAndEvery125FrequencyInside)
{
    struct Case
    {
        float lo, hi;
        std::vector<float> ticks;
    };

    // A non-empty range always keeps both ends and adds the 1-2-5 values strictly inside it. A
    // zero lower end is followed by 1, 2 and 5, and a lower end below 1 is kept as it is. An equal
    // or inverted range gives no ticks at all.
    const Case cases[] = {
        { 20.0f, 20000.0f, ticksOf ({ 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 }) },
        { 0.0f, 22050.0f, ticksOf ({ 0, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 22050 }) },
        { 100.0f, 150.0f, ticksOf ({ 100, 150 }) },
        { 0.5f, 3.0f, ticksOf ({ 0.5f, 1, 2, 3 }) },
        { 14400.0f, 14400.0f, {} },
        { 500.0f, 100.0f, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FreqScaleComponent::computeTicks (c.lo, c.hi), c.ticks) << c.lo << ".." << c.hi;
}

TEST (FrequencyRuler, LabelsAreHzBelow995AndKHzWithOneDecimalWhenItMatters)
{
    // The boundary sits at 995, the first value that rounds up to 1k. One decimal shows only when
    // it survives rounding: 1040 is 1.04 and drops to "1k", 1060 becomes "1.1k", and 22050 becomes
    // "22.1k".
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0" }, { 50.0f, "50" }, { 500.0f, "500" }, { 994.0f, "994" }, { 995.0f, "1k" }, { 1000.0f, "1k" },
        { 1040.0f, "1k" }, { 1060.0f, "1.1k" }, { 1500.0f, "1.5k" }, { 20000.0f, "20k" }, { 22050.0f, "22.1k" }, { 24000.0f, "24k" },
    };

    for (const auto& [hz, text] : cases)
        EXPECT_EQ (FreqScaleComponent::getLabelText (hz), text) << hz;
}

TEST_F (ScaleFixture, RulerFollowsTheScaleAndCrowdedLabelsGiveWayToTheEnds)
{
    FreqScaleComponent ruler (&scale);
    EXPECT_EQ (ruler.getProperties()["cat"], juce::var (4));
    EXPECT_TRUE (ruler.isOpaque());

    // Without an editor the "cat" 4 font is 25 high; labels take 0.8 of it.
    ruler.setSize (50, 600);
    // 0.8 × 25 = 20.
    EXPECT_FLOAT_EQ (ruler.getFont().getHeight(), 20.0f);

    setScale (0.0f, 22050.0f, FrequencyScale::Linear);
    // The same 16 ticks that computeTicks gives for 0 to 22050 in the case table above.
    EXPECT_EQ (ruler.getTicks().size(), 16u);

    // Linear axis, 600 pixels, labels 40 high: the low decades crowd within 80 pixels of the
    // bottom (below 520) and 20 kHz lies within 40 of the top, so only 5k and 10k stand between
    // the end labels, which are pulled inside the strip.
    const std::vector<ShownLabel> expected {
        { "0", 560 }, { "5k", 443 }, { "10k", 307 }, { "22.1k", 0 }
    };

    std::vector<ShownLabel> shown;

    for (const auto& label : ruler.getVisibleLabels())
        shown.push_back ({ label.text, label.box.getY() });

    EXPECT_EQ (shown, expected);

    // A narrow range labels its ends only.
    setScale (100.0f, 150.0f, FrequencyScale::Log);
    // With only the two end ticks, both end labels show.
    ASSERT_EQ (ruler.getVisibleLabels().size(), 2u);
    EXPECT_EQ (ruler.getVisibleLabels().front().text, "100");
    EXPECT_EQ (ruler.getVisibleLabels().back().text, "150");

    setScale (300.0f, 300.0f, FrequencyScale::Log);
    // Equal ends give no ticks, so there are no labels either.
    EXPECT_TRUE (ruler.getVisibleLabels().empty());
}

TEST_F (ScaleFixture, ScaleFontsGrowWithTheEditorButNeverBeyondTheStrip)
{
    // A real processor from the plug-in's entry point, needed so SizedEditor can stand in for the
    // product editor that the strips size their fonts from.
    auto processor = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

    struct Case
    {
        int editorWidth;
        int stripHeight;
        float fontHeight;
    };

    // 0.8 · min (max (25 · editor width / 1818, 15), strip height).
    for (const auto c : { Case { 1818, 600, 20.0f }, Case { 3636, 600, 40.0f }, Case { 909, 600, 12.0f }, Case { 1818, 10, 8.0f } })
    {
        // Worked cases: 3636 wide gives 25 × 2 = 50, and 0.8 × 50 = 40. 909 wide gives 12.5,
        // raised to 15, so 12. A strip 10 high caps 25 at 10, so 8.
        SizedEditor editor (*processor, c.editorWidth, 1000);
        FreqScaleComponent ruler (&scale);
        KeyboardScaleComponent keyboard (&scale);
        editor.addAndMakeVisible (ruler);
        editor.addAndMakeVisible (keyboard);
        ruler.setSize (50, c.stripHeight);
        keyboard.setSize (50, c.stripHeight);

        EXPECT_FLOAT_EQ (ruler.getFont().getHeight(), c.fontHeight) << c.editorWidth << " " << c.stripHeight;
        EXPECT_FLOAT_EQ (keyboard.getFont().getHeight(), c.fontHeight) << c.editorWidth << " " << c.stripHeight;
    }
}

//==============================================================================
TEST (NoteNames, MiddleCIsC4InTheHostsThatSayItAndC3Elsewhere)
{
    using Host = juce::PluginHostType;

    for (const auto host : { Host::FruityLoops, Host::Reaper, Host::Tracktion3, Host::TracktionGeneric, Host::TracktionWaveform, Host::ViennaEnsemblePro })
        EXPECT_EQ (pavo::getMiddleCOctave (host), 4) << (int) host;

    for (const auto host : { Host::UnknownHost, Host::AbletonLive10, Host::SteinbergCubase10, Host::AvidProTools, Host::BitwigStudio, Host::Ardour })
        EXPECT_EQ (pavo::getMiddleCOctave (host), 3) << (int) host;

    // The second argument is the octave given to middle C (note 60). With 3, note 36 lies two
    // octaves lower as C1; with 4, note 120 lies five octaves higher as C9.
    EXPECT_EQ (pavo::getNoteName (60, 3), "C3");
    EXPECT_EQ (pavo::getNoteName (60, 4), "C4");
    EXPECT_EQ (pavo::getNoteName (61, 3), "C#3");
    EXPECT_EQ (pavo::getNoteName (36, 3), "C1");
    EXPECT_EQ (pavo::getNoteName (120, 4), "C9");
}

//==============================================================================
TEST_F (ScaleFixture, KeyboardKeepsTheKeysWhoseBandsReachIntoTheRange)
{
    KeyboardScaleComponent keyboard (&scale);
    keyboard.setSize (40, 600);
    EXPECT_EQ (keyboard.getProperties()["cat"], juce::var (4));

    setScale (100.0f, 200.0f, FrequencyScale::Log);
    // keys refers to the keyboard's own vector, so every later setScale changes what it holds
    // without a new lookup.
    const auto& keys = keyboard.getKeys();
    // Note 43 (about 98 Hz) is kept because its band's upper edge, 98 × 2^(1/24) ≈ 100.87 Hz, lies
    // above 100. Note 55 (about 196 Hz) is kept because its lower edge, about 190.42 Hz, lies
    // below 200. That gives 43 to 55, which is 13 keys.
    ASSERT_EQ (keys.size(), 13u);
    EXPECT_EQ (keys.front().note, 43);
    EXPECT_EQ (keys.back().note, 55);

    // The end keys' bands are cut at the axis bounds: half a semitone either side of the pitch.
    EXPECT_FLOAT_EQ (keys.front().loHz, 100.0f);
    EXPECT_NEAR (keys.front().hiHz, 100.87f, 0.005f);
    EXPECT_NEAR (keys.back().loHz, 190.42f, 0.005f);
    EXPECT_FLOAT_EQ (keys.back().hiHz, 200.0f);

    for (const auto& key : keys)
    {
        const auto semitone = key.note % 12;
        EXPECT_EQ (key.isBlack, semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10) << key.note;
        EXPECT_EQ (key.hasLabel, semitone == 0) << key.note;
        EXPECT_EQ (key.label, semitone == 0 ? pavo::getNoteName (key.note, 3) : juce::String()) << key.note;
        // Band edges half a semitone either side make the geometric mean equal to the pitch. The
        // cut end keys get 5 Hz of slack: key 43's mean is √(100 × 100.87) ≈ 100.43 Hz against 98
        // Hz.
        EXPECT_NEAR (std::sqrt (key.loHz * key.hiHz), noteHz (key.note), key.note == 43 || key.note == 55 ? 5.0f : 0.01f) << key.note;
    }

    // A wide axis still stops at notes 36 and 120.
    setScale (0.0f, 22050.0f, FrequencyScale::Log);
    EXPECT_EQ (keys.front().note, 36);
    EXPECT_EQ (keys.back().note, 120);
    // Notes 36 to 120 inclusive are 85 keys.
    EXPECT_EQ (keys.size(), 85u);

    // Nothing to draw on an empty, inverted or negative range.
    for (const auto& [lo, hi] : { std::pair { 300.0f, 300.0f }, std::pair { -10.0f, 300.0f } })
    {
        setScale (lo, hi, FrequencyScale::Log);
        EXPECT_TRUE (keys.empty()) << lo << ".." << hi;
    }
}

TEST_F (ScaleFixture, WhiteKeysFillTheRightSideWithoutGapsAndBlackKeysTheLeft)
{
    constexpr int width = 40, height = 800;
    KeyboardScaleComponent keyboard (&scale);
    keyboard.setSize (width, height);

    for (const auto type : { FrequencyScale::Linear, FrequencyScale::Log, FrequencyScale::Mel, FrequencyScale::Bark, FrequencyScale::ERB })
    {
        setScale (60.0f, 2000.0f, type);
        const auto& keys = keyboard.getKeys();
        ASSERT_FALSE (keys.empty());

        // The outer keys may reach past the strip, so the rows checked are clipped to 0 to height.
        const auto top = std::max (0, (int) keys.back().area.getBounds().getY());
        const auto bottom = std::min (height, (int) keys.front().area.getBounds().getBottom());
        // 0.6 × 40 = 24 pixels.
        const auto blackWidth = (int) (0.6f * width);

        for (const auto& key : keys)
        {
            if (key.isBlack)
            {
                EXPECT_EQ ((int) key.area.getBounds().getWidth(), blackWidth) << key.note;
            }
        }

        // Right of the black keys, every row belongs to exactly one white key; at the left edge
        // to exactly one key, black or white.
        for (int y = top; y < bottom; ++y)
        {
            int whitesRight = 0, keysLeft = 0;

            for (const auto& key : keys)
            {
                // Samples at pixel centres: x = width − 0.5 is the right-most column, and 0.5 is
                // the left-most.
                if (! key.isBlack && key.area.contains ((float) width - 0.5f, (float) y + 0.5f))
                    ++whitesRight;

                if (key.area.contains (0.5f, (float) y + 0.5f))
                    ++keysLeft;
            }

            EXPECT_EQ (whitesRight, 1) << "scale " << (int) type << ", row " << y;
            EXPECT_EQ (keysLeft, 1) << "scale " << (int) type << ", row " << y;
        }
    }
}

TEST_F (ScaleFixture, AHighlightedBlackKeyKeepsARimOfBlack)
{
    KeyboardScaleComponent keyboard (&scale);
    // The four colours differ from one another, so each sampled pixel tells which part painted it.
    keyboard.setColour (KeyboardScaleComponent::backgroundColourId, juce::Colour (0xFF000010));
    keyboard.setColour (KeyboardScaleComponent::whiteKeyColourId, juce::Colour (0xFFBBBBBB));
    keyboard.setColour (KeyboardScaleComponent::blackKeyColourId, juce::Colour (0xFF101010));
    keyboard.setColour (KeyboardScaleComponent::highlightColourId, juce::Colour (0xFFFF0000));
    keyboard.setSize (40, 400);
    // A linear axis of 50 Hz over 400 pixels gives 8 pixels per Hz, which makes the semitone of
    // note 61 (about 16 Hz wide) well over 20 pixels tall and leaves room to sample its rims.
    setScale (250.0f, 300.0f, FrequencyScale::Linear);

    // Returns an empty rectangle when the note is not among the keys.
    const auto findKey = [&keyboard] (int note)
    {
        for (const auto& key : keyboard.getKeys())
            if (key.note == note)
                return key.area.getBounds().toNearestInt();

        return juce::Rectangle<int>();
    };

    const auto blackKey = findKey (61);
    ASSERT_GT (blackKey.getHeight(), 20);

    keyboard.highlightedNote = 61;
    auto image = renderComponent (keyboard);
    const auto middle = blackKey.getCentreY();

    EXPECT_TRUE (isAbout (image.getPixelAt (blackKey.getWidth() / 2, middle), juce::Colour (0xFFFF0000)));
    // Sampled at the key's last column and at its top and bottom rows: the black border must
    // survive the red fill.
    EXPECT_TRUE (isAbout (image.getPixelAt (blackKey.getWidth() - 1, middle), juce::Colour (0xFF101010))) << "right rim";
    EXPECT_TRUE (isAbout (image.getPixelAt (blackKey.getWidth() / 2, blackKey.getY()), juce::Colour (0xFF101010))) << "top rim";
    EXPECT_TRUE (isAbout (image.getPixelAt (blackKey.getWidth() / 2, blackKey.getBottom() - 1), juce::Colour (0xFF101010))) << "bottom rim";

    // A highlighted white key is filled all over, its reach beside the black keys included.
    keyboard.highlightedNote = 62;
    image = renderComponent (keyboard);
    const auto whiteKey = findKey (62);
    EXPECT_TRUE (isAbout (image.getPixelAt (2, whiteKey.getCentreY()), juce::Colour (0xFFFF0000)));
    // At the right edge, the upper half beside C# belongs to D (62), so it turns red, while the
    // lower half belongs to C and keeps the white key colour.
    EXPECT_TRUE (isAbout (image.getPixelAt (39, blackKey.getY() + 3), juce::Colour (0xFFFF0000))) << "beside the upper half of C#";
    EXPECT_TRUE (isAbout (image.getPixelAt (39, blackKey.getBottom() - 3), juce::Colour (0xFFBBBBBB))) << "C beside its lower half";

    // -1 highlights no key, so both keys return to their plain colours.
    keyboard.highlightedNote = -1;
    image = renderComponent (keyboard);
    EXPECT_TRUE (isAbout (image.getPixelAt (blackKey.getWidth() / 2, middle), juce::Colour (0xFF101010)));
    EXPECT_TRUE (isAbout (image.getPixelAt (2, whiteKey.getCentreY()), juce::Colour (0xFFBBBBBB)));
}

TEST_F (ScaleFixture, TheHoverHookGetsTheKeyUnderTheMouse)
{
    KeyboardScaleComponent keyboard (&scale);
    keyboard.setSize (40, 480);
    setScale (200.0f, 500.0f, FrequencyScale::Log);

    std::vector<int> notes;
    keyboard.onMouseOverKey = [&notes] (const KeyboardScaleComponent::Key& key) { notes.push_back (key.note); };

    for (const auto note : { 57, 60, 69 })
    {
        // Position 0 is the bottom and 1 the top, so the value is flipped before scaling by the
        // strip height.
        const auto y = (1.0f - scale.getPositionForFrequency (noteHz (note))) * 480.0f;
        // mouseMove is called directly with a synthesized event, without a window or peer.
        keyboard.mouseMove (makeMouseEvent (keyboard).withNewPosition (juce::Point<float> (10.0f, y)));
    }

    // Each move reports exactly one key, in the order of the moves.
    EXPECT_EQ (notes, (std::vector<int> { 57, 60, 69 }));
}

} // namespace mk::test
