/*
 * Tests the framework's shared LookAndFeel by querying it directly and by rendering into ARGB
 * images and probing pixels. LookAndFeelTest keeps a ScopedFrameworkLookAndFeel alive for each
 * test and binds a reference to its lookAndFeel. Queries cover palette colours, embedded fonts,
 * label and button font sizes and border sizes. Draw calls such as drawFileBrowserRow,
 * drawScrollbar and drawFilledPathButton paint into fresh transparent images, checked with
 * anyPixelDiffers or single pixels. The last test checks that every holder shares one instance
 * installed as JUCE's default, and that the last release restores JUCE's own default.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/AnimatedComponent.h>
#include <sharedKit/editor/LookAndFeel.h>
#include <sharedKit/editor/TooltipDisplayComponent.h>
#include <sharedKit/processor/JuceCompat.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::LookAndFeel;

namespace
{
struct LookAndFeelTest : public ::testing::Test
{
    // Declared before lookAndFeel so the holder exists when the reference is bound to its member.
    ScopedFrameworkLookAndFeel holder;
    LookAndFeel& lookAndFeel = holder->lookAndFeel;
};

// Whether any pixel of the area differs from the given colour.
bool anyPixelDiffers (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Clipping lets callers pass areas that run past the image, as detailsArea does; an area
    // wholly outside yields false.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return true;

    return false;
}

juce::Path makeSquare()
{
    // A unit square: the button scales it to its path area, so the filled pixels show where, how
    // large and in what colour the path was drawn.
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    return square;
}
} // namespace

TEST_F (LookAndFeelTest, PaletteGivesTheFrameworkColoursById)
{
    // Each id is paired with its expected ARGB value. In the last entry, 0xD3 is 211 and 0xFF -
    // 0xD3 is 44; 44 × (1 - 1 / 1.4) ≈ 12.57, truncated to 12, and 211 + 12 = 223 = 0xDF.
    const std::pair<int, juce::uint32> palette[] = {
        { 0x00C89320, 0xFF111111 }, // change-log overlay background
        { 0x0CEF0210, 0xFFD3D3D3 }, // confirm dialog background
        { 0x0CEF14A0, 0xFF000000 }, // confirm dialog text
        { 0x0CBDEF31, 0xFF0C0C0C }, // change-log text box background
        { 0x0CBDEF32, 0xFFEEEEEE }, // change-log text
        { 0x0C32AADA, 0xFF111111 }, // status strip background
        { 0x0C32AADB, 0xFFAAAAAA }, // status strip text
        { 0x0C32AADC, 0xFFF2F2F2 }, // status strip bold text
        { 0x0C32AADD, 0xFFF08080 }, // status strip default text
        { 0x01004011, 0x00000000 }, // drawable button background
        { 0x01004012, 0x00000000 }, // drawable button background when on
        { 0x00C19910, 0xFF111111 }, // presets bar background
        { 0x01320100, 0xFF555555 }, // path button background, down
        { 0x01320101, 0xFF555555 }, // path button background
        { 0x01320102, 0xFF555555 }, // path button background, mouse over
        { 0x01320103, 0xFFFFFFFF }, // path when on
        { 0x01320104, 0xFFD3D3D3 }, // path
        { 0x01320105, 0xFFDFDFDF }, // path, mouse over: 0xD3 + (0xFF - 0xD3) * (1 - 1 / 1.4), truncated
    };

    for (const auto& [id, argb] : palette)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    // A default-constructed V4 supplies the reference colour for an id the palette does not set.
    const juce::LookAndFeel_V4 dark;
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), dark.findColour (juce::TextButton::buttonColourId))
        << "ids outside the palette keep the dark V4 scheme";
}

TEST_F (LookAndFeelTest, EmbeddedBarlowFacesAreLoadedAtJucesDefaultHeight)
{
    // A SharedResourcePointer gives the single MkFonts instance shared by every pointer alive at
    // the same time, which is what the typeface comparisons below depend on.
    const juce::SharedResourcePointer<LookAndFeel::MkFonts> fonts;

    struct Face
    {
        const juce::Font* font;
        const char* family;
        const char* style;
    };

    const Face faces[] = {
        { &fonts->regular, "Barlow", "Regular" },
        { &fonts->semiBold, "Barlow", "SemiBold" },
        { &fonts->bold, "Barlow", "Bold" },
        { &fonts->monoMedium, "Overpass Mono", "Medium" },
    };

    for (const auto& face : faces)
    {
        EXPECT_EQ (face.font->getTypefacePtr()->getName(), face.family);
        EXPECT_EQ (face.font->getTypefacePtr()->getStyle(), face.style);
        EXPECT_FLOAT_EQ (face.font->getHeight(), 14.0f);
    }
    // The look-and-feel's fonts must share the typefaces of the MkFonts instance, not merely match
    // them by name.
    EXPECT_EQ (lookAndFeel.getRegularFont().getTypefacePtr(), fonts->regular.getTypefacePtr());
    EXPECT_EQ (lookAndFeel.getSemiBoldFont().getTypefacePtr(), fonts->semiBold.getTypefacePtr());
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr(), fonts->regular.getTypefacePtr());
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
}

TEST_F (LookAndFeelTest, LabelFontFollowsScaleSliderStatusStripAndBoldRules)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> labelBounds;
        std::function<juce::Component*()> makeParent; // null: no parent
        juce::NamedValueSet properties;
        float expectedHeight;
    };

    // Returns a factory rather than a slider, so each case builds its own fresh parent.
    const auto slider = [] (juce::Slider::SliderStyle style) { return [style] { return new juce::Slider (style, juce::Slider::NoTextBox); }; };
    const auto props = [] (std::initializer_list<juce::NamedValueSet::NamedValue> values) { return juce::NamedValueSet (values); };

    // Worked heights from the cases. fontScale multiplies the label height: 0.5 × 40 = 20 and 0.25
    // × 40 = 10. A vertical slider uses 0.6 × height (0.6 × 50 = 30), or 0.6 × width when
    // "vertical" is set (0.6 × 70 = 42). Horizontal and rotary sliders use 0.9 × 20 = 18, the
    // status strip 0.6 × 30 = 18, and anything else 0.8 × 30 = 24.
    const Case cases[] = {
        { "fontScale wins everywhere", { 0, 0, 80, 40 }, slider (juce::Slider::LinearVertical), props ({ { "fontScale", 0.5 } }), 20.0f },
        { "fontScale as text", { 0, 0, 80, 40 }, nullptr, props ({ { "fontScale", "0.25" } }), 10.0f },
        { "vertical slider box", { 0, 0, 70, 50 }, slider (juce::Slider::LinearVertical), {}, 30.0f },
        { "vertical slider box measured across", { 0, 0, 70, 50 }, slider (juce::Slider::LinearVertical), props ({ { "vertical", true } }), 42.0f },
        { "two-value vertical slider", { 0, 0, 70, 50 }, slider (juce::Slider::TwoValueVertical), {}, 30.0f },
        { "horizontal slider box", { 0, 0, 70, 20 }, slider (juce::Slider::LinearHorizontal), {}, 18.0f },
        { "rotary slider box", { 0, 0, 70, 20 }, slider (juce::Slider::Rotary), {}, 18.0f },
        { "status strip", { 0, 0, 200, 30 }, [] { return new sharedKit::TooltipDisplayComponent ([] { return true; }); }, {}, 18.0f },
        { "anywhere else", { 0, 0, 200, 30 }, [] { return new juce::Component(); }, {}, 24.0f },
        { "no parent", { 0, 0, 200, 30 }, nullptr, {}, 24.0f },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Component> parent (c.makeParent ? c.makeParent() : nullptr);
        juce::Component middle;
        juce::Label label;
        label.setBounds (c.labelBounds);
        // Replaces the label's whole property set with the case's set, which may be empty.
        label.getProperties() = c.properties;

        // The slider rule looks at every ancestor, not only the parent.
        if (parent != nullptr)
        {
            parent->addAndMakeVisible (middle);
            middle.addAndMakeVisible (label);
        }

        EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), c.expectedHeight) << c.what;
        EXPECT_EQ (lookAndFeel.getLabelFont (label).getTypefacePtr(), lookAndFeel.getRegularFont().getTypefacePtr()) << c.what;
    }

    juce::Label boldLabel;
    boldLabel.setBounds (0, 0, 100, 30);
    boldLabel.getProperties().set ("bold", true);
    EXPECT_EQ (lookAndFeel.getLabelFont (boldLabel).getTypefacePtr(), lookAndFeel.getSemiBoldFont().getTypefacePtr());
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (boldLabel).getHeight(), 24.0f);
}

TEST_F (LookAndFeelTest, LabelHasNoBorderAndDrawsDisabledTextAndOutlineAtFortyPercent)
{
    juce::Label label ({}, "Wg");
    label.setBounds (0, 0, 60, 30);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);

    // An empty border, so text is laid out against the label's own edges.
    EXPECT_EQ (lookAndFeel.getLabelBorderSize (label), juce::BorderSize<int>());

    // Skips a two-pixel margin so the red outline does not count and only the text's alpha is
    // measured.
    const auto maxTextAlpha = [] (const juce::Image& image)
    {
        juce::uint8 alpha = 0;

        for (int y = 2; y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                alpha = juce::jmax (alpha, image.getPixelAt (x, y).getAlpha());

        return alpha;
    };

    const auto enabled = renderComponent (label);
    // Pixel (0, 0) lies on the outline: fully opaque when enabled, about 0.4 × 255 ≈ 102 when
    // disabled, the same factor as the text.
    EXPECT_EQ (enabled.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (maxTextAlpha (enabled), 255);

    label.setEnabled (false);
    const auto disabled = renderComponent (label);
    EXPECT_NEAR (disabled.getPixelAt (0, 0).getAlpha(), 0.4 * 255, 1.0);
    EXPECT_NEAR (maxTextAlpha (disabled), 0.4 * 255, 1.0);
}

// If the text fits at the maximum of 30 (width rounded up), the answer is 30; otherwise the result
// fits within half a pixel and two pixels more no longer fit.
TEST_F (LookAndFeelTest, FontHeightToFitWidthIsTheLargestHeightThatFits)
{
    const auto font = lookAndFeel.getRegularFont();
    const juce::String texts[] = { "Save", "Save preset as", "A much longer caption than any button can hold" };

    for (const auto& text : texts)
    {
        for (const auto available : { 40, 100, 250 })
        {
            const auto height = LookAndFeel::getFontHeightToFitWidth (font, available, 30, text);
            const auto widthAt = [&] (int h) { return sharedKit::getStringWidth (font.withHeight ((float) h), text); };

            if (std::ceil (widthAt (30)) <= (float) available)
            {
                EXPECT_EQ (height, 30) << text << " in " << available;
                continue;
            }

            // Widths grow in proportion to the height.
            EXPECT_LE (widthAt (height), (float) available + 0.5f) << text << " in " << available;
            EXPECT_GT (widthAt (height + 2), (float) available) << text << " in " << available;
        }
    }

    // Empty text takes no width, so even a 10-pixel space returns the maximum.
    EXPECT_EQ (LookAndFeel::getFontHeightToFitWidth (font, 10, 30, {}), 30);
    EXPECT_EQ (LookAndFeel::getFontHeightToFitWidth (font.withHorizontalScale (0.5f), 100, 30, texts[2]),
               LookAndFeel::getFontHeightToFitWidth (font, 100, 30, texts[2]))
        << "the font's own horizontal scale is ignored";
}

TEST_F (LookAndFeelTest, TextButtonFontIsTheFittedHeightLimitedToSeventyPercent)
{
    juce::TextButton button;

    for (const auto& text : { juce::String ("OK"), juce::String ("A very long button caption") })
    {
        button.setButtonText (text);
        button.setSize (100, 30);
        const auto fitted = LookAndFeel::getFontHeightToFitWidth (lookAndFeel.getRegularFont(), 100, 30, text);
        const auto font = lookAndFeel.getTextButtonFont (button, 30);

        // 21 is 70 % of the 30-pixel button height. "OK" fits at 30, giving min(27, 21) = 21; a
        // long caption fits lower, so 0.9 × fitted wins.
        EXPECT_FLOAT_EQ (font.getHeight(), juce::jmin ((float) fitted * 0.9f, 21.0f)) << text;
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Barlow");
    }
}

TEST_F (LookAndFeelTest, CaretIsOnePixelWide)
{
    juce::TextEditor owner;
    // The caller owns the returned caret, hence the unique_ptr.
    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&owner));
    ASSERT_NE (dynamic_cast<LookAndFeel::MyCaretComponent*> (caret.get()), nullptr);

    // The caret keeps the requested position and height but is forced to one pixel wide.
    caret->setCaretPosition ({ 10, 5, 8, 20 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (10, 5, 1, 20));
}

TEST_F (LookAndFeelTest, FileRowsShowSizeAndDateOnlyWhenWiderThan450)
{
    juce::TimeSliceThread thread ("file list");
    // The thread and contents list exist only so a FileListComponent can be built to supply the
    // row colours; drawFileBrowserRow is given the name, size and date directly.
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::white);

    constexpr int rowHeight = 20;
    const auto drawRow = [&] (int width, bool isDirectory)
    {
        juce::Image image (juce::Image::ARGB, width, rowHeight, true);
        juce::Graphics g (image);
        lookAndFeel.drawFileBrowserRow (g, width, rowHeight, {}, "a.txt", nullptr, "12 KB", "1 Jan 2024",
                                        isDirectory, false, 0, list);
        return image;
    };

    // Both columns lie right of 70 % of the row.
    const auto detailsArea = [] (int width) { return juce::Rectangle<int> (juce::roundToInt (0.7 * width), 0, width, rowHeight); };

    EXPECT_FALSE (anyPixelDiffers (drawRow (400, false), detailsArea (400), juce::Colours::black));
    EXPECT_FALSE (anyPixelDiffers (drawRow (450, false), detailsArea (450), juce::Colours::black));
    EXPECT_TRUE (anyPixelDiffers (drawRow (451, false), detailsArea (451), juce::Colours::black));
    // At 451, wide enough for details, a directory row still leaves the details area blank.
    EXPECT_FALSE (anyPixelDiffers (drawRow (451, true), detailsArea (451), juce::Colours::black)) << "folders have no size";

    // Without an icon the name starts at half the row height.
    EXPECT_FALSE (anyPixelDiffers (drawRow (400, false), { 0, 0, rowHeight / 2, rowHeight }, juce::Colours::black));
    EXPECT_TRUE (anyPixelDiffers (drawRow (400, false), { rowHeight / 2, 0, rowHeight, rowHeight }, juce::Colours::black));
}

TEST_F (LookAndFeelTest, ScrollBarDrawsOnlyARoundedThumbAndNothingWhenItCannotScroll)
{
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 12, 200);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
    bar.setRangeLimits (0.0, 100.0);

    const auto draw = [&] (bool mouseOver)
    {
        juce::Image image (juce::Image::ARGB, 12, 200, true);
        juce::Graphics g (image);
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 12, 200, true, 50, 100, mouseOver, false);
        return image;
    };

    // The visible range equals the full range, so the bar cannot scroll and draws nothing, even
    // though thumb arguments are passed.
    bar.setCurrentRange (0.0, 100.0);
    EXPECT_FALSE (anyPixelDiffers (draw (false), { 0, 0, 12, 200 }, juce::Colours::transparentBlack));

    bar.setCurrentRange (25.0, 50.0);
    const auto image = draw (false);
    // The drawScrollbar arguments place the thumb from y 50 to 150, so (6, 100) is its middle and
    // rows 0 to 49 must stay empty.
    EXPECT_EQ (image.getPixelAt (6, 100), juce::Colours::white);
    EXPECT_FALSE (anyPixelDiffers (image, { 0, 0, 12, 50 }, juce::Colours::transparentBlack)) << "no track above the thumb";
    EXPECT_EQ (image.getPixelAt (0, 100).getAlpha(), 0) << "the thumb keeps a pixel free at its side";
    EXPECT_LT (image.getPixelAt (1, 51).getAlpha(), 255) << "its corners are rounded";

    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF808080));
    // Hovering brightens the thumb colour by 0.25.
    EXPECT_EQ (draw (true).getPixelAt (6, 100), juce::Colour (0xFF808080).brighter (0.25f));
}

TEST_F (LookAndFeelTest, TreeTriangleContrastsWithTheBackground)
{
    const auto draw = [&] (juce::Colour background, bool isOpen, bool mouseOver)
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        lookAndFeel.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 30.0f, 30.0f }, background, isOpen, mouseOver);
        return image;
    };

    // Drawn in the middle third of the area's height, from 2 pixels in.
    // A closed triangle is half as wide as it is high, centred in the area's width.
    const auto dark = draw (juce::Colours::black, false, false);
    // On black the triangle is white at 30 % alpha. Closed, it spans about 15 pixels centred in 30
    // (x 7.5 to 22.5), so x 4 is empty, and the top nine rows are empty too.
    EXPECT_GE (dark.getPixelAt (15, 15).getRed(), 250);
    EXPECT_NEAR (dark.getPixelAt (15, 15).getAlpha(), 0.3 * 255, 1.0);
    EXPECT_EQ (dark.getPixelAt (4, 15).getAlpha(), 0);
    EXPECT_FALSE (anyPixelDiffers (dark, { 0, 0, 30, 9 }, juce::Colours::transparentBlack));

    const auto light = draw (juce::Colours::white, true, true);
    // On white, open and hovered, the triangle is black at 50 % alpha.
    EXPECT_EQ (light.getPixelAt (10, 11).getRed(), 0);
    EXPECT_NEAR (light.getPixelAt (10, 11).getAlpha(), 0.5 * 255, 1.0);
}

TEST_F (LookAndFeelTest, PathButtonGrowsWithHoverAndTakesTheColourOfItsState)
{
    sharedKit::FilledPathButton button;
    button.setSize (40, 40);
    button.setPaths (makeSquare(), makeSquare(), makeSquare());

    const auto paint = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        lookAndFeel.drawFilledPathButton (g, button, highlighted, down, {});
        return image;
    };

    // The path area is the button less 3 pixels each side (34 pixels); at rest it is drawn at 90 %.
    const auto resting = paint (false, false);
    // 90 % of 34 is 30.6 pixels centred in the button, so the square starts near x 4.7 and x 3
    // stays empty; the resting colour is palette entry 0x01320104.
    EXPECT_EQ (resting.getPixelAt (20, 20), juce::Colour (0xFFD3D3D3));
    EXPECT_EQ (resting.getPixelAt (3, 20).getAlpha(), 0);

    const auto highlighted = paint (true, false);
    // Hovering draws the full 34 pixels from x 3 in the hover colour, palette entry 0x01320105.
    EXPECT_EQ (highlighted.getPixelAt (20, 20), juce::Colour (0xFFDFDFDF));
    EXPECT_EQ (highlighted.getPixelAt (3, 20), juce::Colour (0xFFDFDFDF));

    button.setToggleState (true, juce::dontSendNotification);
    // A toggled-on button uses the white "on" colour, palette entry 0x01320103.
    EXPECT_EQ (paint (false, false).getPixelAt (20, 20), juce::Colours::white);

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paint (false, true).getPixelAt (20, 20), juce::Colours::white) << "a click button is on while held";
    button.setTriggeredOnMouseDown (true);
    EXPECT_EQ (paint (false, true).getPixelAt (20, 20), juce::Colour (0xFFD3D3D3)) << "a mouse-down button follows its toggle state only";

    button.setEnabled (false);
    const auto disabled = paint (true, false).getPixelAt (20, 20);
    // Disabled halves the alpha and keeps the resting grey even though highlighted is passed as
    // true.
    EXPECT_NEAR (disabled.getAlpha(), 0.5 * 255, 1.0);
    EXPECT_NEAR (disabled.getRed(), 0xD3, 2) << "a disabled button is never highlighted";
}

TEST_F (LookAndFeelTest, PathButtonHoverFollowsItsAnimator)
{
    sharedKit::AnimatedComponent<sharedKit::FilledPathButton> button;
    button.setSize (40, 40);
    button.setPaths (makeSquare(), makeSquare(), makeSquare());
    button.attachAnimator (120);
    // One timer tick after the mouse enters, the drawn colour is a third of the way from resting
    // to hover.
    button.mouseAnimator.mouseEnter (makeMouseEvent (button));
    button.mouseAnimator.timerCallback();

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    lookAndFeel.drawFilledPathButton (g, button, true, false, {});

    const auto expected = juce::Colour (0xFFD3D3D3).interpolatedWith (juce::Colour (0xFFDFDFDF), 1.0f / 3.0f);
    EXPECT_EQ (image.getPixelAt (20, 20), expected);
}

TEST_F (LookAndFeelTest, PathButtonPaintsNothingUnderAnotherLookAndFeel)
{
    juce::LookAndFeel_V4 other;
    sharedKit::FilledPathButton button;
    // drawFilledPathButton is never reached under a plain V4, so the button paints nothing.
    button.setLookAndFeel (&other);
    button.setBounds (0, 0, 40, 40);
    button.setPaths (makeSquare(), makeSquare(), makeSquare());

    EXPECT_FALSE (anyPixelDiffers (renderComponent (button), { 0, 0, 40, 40 }, juce::Colours::transparentBlack));
    // Detaches the local look-and-feel so the button no longer refers to it.
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ConfirmDialogButtonsAreCentredUnderTheMessage)
{
    sharedKit::ConfirmDialogComponent dialog ("Overwrite the preset?", "Cancel", "Overwrite");
    dialog.setSize (500, 200);

    auto* message = dynamic_cast<juce::Label*> (dialog.getChildComponent (0));
    auto* first = dynamic_cast<juce::TextButton*> (dialog.getChildComponent (1));
    auto* second = dynamic_cast<juce::TextButton*> (dialog.getChildComponent (2));
    ASSERT_TRUE (message != nullptr && first != nullptr && second != nullptr);

    // margin 10, inner 480 x 190, button height 50, gap 32.
    EXPECT_EQ (message->getBounds(), juce::Rectangle<int> (10, 10, 480, 63));
    EXPECT_FLOAT_EQ (message->getFont().getHeight(), 37.5f);
    EXPECT_EQ (first->getHeight(), 50);
    EXPECT_EQ (first->getY(), 2 * 63 - 25);
    EXPECT_EQ (second->getY(), first->getY());
    EXPECT_EQ (second->getX(), first->getRight() + 32);
    EXPECT_NEAR ((first->getX() + second->getRight()) / 2.0, 240.0, 1.0);

    std::vector<bool> answers;
    // The first button reports false and the second true; the wait allows for results delivered
    // through the message loop.
    dialog.onResult = [&] (bool answer) { answers.push_back (answer); };
    first->triggerClick();
    second->triggerClick();
    pumpMessagesUntil ([&] { return answers.size() == 2; }, 1000);
    EXPECT_EQ (answers, (std::vector<bool> { false, true }));

    // Opacity follows the background colour: a half-transparent background makes the dialog
    // non-opaque.
    EXPECT_TRUE (dialog.isOpaque());
    dialog.setColour (sharedKit::ConfirmDialogComponent::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
    EXPECT_FALSE (dialog.isOpaque());
}

TEST (FrameworkLookAndFeel, EditorsShareOneLookAndFeelAndOneSetOfFonts)
{
    // The first holder installs the shared instance as JUCE's default; a second holder must get
    // the same object.
    auto first = std::make_unique<ScopedFrameworkLookAndFeel>();
    auto* shared = &(*first)->lookAndFeel;
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    {
        const ScopedFrameworkLookAndFeel second;
        EXPECT_EQ (&second->lookAndFeel, shared);

        first.reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared) << "closing the first editor keeps it";

        const LookAndFeel another;
        EXPECT_EQ (another.getRegularFont().getTypefacePtr(), shared->getRegularFont().getTypefacePtr()) << "one set of fonts";
    }

    // Once the last holder is gone, the default is no longer a framework LookAndFeel.
    EXPECT_EQ (dynamic_cast<LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the last release hands the default back to JUCE";
}

} // namespace mk::test
