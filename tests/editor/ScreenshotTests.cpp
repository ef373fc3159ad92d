/*
 * Shows a panel of framework controls under the framework look-and-feel in a desktop window, saves
 * a snapshot, and checks from its pixels that the captions use the embedded fonts. For each
 * caption it measures the horizontal extent of non-background pixels. It compares that with the
 * glyph width the embedded face gives at the same height, after making sure the system sans-serif
 * face would differ by more than the tolerance.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/AnimatedComponent.h>
#include <sharedKit/editor/LookAndFeel.h>
#include <sharedKit/editor/TooltipDisplayComponent.h>

#include <PavoBinaryData.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
// Used by the panel's paint, the labels' backgrounds and findInk, so ink means any pixel that
// differs from it.
const juce::Colour panelColour (0xFF202020);

juce::Path makePlayShape()
{
    juce::Path path;
    // A triangle in the unit square with its tip at the right, mid-height.
    path.addTriangle (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);
    return path;
}

/** A small panel of the framework's controls, as an editor would show them. */
struct ControlsPanel : public juce::Component
{
    ControlsPanel()
    {
        for (auto* label : { &caption, &boldCaption })
        {
            label->setColour (juce::Label::backgroundColourId, panelColour);
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
            addAndMakeVisible (*label);
        }

        // This property selects the semi-bold face, which is the face the test compares this
        // caption against.
        boldCaption.getProperties().set ("bold", true);
        play.setPaths (makePlayShape(), makePlayShape(), makePlayShape());
        playOn.setPaths (makePlayShape(), makePlayShape(), makePlayShape());
        // The second play button is shown toggled on, beside the plain one.
        playOn.setToggleState (true, juce::dontSendNotification);
        scrollBar.setRangeLimits (0.0, 100.0);
        scrollBar.setCurrentRange (20.0, 40.0);
        status.defaultText = "Status strip: default text";
        // Refreshes the strip after its default text has changed.
        status.updateText();

        for (juce::Component* child : { (juce::Component*) &save, (juce::Component*) &play, (juce::Component*) &playOn,
                                        (juce::Component*) &scrollBar, (juce::Component*) &dialog, (juce::Component*) &status })
            addAndMakeVisible (child);

        // Setting the size triggers resized, which places the children.
        setSize (520, 360);
    }

    void resized() override
    {
        caption.setBounds (10, 10, 360, 30);
        boldCaption.setBounds (10, 45, 360, 30);
        save.setBounds (10, 90, 130, 32);
        play.setBounds (150, 88, 36, 36);
        playOn.setBounds (196, 88, 36, 36);
        scrollBar.setBounds (490, 10, 12, 200);
        dialog.setBounds (10, 140, 400, 160);
        status.setBounds (0, 330, 520, 30);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (panelColour);
    }

    juce::Label caption { {}, "Frequency scale and colour map" };
    juce::Label boldCaption { {}, "Frequency scale and colour map" };
    juce::TextButton save { "Save preset" };
    sharedKit::AnimatedComponent<sharedKit::FilledPathButton> play;
    sharedKit::FilledPathButton playOn;
    juce::ScrollBar scrollBar { true };
    sharedKit::ConfirmDialogComponent dialog { "Overwrite the preset?", "Cancel", "Overwrite" };
    sharedKit::TooltipDisplayComponent status { [] { return true; } };
};

// Excludes trailing whitespace from the bounding box, so the width covers drawn glyphs only, like
// the measured ink.
float getTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, false).getWidth();
}
} // namespace

TEST (FrameworkScreenshot, PanelOfControlsIsDrawnWithTheEmbeddedFonts)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    ControlsPanel panel;
    // A real desktop window with a title bar; the pumping lets the window and its contents settle
    // before the snapshot.
    panel.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    panel.setTopLeftPosition (100, 100);
    panel.setVisible (true);
    pumpMessages (300);

    const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());
    ASSERT_TRUE (saveScreenshot (snapshot, "framework-controls.png"));

    // The captions' widths are those of Barlow's glyphs, loaded afresh from the embedded data, and
    // far from those of the system's sans-serif face that a fallback would use.
    const juce::Font barlow (juce::Typeface::createSystemTypefaceFor (PavoBinaryData::Barlow_400Regular_ttf,
                                                                       (size_t) PavoBinaryData::Barlow_400Regular_ttfSize));
    const juce::Font barlowSemiBold (juce::Typeface::createSystemTypefaceFor (PavoBinaryData::Barlow_600SemiBold_ttf,
                                                                               (size_t) PavoBinaryData::Barlow_600SemiBold_ttfSize));
    const juce::Font systemSans (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    // If the system face were Barlow itself, the comparison could not tell the faces apart.
    ASSERT_NE (systemSans.getTypefacePtr()->getName(), "Barlow");

    const struct
    {
        juce::Label& label;
        const juce::Font& face;
    } captions[] = { { panel.caption, barlow }, { panel.boldCaption, barlowSemiBold } };

    for (const auto& caption : captions)
    {
        // Assumes captions are drawn at 80 % of the label's height.
        const auto height = caption.label.getHeight() * 0.8f;
        const auto text = caption.label.getText();
        const auto ink = findInk (snapshot, caption.label.getBounds(), panelColour).getHorizontalRange();
        const auto expectedWidth = getTextWidth (caption.face.withHeight (height), text);
        const auto fallbackWidth = getTextWidth (systemSans.withHeight (height), text);

        ASSERT_FALSE (ink.isEmpty()) << "nothing drawn";
        // Within 4 pixels of the embedded face's width.
        EXPECT_NEAR ((float) ink.getLength(), expectedWidth, 4.0f);
        // Guards the check above: unless the fallback face differs by more than 20, a 4-pixel
        // match would prove nothing.
        EXPECT_GT (std::abs (fallbackWidth - expectedWidth), 20.0f) << "the check could not tell the faces apart";
    }
}

} // namespace mk::test
