/*
 * Checks every icon in the icons table. Each path must be non-empty, use non-zero winding, keep
 * its design proportions and fill a moderate share of its box. Its embedded stream must equal
 * JUCE's own path serialisation followed by two zero bytes. A sheet of all icons is drawn, saved
 * as a screenshot and checked for fit and centring. Other tests check that bytes after the end
 * command are ignored and that tall icons sit centred in a wide button.
 */
#include "../editor/EditorTestSupport.h"

#include <pavo/ui/IconStreams.h>
#include <pavo/ui/Icons.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
struct IconCase
{
    const char* name;
    juce::Path (*create)();
    const pavo::IconStreams::Stream& stream;
    // Design size: the path's aspect ratio must match it within 1e-3, and coverage is measured at
    // twice this size.
    float designWidth, designHeight;
};

const IconCase icons[] = {
    { "presets", pavo::createPresetsIcon, pavo::IconStreams::presetsIcon, 28.0f, 20.0f },
    { "autoPause", pavo::createAutoPauseIcon, pavo::IconStreams::autoPauseIcon, 123.0f, 77.0f },
    { "ruler", pavo::createRulerIcon, pavo::IconStreams::rulerIcon, 480.0f, 880.0f },
    { "piano", pavo::createPianoIcon, pavo::IconStreams::pianoIcon, 480.0f, 880.0f },
    { "settingsPanel", pavo::createSettingsPanelIcon, pavo::IconStreams::settingsPanelIcon, 18.0f, 18.0f },
    { "freeze", pavo::createFreezeIcon, pavo::IconStreams::freezeIcon, 42.0f, 43.0f },
    { "export", pavo::createExportIcon, pavo::IconStreams::exportIcon, 75.0f, 75.0f },
    { "logo", pavo::createLogoIcon, pavo::IconStreams::logoIcon, 77.0f, 25.0f },
    { "standardView", pavo::createStandardViewIcon, pavo::IconStreams::standardViewIcon, 720.0f, 720.0f },
    { "fullView", pavo::createFullViewIcon, pavo::IconStreams::fullViewIcon, 720.0f, 720.0f },
};

juce::MemoryBlock writeStream (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    return out.getMemoryBlock();
}

/** Fraction of the area's pixels that the path covers, filled as a button would draw it. */
float coverage (const juce::Path& path, juce::Rectangle<float> area)
{
    // The image reaches the area's right and bottom edges, so an area starting at the origin fits
    // entirely; the final true clears it.
    juce::Image image (juce::Image::SingleChannel, (int) area.getRight(), (int) area.getBottom(), true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // The path is scaled to fit and centred with its proportions kept, the way a button draws
        // it.
        g.fillPath (path, path.getTransformToScaleToFit (area, true));
    }

    int covered = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            covered += image.getPixelAt (x, y).getAlpha() > 127 ? 1 : 0;

    // For presets at twice design size the denominator is 56 × 40 = 2240 pixels.
    return (float) covered / (area.getWidth() * area.getHeight());
}
} // namespace

TEST (Icons, EachLoadsWithItsProportionsAndFillsPartOfItsBounds)
{
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.name);
        const auto path = icon.create();
        const auto bounds = path.getBounds();

        ASSERT_FALSE (path.isEmpty());
        EXPECT_TRUE (path.isUsingNonZeroWinding());
        EXPECT_NEAR (bounds.getWidth() / bounds.getHeight(), icon.designWidth / icon.designHeight, 1.0e-3f);

        // A shape drawn in its box, neither a bare outline of it nor a filled block: holes and
        // overlaps wound the wrong way would show here.
        const auto filled = coverage (path, { 0.0f, 0.0f, icon.designWidth * 2.0f, icon.designHeight * 2.0f });
        EXPECT_GT (filled, 0.15f);
        EXPECT_LT (filled, 0.8f);

        // Stored as written: non-zero winding, a sub-path first, the end command and two zero bytes.
        const auto* bytes = icon.stream.data;
        EXPECT_EQ (bytes[0], 'n');
        EXPECT_EQ (bytes[1], 'm');
        // All but the last two bytes must equal a fresh serialisation, whose final byte is the end
        // command checked next.
        EXPECT_EQ (juce::MemoryBlock (bytes, icon.stream.size - 2), writeStream (path));
        EXPECT_EQ (bytes[icon.stream.size - 3], 'e');
        EXPECT_EQ (bytes[icon.stream.size - 2], 0);
        EXPECT_EQ (bytes[icon.stream.size - 1], 0);
    }
}

TEST (Icons, SheetShowsEachIconFittedAndCentredInItsCell)
{
    constexpr int cell = 160, margin = 20;
    const juce::Colour background (0xFF232323);
    // Ten icons in a 5 × 2 grid of 160-pixel cells.
    juce::Image sheet (juce::Image::RGB, cell * 5, cell * 2, true);

    // Cell i sits at column i % 5 and row i / 5: for i = 7, x is 320 and y is 160.
    const auto cellArea = [] (int i) { return juce::Rectangle<int> (i % 5 * cell, i / 5 * cell, cell, cell); };

    {
        juce::Graphics g (sheet);
        g.fillAll (background);
        g.setColour (juce::Colours::white);

        for (int i = 0; i < (int) std::size (icons); ++i)
        {
            const auto path = icons[i].create();
            // The 20-pixel margin leaves a 120-pixel square for each icon.
            g.fillPath (path, path.getTransformToScaleToFit (cellArea (i).reduced (margin).toFloat(), true));
        }
    }

    EXPECT_TRUE (saveScreenshot (sheet, "icons.png"));

    // Each icon fills its square to two opposite edges, its proportions kept, in the middle.
    for (int i = 0; i < (int) std::size (icons); ++i)
    {
        const auto square = cellArea (i).reduced (margin);
        const auto ink = findInk (sheet, cellArea (i), background);

        // The ink may spill one pixel past the square, its longer side must reach at least 118,
        // and its centre must lie within 2 pixels of the square's centre.
        EXPECT_TRUE (square.expanded (1).contains (ink)) << icons[i].name << ": " << ink.toString();
        EXPECT_GE (juce::jmax (ink.getWidth(), ink.getHeight()), square.getWidth() - 2) << icons[i].name << ": " << ink.toString();
        EXPECT_LE (ink.getCentre().getDistanceFrom (square.getCentre()), 2) << icons[i].name << ": " << ink.toString();
    }
}

TEST (Icons, BytesAfterTheEndCommandChangeNothing)
{
    for (const auto& icon : icons)
    {
        juce::MemoryBlock withTail (icon.stream.data, icon.stream.size);
        // Extra command bytes appended after the stream's end command, which loading must ignore.
        const char tail[] = "l\x00\x00\x80\x3f\x00\x00\x80\x3f" "c" "m";
        withTail.append (tail, sizeof (tail));

        juce::Path loaded;
        // false makes the stream read withTail's memory directly, and withTail outlives it.
        juce::MemoryInputStream in (withTail, false);
        loaded.loadPathFromStream (in);

        EXPECT_TRUE (loaded == icon.create()) << icon.name;
    }
}

TEST (Icons, TallIconsSitCentredInAWideButton)
{
    // The ruler and the piano in a button wider than tall: full height, empty space on both sides.
    const juce::Rectangle<float> button (0.0f, 0.0f, 100.0f, 40.0f);

    for (const auto& path : { pavo::createRulerIcon(), pavo::createPianoIcon() })
    {
        const auto placed = path.getBounds().transformedBy (path.getTransformToScaleToFit (button, true));

        EXPECT_NEAR (placed.getHeight(), 40.0f, 1.0e-3f);
        // 40 × 480 / 880 ≈ 21.82 pixels wide, with about 39 pixels empty on each side of the
        // centre at x 50.
        EXPECT_NEAR (placed.getWidth(), 40.0f * 480.0f / 880.0f, 1.0e-3f);
        EXPECT_NEAR (placed.getCentreX(), 50.0f, 1.0e-3f);
    }
}

} // namespace mk::test
