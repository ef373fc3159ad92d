#pragma once

#include <sharedKit/editor/LookAndFeel.h>
#include <sharedKit/editor/PresetsBar.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::pavo
{

/** The analyser's look-and-feel, over the framework's: all text in Red Hat Text Medium at heights
    that scale with the editor, flat rounded controls whose corners scale the same way, the dark
    palette of JUCE's controls and of the analyser's own components, button sliders drawn as fill
    bars, icon buttons with a soft drop shadow, and compact popup menus.

    Components pass drawing hints as properties: "cat" and "fontScale" (font size, see
    getFontHeightForComponent), "numCol", "reversed", "grad", "bg", "noShadows", "buttonSlider" and
    "justification". An absent property reads as its default.
*/
class PluginLookAndFeel : public sharedKit::LookAndFeel,
                          public sharedKit::PresetsBar::LookAndFeelMethods
{
public:
    /** The process-wide analyser fonts, each at JUCE's default height. */
    struct Fonts
    {
        Fonts();

        juce::Font regular;
        juce::Font medium;
        juce::Font monoLight;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fonts)
    };

    /** The text box of every slider drawn with this look-and-feel. A rotary slider's box passes
        presses, drags and wheel moves on to the slider, since the text lies over the control.
    */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() = default;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* findSlider() const;
        juce::Slider* findRotarySlider() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    PluginLookAndFeel();
    ~PluginLookAndFeel() override;

    /** The analyser lays no presets bar out: the bar keeps its own layout. */
    void layoutPresetsBar (sharedKit::PresetsBar&, juce::Button&, juce::Button&, juce::Button&) override {}

    //==============================================================================
    /** x scaled from the 1818-pixel reference width to the editor's width. */
    static float scaleToEditorWidth (const juce::Component& component, float x);

    /** True when the component's "buttonSlider" property, or its parent's, is true. */
    static bool isButtonSlider (const juce::Component& component);

    /** Where an icon button's shadow falls: (1, 1) at rest, (1, 2) under the mouse, (0, 0) while
        pressed or disabled. A right-button or Ctrl+Alt press, which the buttons leave to the host,
        counts as neither.
    */
    static juce::Point<int> getDrawableShadowOffset (const juce::Button& button);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    //==============================================================================
    /** The frequency ruler, the keyboard scale and the read-out popup write in it. */
    juce::Font monoFont;

private:
    juce::Colour findOwnColourOrBlack (int colourId) const;

    juce::SharedResourcePointer<Fonts> fonts;
    juce::Font textFont;
    juce::Font mediumFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLookAndFeel)
};

} // namespace mk::pavo
