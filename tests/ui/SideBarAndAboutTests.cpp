/*
 * Tests the side bar and the about panel, each built on a processor harness. SideBarFixture
 * prepares a stereo processor at 48 kHz with 256-sample blocks and marks the display active. Its
 * tests size the side bar, press buttons or set parameters, then check bounds, toggle states,
 * tooltips, visibility and opacity. Parameter changes reach the UI through messages, so several
 * checks pump messages until the UI follows. AboutFixture gives the about panel a look and feel
 * and shows it. Its tests check the label texts, the layout at a reference size and at very low
 * heights, click handling with a fake browser opener, and a rendered screenshot.
 */
#include "UiTestSupport.h"

#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"

#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/AboutComponent.h>
#include <pavo/ui/PluginLookAndFeel.h>
#include <pavo/ui/SideBarComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::AboutComponent;
using pavo::SideBarComponent;
namespace IDs = pavo::ParameterIDs;

namespace
{
using Mods = juce::ModifierKeys;
using Rect = juce::Rectangle<int>;


struct SideBarFixture : public ::testing::Test
{
    SideBarFixture()
    {
        harness.prepare (juce::AudioChannelSet::stereo(), 48000.0, 256);
        // As while a view shows: only then does the processor analyse and follow the transport.
        harness->setDisplayInactive (false);
    }

    // Returns the parameter in its own units rather than normalised. getValue is 0..1 and
    // convertFrom0to1 maps it back, so freeze reads 1.0 once it is on.
    float get (const juce::ParameterID& id)
    {
        auto* parameter = harness->parameters.getParameter (id.getParamID());
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** Runs one block with the transport playing or stopped, which sets the auto-freeze flag. */
    void runBlock (bool playing)
    {
        harness.setTransport (playing);
        // Matches the stereo layout and 256-sample block given to prepare. Silence is enough,
        // because the block is run only for the transport state it records.
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        harness.process (buffer);
    }

    ProductProcessorHarness harness;
    // Declared after the harness, so it is built on an existing processor and destroyed before it.
    SideBarComponent sideBar { *harness };
};
} // namespace

//==============================================================================
TEST_F (SideBarFixture, LayoutAtTheReferenceAndASmallSize)
{
    struct Case
    {
        int width, height;
        Rect settings, freeze, exportButton, about;
    };

    // 90 × 1000: base 60, inset 15, margin 8; the export inset 16.5 goes to the even 16.
    // 45 × 500: base 30, inset 7, margin 4; export inset round (7.7) = 8.
    // 10 × 5: the cells no longer fit; nothing gets a negative size.
    const Case cases[] = {
        { 90, 1000, { 15, 23, 60, 60 }, { 15, 102, 60, 60 }, { 16, 182, 58, 58 }, { 15, 797, 60, 180 } },
        { 45, 500, { 7, 11, 31, 31 }, { 7, 51, 31, 31 }, { 8, 91, 29, 29 }, { 7, 399, 31, 90 } },
        { 10, 5, { 0, 1, 10, 3 }, { 0, 3, 10, 0 }, { 0, 2, 10, 0 }, { 1, 4, 8, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // setSize lays the children out at once, so their bounds can be read straight after.
        sideBar.setSize (c.width, c.height);

        EXPECT_EQ (sideBar.getSettingsButton().getBounds(), c.settings);
        EXPECT_EQ (sideBar.getFreezeControl().getBounds(), c.freeze);
        EXPECT_EQ (sideBar.getExportButton().getBounds(), c.exportButton);
        EXPECT_EQ (sideBar.getAboutButton().getBounds(), c.about);
    }

    // The wordmark's block ends 15 pixels (the gap) plus 8 (the margin) above the bottom.
    sideBar.setSize (90, 1000);
    EXPECT_EQ (sideBar.getAboutButton().getBottom(), 1000 - 15 - 8);
}

TEST_F (SideBarFixture, ButtonsRunTheirReactions)
{
    sideBar.setSize (90, 1000);
    // Records each state the settings callback reports, in order.
    std::vector<bool> settingsStates;
    auto exports = 0, abouts = 0;

    // Reactions left unset do nothing.
    press (sideBar.getSettingsButton());
    // A second press turns the toggle off again, so the checks below start from the off state.
    press (sideBar.getSettingsButton());
    press (sideBar.getAboutButton());

    sideBar.onSettingsToggled = [&] (bool on) { settingsStates.push_back (on); };
    sideBar.onExportClicked = [&] { ++exports; };
    sideBar.onAboutClicked = [&] { ++abouts; };

    // The settings icon shrinks while the panel is open: indent round (0.11 × 60) = 7.
    auto& settings = sideBar.getSettingsButton();
    // Off to on: the callback gets true, and the indent grows to the 7 worked out above.
    press (settings);
    EXPECT_TRUE (settings.getToggleState());
    EXPECT_EQ (settings.getEdgeIndent(), 7);

    press (settings);
    EXPECT_FALSE (settings.getToggleState());
    EXPECT_EQ (settings.getEdgeIndent(), 3);
    EXPECT_EQ (settingsStates, (std::vector<bool> { true, false }));

    press (sideBar.getAboutButton());
    EXPECT_EQ (abouts, 1);

    // The export button shows once the display is frozen; it fires on release, like a plain button.
    harness.setParameter (IDs::freeze, 1.0f);
    // Called directly rather than waiting for the timed refresh, so the button's visibility can be
    // asserted at once.
    sideBar.refreshState();
    ASSERT_TRUE (sideBar.getExportButton().isVisible());
    // triggerClick delivers the click asynchronously, so the test pumps messages until the counter
    // moves.
    sideBar.getExportButton().triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return exports == 1; }, 1000));
    // Unfreezing restores the state the freeze checks below expect.
    harness.setParameter (IDs::freeze, 0.0f);

    // The host keeps the right button of the freeze toggle.
    auto& freeze = sideBar.getFreezeControl().getButton();
    // A right press must change neither the parameter nor the toggle.
    press (freeze, Mods (Mods::rightButtonModifier));
    EXPECT_EQ (get (IDs::freeze), 0.0f);
    EXPECT_FALSE (freeze.getToggleState());
}

TEST_F (SideBarFixture, FreezeToggleAndHostStayInStep)
{
    auto& freeze = sideBar.getFreezeControl().getButton();
    // The tooltip names what a press will do, so it flips to "Unfreeze" once frozen.
    EXPECT_EQ (freeze.getTooltip(), "Freeze");

    press (freeze);
    EXPECT_EQ (get (IDs::freeze), 1.0f);
    EXPECT_EQ (freeze.getTooltip(), "Unfreeze");

    harness.setParameter (IDs::freeze, 0.0f);
    // The host's change reaches the button through the message thread, so the test waits until the
    // toggle follows.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! freeze.getToggleState(); }, 1000));
    EXPECT_EQ (freeze.getTooltip(), "Freeze");
}

TEST_F (SideBarFixture, ExportShowsWhileFrozenAndFreezeDimsUnderAutoFreezeAlone)
{
    struct Case
    {
        const char* what;
        bool freeze, autoFreeze, playing;
        bool exportVisible;
        float freezeAlpha;
    };

    // Only auto-freeze alone, with the transport stopped, dims the freeze control to 0.7. An
    // explicit freeze keeps full opacity, even when auto-freeze also applies.
    const Case cases[] = {
        { "running", false, false, true, false, 1.0f },
        { "frozen", true, false, true, true, 1.0f },
        { "auto-freeze on, transport playing", false, true, true, false, 1.0f },
        { "auto-frozen by the stopped transport", false, true, false, true, 0.7f },
        { "frozen and auto-frozen", true, true, false, true, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both parameters are set before the block runs, so the block sees them together.
        harness.setParameter (IDs::freeze, c.freeze ? 1.0f : 0.0f);
        harness.setParameter (IDs::autoFreeze, c.autoFreeze ? 1.0f : 0.0f);
        runBlock (c.playing);

        // The 40 ms refresh picks the state up by itself.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return sideBar.getExportButton().isVisible() == c.exportVisible; }, 1000));
        // A component keeps its opacity in 8 bits.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (sideBar.getFreezeControl().getAlpha() - c.freezeAlpha) <= 0.5f / 255.0f; }, 1000))
            << sideBar.getFreezeControl().getAlpha();
    }
}

TEST_F (SideBarFixture, PaintsItsBackgroundAndRightEdge)
{
    pavo::PluginLookAndFeel lookAndFeel;
    sideBar.setLookAndFeel (&lookAndFeel);
    sideBar.setSize (90, 1000);

    const auto image = renderComponent (sideBar);
    // At width 90, x = 89 is the last column, the right edge. x = 1 and x = 88 are inside and show
    // the background.
    EXPECT_EQ (image.getPixelAt (1, 500), juce::Colour (0xFF232323));
    EXPECT_EQ (image.getPixelAt (89, 500), juce::Colour (0xFF1A1A1A));
    EXPECT_EQ (image.getPixelAt (88, 500), juce::Colour (0xFF232323));
    EXPECT_TRUE (saveScreenshot (image, "side-bar.png"));

    // Detaches the local look and feel before it is destroyed at the end of the test.
    sideBar.setLookAndFeel (nullptr);
}

//==============================================================================
namespace
{
struct AboutFixture : public ::testing::Test
{
    AboutFixture()
    {
        about.setLookAndFeel (&lookAndFeel);
        about.setVisible (true);
    }

    // Runs before the members are destroyed, so the panel drops its pointer while lookAndFeel
    // still exists.
    ~AboutFixture() override { about.setLookAndFeel (nullptr); }

    ProductProcessorHarness harness;
    pavo::PluginLookAndFeel lookAndFeel;
    AboutComponent about { *harness };
};
} // namespace

TEST_F (AboutFixture, ShowsTheProductTheVersionAndTheMakersAddress)
{
    EXPECT_EQ (about.getNameLabel().getText(), "PAVO");
    EXPECT_EQ (about.getAboutLabel().getText(), harness->getAboutText());
    EXPECT_TRUE (about.getCreditsLabel().getText().startsWith ("Design / DSP / GUI\n"));
    // The link shows only the home page's domain, so it has no path and no slash.
    EXPECT_EQ (about.getLinkLabel().getText(), AboutComponent::getHomePage().getDomain());
    EXPECT_FALSE (about.getLinkLabel().getText().contains ("/"));
    EXPECT_TRUE (about.getMakerLabel().getText().startsWith (juce::String (harness->getReleaseYear())));
}

TEST_F (AboutFixture, LayoutAtTheReferenceAndALowPanel)
{
    // 1818 × 1000: margin 30, area 1758 × 940, units u 94, v 75, b 47. The lines overlap by
    // u / 3 = 31.
    about.setSize (1818, 1000);

    // Spacer and maker share the bottom row. 30 + 940 − 47 = 923, with height b = 47.
    EXPECT_EQ (about.getSpacerLabel().getBounds(), Rect (30, 923, 1758, 47));
    EXPECT_EQ (about.getMakerLabel().getBounds(), Rect (30, 923, 1758, 47));
    // The name starts one u and one b below the margin: 30 + 94 + 47 = 171. Its height is 3u =
    // 282.
    EXPECT_EQ (about.getNameLabel().getBounds(), Rect (30, 30 + 94 + 47, 1758, 282));
    // The name ends at 171 + 282 = 453, and the overlap of 31 moves this line up to 422. Its
    // height is v = 75.
    EXPECT_EQ (about.getAboutLabel().getBounds(), Rect (30, 422, 1758, 75));
    // This line starts at 422 + 75 − 31 = 466, with height 2v = 150. It ends at 616, where the
    // link starts.
    EXPECT_EQ (about.getCreditsLabel().getBounds(), Rect (30, 466, 1758, 150));

    // Only the link's text is clickable, centred in the area.
    const auto link = about.getLinkLabel().getBounds();
    EXPECT_EQ (link.getY(), 616);
    EXPECT_EQ (link.getHeight(), 75);
    EXPECT_GT (link.getWidth(), 0);
    EXPECT_LT (link.getWidth(), 1758);
    // The link's centre must sit within a pixel of the area's centre, 30 + 879.
    EXPECT_LE (std::abs ((link.getCentreX() - 30) - 1758 / 2), 1);

    // A very low panel gives empty labels, never negative ones.
    for (const auto height : { 30, 3, 0 })
    {
        // Height 30 is taken up by the margin alone, and 3 and 0 are smaller still. The layout
        // must clamp sizes rather than go negative.
        about.setSize (200, height);

        for (auto* label : { &about.getNameLabel(), &about.getAboutLabel(), &about.getCreditsLabel(),
                             static_cast<const juce::Label*> (&about.getLinkLabel()), &about.getSpacerLabel() })
        {
            EXPECT_GE (label->getWidth(), 0) << height;
            EXPECT_GE (label->getHeight(), 0) << height;
        }
    }
}

TEST_F (AboutFixture, AnyClickHidesThePanelAndTheLinkAlsoOpensTheHomePage)
{
    about.setSize (1818, 1000);

    {
        FakeBrowserOpener browser;

        // Clicks on the panel itself and on the maker line both hide the panel. Neither may open
        // the browser.
        for (auto* clicked : { static_cast<juce::Component*> (&about), static_cast<juce::Component*> (&about.getMakerLabel()) })
        {
            about.setVisible (true);
            about.mouseDown (makeMouseEvent (*clicked, Mods (Mods::leftButtonModifier)));
            EXPECT_FALSE (about.isVisible());
        }

        // A 300 ms wait with no opening shows that neither click asked for one.
        EXPECT_FALSE (browser.waitForOpening (300).has_value());
    }

    // The panel listens to the link's mouse, so the link's press arrives as the panel's mouseDown.
    FakeBrowserOpener browser;
    about.setVisible (true);
    about.mouseDown (makeMouseEvent (about.getLinkLabel(), Mods (Mods::leftButtonModifier)));
    EXPECT_FALSE (about.isVisible());

    // The longer wait allows for the browser opening asynchronously after the click.
    const auto opened = browser.waitForOpening (5000);
    ASSERT_TRUE (opened.has_value());
    EXPECT_EQ (opened->joinIntoString (" "), AboutComponent::getHomePage().toString (true));
}

TEST_F (AboutFixture, ScreenshotShowsEveryLineWhereTheLayoutPutsIt)
{
    // The editor gives the panel a parent of the reference size, with the look and feel to paint
    // it.
    SizedEditor editor (*harness, 1818, 1000);
    editor.setLookAndFeel (&lookAndFeel);
    editor.addAndMakeVisible (about);
    about.setBounds (editor.getLocalBounds());

    const auto image = renderComponent (about);
    EXPECT_TRUE (saveScreenshot (image, "about-panel.png"));
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xFF111111));

    // Every line centred, but the maker's in the bottom-left corner.
    const auto centred = juce::Justification (juce::Justification::centred);
    const std::pair<const juce::Label*, juce::Justification> lines[] = {
        { &about.getNameLabel(), centred },
        { &about.getAboutLabel(), centred },
        { &about.getCreditsLabel(), centred },
        { &about.getLinkLabel(), centred },
        { &about.getMakerLabel(), juce::Justification::bottomLeft },
    };

    // Each label's text must show inside its own bounds with the given justification.
    for (const auto& [label, justification] : lines)
        EXPECT_TRUE (showsTextAt (image, label->getBounds(), justification)) << label->getText();

    // The panel is a fixture member and outlives this local editor, so it is detached before the
    // editor is destroyed.
    editor.removeChildComponent (&about);
    editor.setLookAndFeel (nullptr);
}

} // namespace mk::test
