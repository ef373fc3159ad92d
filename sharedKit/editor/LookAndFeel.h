#pragma once

#include "ConfirmDialogComponent.h"
#include "FilledPathButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** Opaque black on light colours and opaque white on dark ones (by perceived brightness). */
juce::Colour getContrastingBlackOrWhite (juce::Colour colour);

/** The framework's look-and-feel: a dark JUCE V4 look with the embedded Barlow typefaces, the
    framework components' palette, and its own drawing of labels, text-button and menu fonts,
    scroll bars, file rows, tree disclosure triangles, a thin caret, path buttons and the confirm
    dialog. Components pass drawing hints as properties ("bold", "fontScale", "vertical",
    "noFolderIcon", "rotate", "animateOnMouseDown"); an absent property reads as its default.
*/
class LookAndFeel : public juce::LookAndFeel_V4,
                    public FilledPathButton::LookAndFeelMethods,
                    public ConfirmDialogComponent::LookAndFeelMethods
{
public:
    /** The process-wide fonts compiled into the plug-in, each at JUCE's default height. */
    struct MkFonts
    {
        MkFonts();

        juce::Font regular;
        juce::Font semiBold;
        juce::Font bold;
        juce::Font monoMedium;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MkFonts)
    };

    /** A text caret as wide as caretWidth (1 pixel) instead of JUCE's 2. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        explicit MyCaretComponent (juce::Component* keyFocusOwner);

        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

        int caretWidth = 1;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyCaretComponent)
    };

    LookAndFeel();
    ~LookAndFeel() override;

    /** The largest whole height, at most height, at which the text fits into availableWidth. */
    static int getFontHeightToFitWidth (juce::Font font, int availableWidth, int height, const juce::String& text);

    /** The component's hover level (0..1) from its mouse animator, or fallback without one. */
    static float getHoverLevel (const juce::Component& component, float fallback);

    const juce::Font& getRegularFont() const noexcept { return regularFont; }
    const juce::Font& getSemiBoldFont() const noexcept { return semiBoldFont; }

    //==============================================================================
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawFileBrowserRow (juce::Graphics& g, int width, int height,
                             const juce::File& file, const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent& listComponent) override;

    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    juce::Font getPopupMenuFont() override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label& label) override;

    void drawFilledPathButton (juce::Graphics& g, juce::Button& button,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown,
                               const juce::BorderSize<float>& margins) override;

    void layoutConfirmDialog (ConfirmDialogComponent& dialog, juce::Label& message,
                              juce::Button& first, juce::Button& second) override;

    //==============================================================================
    /** Size of the last editor resized while using this look-and-feel; the editor keeps them. */
    int editorHeight = 100;
    int editorWidth = 100;

protected:
    juce::SharedResourcePointer<MkFonts> fonts;
    juce::Font regularFont;
    juce::Font semiBoldFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace mk::sharedKit
