/*
 * Tests the update change-log overlay: its colours derived from the panel colour, its layout at
 * one size, how it shows text, and what its two buttons do. The overlay's children are found by
 * type and button caption rather than through its interface. Most checks compare exact ARGB values
 * or pixels of a rendered image. The browser is replaced by a fake that records what would be
 * opened.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/UpdateChangeLogComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::DisplayTextComponent;
using sharedKit::UpdateChangeLogComponent;

namespace
{
// The overlay's parts, found as a person would: by what they show.
struct OverlayParts
{
    explicit OverlayParts (UpdateChangeLogComponent& overlay)
    {
        // Only direct children are searched. If there are two labels the later one wins, and any
        // text button not captioned "close" is taken as the download button.
        for (auto* child : overlay.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                title = label;
            else if (auto* display = dynamic_cast<DisplayTextComponent*> (child))
                text = display;
            else if (auto* button = dynamic_cast<juce::TextButton*> (child))
                (button->getButtonText() == "close" ? close : download) = button;
        }
    }

    juce::Label* title = nullptr;
    DisplayTextComponent* text = nullptr;
    juce::TextButton* close = nullptr;
    juce::TextButton* download = nullptr;
};

void expectColour (juce::Colour actual, juce::uint32 expected, const char* what)
{
    // Compares the full ARGB value and prints both colours in readable form on failure.
    EXPECT_EQ (actual.getARGB(), expected) << what << ": " << actual.toDisplayString (true) << " instead of "
                                           << juce::Colour (expected).toDisplayString (true);
}
} // namespace

TEST (UpdateChangeLogComponent, TextColoursContrastWithThePanel)
{
    struct Case
    {
        juce::uint32 panel;
        juce::uint32 text, outline, textBox, highlight;
    };

    const Case cases[] = {
        // White at 204, 128 and 26 of 255 over a dark panel; the text box 17 / 1.1 = 15.
        { 0xFF111111, 0xFFCFCFCF, 0xFF888888, 0xFF0F0F0F, 0xFF282828 },
        // Black over a light one; the text box 238 / 1.1 = 216.
        { 0xFFEEEEEE, 0xFF2F2F2F, 0xFF767676, 0xFFD8D8D8, 0xFFC1C1C1 },
    };

    ScopedFrameworkLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        // Labels each case's failures with its panel colour.
        SCOPED_TRACE (juce::Colour (c.panel).toDisplayString (false));
        UpdateChangeLogComponent overlay;
        overlay.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (c.panel));
        // The pixel checks below depend on this size: at 1000 by 600 the panel starts at x 150, so
        // x 150 falls on its outline and x 160 inside it.
        overlay.setSize (1000, 600);

        OverlayParts parts (overlay);
        ASSERT_NE (parts.text, nullptr);
        expectColour (parts.text->findColour (DisplayTextComponent::textColourId), c.text, "text");
        expectColour (parts.text->findColour (DisplayTextComponent::backgroundColourId), c.textBox, "text box");

        auto& editor = parts.text->getTextEditor();
        // The inner editor carries the same text and background colours as the display around it,
        // plus its own selection colour.
        expectColour (editor.findColour (juce::TextEditor::textColourId), c.text, "editor text");
        expectColour (editor.findColour (juce::TextEditor::backgroundColourId), c.textBox, "editor background");
        expectColour (editor.findColour (juce::TextEditor::highlightColourId), c.highlight, "selection");

        // Drawn: the veil, the panel's outline on its left edge, and the panel inside it.
        const auto image = renderComponent (overlay);
        // Outside the panel, pixel (10, 10) is the black veil at alpha 102.
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 102);
        EXPECT_EQ (image.getPixelAt (10, 10).getBrightness(), 0.0f);
        expectColour (image.getPixelAt (150, 300), c.outline, "outline");
        expectColour (image.getPixelAt (160, 300), c.panel, "panel");
    }
}

TEST (UpdateChangeLogComponent, FrameworkPaletteGivesTheDarkPanel)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    UpdateChangeLogComponent overlay;
    OverlayParts parts (overlay);
    ASSERT_NE (parts.text, nullptr);

    // With no colour set, the look-and-feel's palette gives the dark-panel case of the contrast
    // test.
    expectColour (overlay.findColour (UpdateChangeLogComponent::backgroundColourId), 0xFF111111, "panel");
    expectColour (parts.text->findColour (DisplayTextComponent::textColourId), 0xFFCFCFCF, "text");
    EXPECT_FALSE (overlay.isVisible()) << "the editor shows it when there is something to show";
}

TEST (UpdateChangeLogComponent, LayoutOfAThousandBySixHundredOverlay)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    UpdateChangeLogComponent overlay;
    overlay.setSize (1000, 600);
    OverlayParts parts (overlay);
    ASSERT_TRUE (parts.title != nullptr && parts.text != nullptr && parts.close != nullptr && parts.download != nullptr);

    // Panel 150, 90, 700 x 420; margin 33; inner area 183, 123, 634 x 354; rows 42 high, gaps 14.
    EXPECT_EQ (parts.title->getBounds(), juce::Rectangle<int> (183, 123, 634, 42));
    // The text box starts one row and one gap below the inner top, 123 + 42 + 14 = 179. It gets
    // what the title, the button row and two gaps leave: 354 - 42 - 14 - 14 - 42 = 242.
    EXPECT_EQ (parts.text->getBounds(), juce::Rectangle<int> (183, 179, 634, 242));

    const auto close = parts.close->getBounds();
    // The button row starts one gap below the text box, 179 + 242 + 14 = 435, so its bottom at 477
    // meets the bottom of the inner area.
    EXPECT_EQ (close.getY(), 435);
    EXPECT_EQ (close.getHeight(), 42);
    // Close is aligned with the inner area's right edge; its width is only required to be
    // positive.
    EXPECT_EQ (close.getRight(), 183 + 634);
    EXPECT_GT (close.getWidth(), 0);

    const auto download = parts.download->getBounds();
    EXPECT_EQ (download.getY(), 435);
    EXPECT_EQ (download.getHeight(), 42);
    EXPECT_EQ (download.getRight(), close.getX() - 42) << "a row height between the buttons";
    EXPECT_GE (download.getX(), 183);

    // The font height is half the 42-pixel row.
    EXPECT_FLOAT_EQ (parts.text->getTextEditor().getFont().getHeight(), 21.0f);
    // The editor sits one pixel inside the text box on every side: 634 - 2 = 632 by 242 - 2 = 240.
    EXPECT_EQ (parts.text->getTextEditor().getBounds(), juce::Rectangle<int> (1, 1, 632, 240));

    // The same size gives the same layout, whatever sizes came before.
    overlay.setSize (300, 200);
    overlay.setSize (1000, 600);
    EXPECT_EQ (parts.close->getBounds(), close);
    EXPECT_EQ (parts.download->getBounds(), download);
}

TEST (UpdateChangeLogComponent, ShowsTheChangeLogAsPlainReadOnlyText)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    UpdateChangeLogComponent overlay;
    OverlayParts parts (overlay);
    ASSERT_NE (parts.text, nullptr);

    const juce::String text ("<h1>1.3.0</h1>\n- <a href=\"x\">link</a> stays text");
    // Tags and a link are kept verbatim; the editor shows the text exactly as given.
    overlay.setText (text);

    auto& editor = parts.text->getTextEditor();
    EXPECT_EQ (editor.getText(), text);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isCaretVisible());
}

TEST (UpdateChangeLogComponent, DownloadOpensTheProductPageThenCallsBackWhileCloseOnlyCallsBack)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    FakeBrowserOpener browser;
    UpdateChangeLogComponent overlay;
    OverlayParts parts (overlay);
    ASSERT_TRUE (parts.close != nullptr && parts.download != nullptr);

    int downloads = 0, closes = 0;
    overlay.onDownload = [&] { ++downloads; };
    overlay.onClose = [&] { ++closes; };

    // Without an address the button only calls back.
    parts.download->triggerClick();
    // triggerClick delivers the click through the message loop, so the test pumps messages until
    // the callback count rises.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return downloads == 1; }, 2000));
    // No address is set, so nothing may be opened within 300 ms; an empty optional means nothing
    // was.
    EXPECT_FALSE (browser.waitForOpening (300).has_value());

    parts.close->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return closes == 1; }, 2000));
    overlay.setDownloadUrl ("https://www.morvek.com/product/pavo?from=update&v=1.3.0");
    // Close stays a plain callback even once a download address is set.
    parts.close->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return closes == 2; }, 2000));
    EXPECT_FALSE (browser.waitForOpening (300).has_value()) << "closing never opens the browser";
    EXPECT_EQ (downloads, 1);

    parts.download->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return downloads == 2; }, 2000));
    // Waits up to five seconds for the opening to be recorded.
    const auto opened = browser.waitForOpening (5000);
    ASSERT_TRUE (opened.has_value());
    EXPECT_EQ (*opened, juce::StringArray ({ "https://www.morvek.com/product/pavo?from=update&v=1.3.0" }))
        << "one argument, exactly the address";
    EXPECT_EQ (closes, 2);
}

} // namespace mk::test
