/*
 * Defines the library's dark look-and-feel on top of JUCE's dark V4 scheme: it sets a palette for
 * its own components, loads embedded fonts, and overrides how scroll bars, file rows, tree
 * toggles, labels and path buttons are drawn and how a confirm dialog is laid out. Several methods
 * read component properties ("bold", "fontScale", "vertical", "noFolderIcon", "rotate",
 * "animateOnMouseDown"), so a component can change its look without a subclass. Hover and press
 * levels come from ComponentMouseAnimator, and most font sizes are derived from the component's
 * height.
 */
#include "LookAndFeel.h"

#include "ComponentMouseAnimator.h"
#include "PresetsBar.h"
#include "TooltipDisplayComponent.h"
#include "UpdateChangeLogComponent.h"

#include <sharedKit/processor/JuceCompat.h>

#include <PavoBinaryData.h>

#include <cmath>

namespace mk::sharedKit
{

namespace
{
juce::Font loadEmbeddedFont (const void* data, int size)
{
    // The typeface is built from font file bytes held in memory; MkFonts calls this once per font.
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

// Above this row width a file row has room for its size and date.
constexpr int fileRowDetailsMinWidth = 450;
} // namespace

juce::Colour getContrastingBlackOrWhite (juce::Colour colour)
{
    // Perceived brightness runs from 0 to 1; exactly 0.5 counts as light and gets black.
    return colour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

//==============================================================================
LookAndFeel::MkFonts::MkFonts()
    : regular (loadEmbeddedFont (PavoBinaryData::Barlow_400Regular_ttf, PavoBinaryData::Barlow_400Regular_ttfSize)),
      semiBold (loadEmbeddedFont (PavoBinaryData::Barlow_600SemiBold_ttf, PavoBinaryData::Barlow_600SemiBold_ttfSize)),
      bold (loadEmbeddedFont (PavoBinaryData::Barlow_700Bold_ttf, PavoBinaryData::Barlow_700Bold_ttfSize)),
      monoMedium (loadEmbeddedFont (PavoBinaryData::OverpassMono_500Medium_ttf, PavoBinaryData::OverpassMono_500Medium_ttfSize))
{
}

//==============================================================================
LookAndFeel::MyCaretComponent::MyCaretComponent (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner)
{
}

void LookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    juce::CaretComponent::setCaretPosition (characterArea);
    // The base class places the caret first; then only its width is replaced by caretWidth,
    // keeping the character area's position and height.
    setBounds (characterArea.withWidth (caretWidth));
}

//==============================================================================
LookAndFeel::LookAndFeel()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme())
{
    // Each pair maps a colour ID to an ARGB value; the two DrawableButton backgrounds have alpha
    // 0, so icon buttons show whatever lies behind them.
    const std::pair<int, juce::uint32> palette[] = {
        { UpdateChangeLogComponent::backgroundColourId, 0xFF111111 },
        { ConfirmDialogComponent::backgroundColourId, 0xFFD3D3D3 },
        { ConfirmDialogComponent::textColourId, 0xFF000000 },
        { DisplayTextComponent::backgroundColourId, 0xFF0C0C0C },
        { DisplayTextComponent::textColourId, 0xFFEEEEEE },
        { TooltipDisplayComponent::backgroundColourId, 0xFF111111 },
        { TooltipDisplayComponent::textColourId, 0xFFAAAAAA },
        { TooltipDisplayComponent::boldTextColourId, 0xFFF2F2F2 },
        { TooltipDisplayComponent::defaultTextColourId, 0xFFF08080 },
        { juce::DrawableButton::backgroundColourId, 0x00000000 },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
        { PresetsBar::backgroundColourId, 0xFF111111 },
        { FilledPathButton::backgroundDownColourId, 0xFF555555 },
        { FilledPathButton::backgroundColourId, 0xFF555555 },
        { FilledPathButton::backgroundOverColourId, 0xFF555555 },
        { FilledPathButton::pathOnColourId, 0xFFFFFFFF },
        { FilledPathButton::pathColourId, 0xFFD3D3D3 },
        { FilledPathButton::pathOverColourId, juce::Colour (0xFFD3D3D3).brighter (0.4f).getARGB() },
    };

    for (const auto& [id, argb] : palette)
        setColour (id, juce::Colour (argb));

    // The other methods draw with these two copies, so they must be set before any drawing.
    regularFont = fonts->regular;
    semiBoldFont = fonts->semiBold;
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
int LookAndFeel::getFontHeightToFitWidth (juce::Font font, int availableWidth, int height, const juce::String& text)
{
    // The text is measured at full height with no horizontal squeeze.
    font = font.withHeight ((float) height).withHorizontalScale (1.0f);
    const auto textWidth = (int) std::ceil (getStringWidth (font, text));

    // Text that fits keeps the full height; a width of 0 or less also returns here, which keeps
    // the division below from dividing by zero.
    if (textWidth <= availableWidth || textWidth <= 0)
        return height;

    // The height shrinks in proportion and is truncated. Example: height 20, text 250 px wide,
    // room 200 px gives 200 / 250 * 20 = 16.
    return (int) ((float) availableWidth / (float) textWidth * (float) height);
}

float LookAndFeel::getHoverLevel (const juce::Component& component, float fallback)
{
    return ComponentMouseAnimator::getHoverLevel (component, fallback);
}

//==============================================================================
void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                 bool isMouseOver, bool /*isMouseDown*/)
{
    // When the whole range is visible no thumb is drawn, so a list that fits shows no scroll bar.
    if (scrollbar.getCurrentRange() == scrollbar.getRangeLimit())
        return;

    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        colour = colour.brighter (0.25f);

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    g.setColour (colour);
    // The thumb is inset 1 px on each side, with a corner radius of 4.
    g.fillRoundedRectangle (thumb.reduced (1).toFloat(), 4.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // jlimit keeps the measuring height positive even for a button of zero height.
    const auto font = regularFont.withHeight (juce::jlimit (0.1f, 10000.0f, (float) buttonHeight));
    const auto fittedHeight = getFontHeightToFitWidth (font, button.getWidth(), buttonHeight, button.getButtonText());

    // The final height is the smaller of 90 % of the fitted height and 70 % of the button height.
    // Example: a button 30 high whose text fits only at 20 gives min (18, 21) = 18.
    return regularFont.withHeight (juce::jmin ((float) fittedHeight * 0.9f, (float) buttonHeight * 0.7f));
}

juce::CaretComponent* LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the returned caret.
    return new MyCaretComponent (keyFocusOwner);
}

void LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height,
                                      const juce::File&, const juce::String& filename, juce::Image* icon,
                                      const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                                      bool isDirectory, bool isItemSelected, int /*itemIndex*/,
                                      juce::DirectoryContentsDisplayComponent& listComponent)
{
    // Colours come from the list itself when it is a Component, so colours set on one tree win;
    // otherwise they come from this look-and-feel.
    auto* listAsComponent = dynamic_cast<juce::Component*> (&listComponent);
    const auto colourOf = [this, listAsComponent] (int colourId)
    {
        return listAsComponent != nullptr ? listAsComponent->findColour (colourId) : findColour (colourId);
    };

    g.fillAll (colourOf (juce::TreeView::backgroundColourId));

    if (isItemSelected)
    {
        const auto clip = g.getClipBounds().toFloat();
        g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));
        // The selection fills the whole clip area as a rounded rectangle whose corner radius is a
        // quarter of its height.
        g.fillRoundedRectangle (clip, 0.25f * clip.getHeight());
    }

    // A list can drop icons by setting its "noFolderIcon" property; its text then starts half a
    // row height in.
    if (listAsComponent != nullptr && (bool) listAsComponent->getProperties().getWithDefault ("noFolderIcon", false))
        icon = nullptr;

    int textX = 0;

    if (icon != nullptr)
    {
        // The icon column is 1.5 row heights wide, and the icon is centred 2 px inside it and
        // never enlarged. Example: height 22 gives textX 33 and an icon box of 29 by 18.
        textX = juce::roundToInt (1.5 * height);

        // An icon that is not valid still keeps its column, so names do not shift when the icon
        // arrives.
        if (icon->isValid())
            g.drawImageWithin (*icon, 2, 2, textX - 4, height - 4,
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                               false);
    }
    else
    {
        textX = juce::roundToInt (0.5 * height);
    }

    g.setColour (colourOf (isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                          : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (regularFont.withHeight ((float) height * 0.7f));

    // Files in rows wider than 450 px get three columns: the name up to 70 % of the width, the
    // size from 70 % to 80 %, the date from 80 % to 8 px before the right edge. Example: width 600
    // gives sizeX 420 and dateX 480, a size box 52 px wide and a date box 112. Folders always give
    // the whole row to their name.
    if (width > fileRowDetailsMinWidth && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt (0.7 * width);
        const auto dateX = juce::roundToInt (0.8 * width);

        g.drawFittedText (filename, textX, 0, sizeX - textX, height, juce::Justification::centredLeft, 1);

        g.setFont (regularFont.withHeight ((float) height * 0.5f));
        g.setColour (juce::Colour (0xFF555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, 1);
    }
}

void LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    juce::Path triangle;

    // Both triangles sit in a unit square: the open one points down, the closed one points right.
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle (0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);

    // The target is the middle third of the area's height, shifted 2 px right; fitting keeps the
    // proportions, so the triangle stays within that band.
    const juce::Rectangle<float> target (area.getX() + 2.0f, area.getY() + area.getHeight() / 3.0f,
                                         area.getWidth(), area.getHeight() / 3.0f);

    // The triangle contrasts with the row background and grows stronger under the mouse.
    g.setColour (getContrastingBlackOrWhite (backgroundColour).withAlpha (isMouseOver ? 0.5f : 0.3f));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (target, true));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return regularFont;
}

//==============================================================================
void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (bounds);

    // While the label is being edited its editor shows the text, so only the background and, when
    // enabled, the outline are drawn.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
            g.drawRect (bounds);
        }

        return;
    }

    // Disabled labels stay readable but clearly inactive.
    const auto alpha = label.isEnabled() ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (bounds);
    // As many lines as fit the height are allowed, but never fewer than 2. Example: a 70 px area
    // with a 20 px font allows 3, and a 10 px area still allows 2.
    const auto maximumLines = juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight()));

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    // Text is never squeezed horizontally, whatever the label's own minimum scale.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maximumLines, 1.0f);

    // The outline is dimmed along with the text when the label is disabled.
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (bounds);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& properties = label.getProperties();
    // The "bold" property picks the semi-bold font; all size rules below apply to either font.
    const auto& base = (bool) properties.getWithDefault ("bold", false) ? semiBoldFont : regularFont;

    // A positive "fontScale" wins over every other rule: the height is that fraction of the
    // label's height.
    if (const auto scale = (double) properties.getWithDefault ("fontScale", 0.0); scale > 0.0)
        return base.withHeight ((float) (label.getHeight() * scale));

    // A slider's value box: vertical sliders have narrow boxes whose text must stay smaller.
    for (auto* parent = label.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        // The nearest Slider ancestor decides the size; with the "vertical" property the label's
        // width is used instead of its height.
        if (const auto* slider = dynamic_cast<juce::Slider*> (parent))
        {
            const auto extent = (bool) properties.getWithDefault ("vertical", false) ? label.getWidth() : label.getHeight();
            const auto style = slider->getSliderStyle();
            const auto isVerticalStyle = style == juce::Slider::LinearVertical
                                      || style == juce::Slider::LinearBarVertical
                                      || style == juce::Slider::TwoValueVertical
                                      || style == juce::Slider::ThreeValueVertical;

            // Vertical slider styles give 60 % of the extent, all others 90 %. Example: a 20 px
            // high box on a rotary slider gets an 18 px font.
            return base.withHeight ((float) extent * (isVerticalStyle ? 0.6f : 0.9f));
        }
    }

    // Labels inside a tooltip display get 60 % of their height; any other label gets 80 %.
    if (label.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr)
        return base.withHeight ((float) label.getHeight() * 0.6f);

    return base.withHeight ((float) label.getHeight() * 0.8f);
}

juce::BorderSize<int> LookAndFeel::getLabelBorderSize (juce::Label&)
{
    // Labels get no inner border, so drawLabel gives the text the whole label.
    return {};
}

//==============================================================================
void LookAndFeel::drawFilledPathButton (juce::Graphics& g, juce::Button& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown,
                                        const juce::BorderSize<float>& margins)
{
    // Only a FilledPathButton carries the paths; any other button is left unpainted.
    const auto* pathButton = dynamic_cast<FilledPathButton*> (&button);

    if (pathButton == nullptr)
        return;

    const auto enabled = button.isEnabled();
    // A disabled button never counts as highlighted, so it neither uses the over path nor grows.
    const auto highlighted = shouldDrawButtonAsHighlighted && enabled;

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The fixed margin is 10 % of each side, capped at 3 px, and the button's own margins are then
    // taken off. Example: a 24 by 24 button with no extra margins gives marginX = min (2, 3) = 2
    // and a 20 by 20 area at (2, 2).
    const auto marginX = juce::jmin (juce::roundToInt (0.1 * width), 3);
    const auto marginY = juce::jmin (juce::roundToInt (0.1 * height), 3);

    auto area = juce::Rectangle<float> ((float) marginX + margins.getLeft(),
                                        (float) marginY + margins.getTop(),
                                        (float) juce::jmax (width - 2 * marginX, 0) - margins.getRight() - margins.getLeft(),
                                        (float) juce::jmax (height - 2 * marginY, 0) - margins.getBottom() - margins.getTop());

    // The highlight state is passed as the fallback level: 1 when highlighted, 0 otherwise.
    const auto hover = getHoverLevel (button, highlighted ? 1.0f : 0.0f);

    // A resting path is drawn at 90 % and grows to full size with the hover.
    if (hover != 1.0f)
    {
        // Example: hover 0.5 gives scale 0.95, so a 20 px area shrinks to 19 px about its centre.
        const auto scale = 0.9f + 0.1f * hover;
        area = area.withSizeKeepingCentre (area.getWidth() * scale, area.getHeight() * scale);
    }

    // A button triggered on mouse-down has already switched when pressed, so only its toggle state
    // counts; any other button shows as on while held down, ahead of the click.
    const auto isOn = button.getTriggeredOnMouseDown() ? button.getToggleState()
                                                       : (button.getToggleState() || shouldDrawButtonAsDown);

    // The starting pathOverColourId is kept only when the button is highlighted and the hover
    // level lies outside 0 to 1.
    auto colour = button.findColour (FilledPathButton::pathOverColourId);

    if (isOn)
        colour = button.findColour (FilledPathButton::pathOnColourId);
    else if (hover >= 0.0f && hover <= 1.0f)
        colour = button.findColour (FilledPathButton::pathColourId).interpolatedWith (button.findColour (FilledPathButton::pathOverColourId), hover);
    else if (! highlighted)
        colour = button.findColour (FilledPathButton::pathColourId);

    // A disabled button is drawn at half alpha whatever its state.
    if (! enabled)
        colour = colour.withMultipliedAlpha (0.5f);

    // auto makes a copy, so the fitting and rotation below leave the button's stored path
    // unchanged.
    auto path = isOn          ? pathButton->getOnPath()
              : highlighted ? pathButton->getOverPath()
                            : pathButton->getNormalPath();

    path.applyTransform (path.getTransformToScaleToFit (area, true));

    // "rotate" is a number of full turns; the angle grows with the press progress when
    // "animateOnMouseDown" is set, and with the hover level otherwise. Example: rotate 0.25 at
    // hover 0.5 turns the path 45 degrees about the area's centre.
    if (const auto turns = (double) button.getProperties().getWithDefault ("rotate", 0.0); turns != 0.0)
    {
        const auto progress = (bool) button.getProperties().getWithDefault ("animateOnMouseDown", false)
                                ? ComponentMouseAnimator::getPressProgress (button)
                                : getHoverLevel (button, 1.0f);

        path.applyTransform (juce::AffineTransform::rotation ((float) (juce::MathConstants<double>::twoPi * turns * (double) progress),
                                                              area.getCentreX(),
                                                              area.getCentreY()));
    }

    g.setColour (colour);
    g.fillPath (path);

    // An on path also gets a 0.5 px outline in the same colour, which makes it look a little
    // heavier.
    if (isOn)
        g.strokePath (path, juce::PathStrokeType (0.5f));
}

void LookAndFeel::layoutConfirmDialog (ConfirmDialogComponent& dialog, juce::Label& message,
                                       juce::Button& first, juce::Button& second)
{
    const auto width = dialog.getWidth();
    const auto height = dialog.getHeight();
    // The margin is 2 % of the width and each button is a quarter of the dialog's height. Example:
    // a 400 by 200 dialog gives margin 8, an inner area of 384 by 192 and buttons 50 high.
    const auto margin = juce::roundToInt (0.02 * width);
    const auto innerWidth = juce::jmax (width - 2 * margin, 0);
    const auto innerHeight = juce::jmax (height - margin, 0);
    const auto buttonHeight = juce::roundToInt (0.25 * height);

    // The message takes the top third of the inner height, 64 px in the example.
    message.setBounds (margin, margin, innerWidth, innerHeight / 3);
    // The message font is 75 % of the button height, 37.5 in the example, and is kept positive
    // even when the dialog has no height.
    message.setFont (regularFont.withHeight (juce::jlimit (0.1f, 10000.0f, 0.75f * (float) buttonHeight)));

    for (auto* button : { &first, &second })
    {
        auto buttonWidth = button->getWidth();

        if (auto* textButton = dynamic_cast<juce::TextButton*> (button))
        {
            // The width that fits the text comes from the button's font, which may itself be
            // fitted to the button's width: measure with all the room the dialog offers, not with
            // the width the last layout left (0 before the first), which would give a button too
            // narrow for its text that only grows with each further layout.
            textButton->setSize (innerWidth, buttonHeight);
            buttonWidth = textButton->getLookAndFeel().getTextButtonWidthToFitText (*textButton, buttonHeight);
        }

        // Buttons that are not TextButtons keep their current width and only take the button
        // height.
        button->setSize (buttonWidth, buttonHeight);
    }

    // The gap is 6.7 % of the inner width, truncated: 25 in the example; the pair and its gap are
    // then centred on half the inner width.
    const auto gap = (int) (0.067 * innerWidth);
    const auto half = juce::roundToInt ((first.getWidth() + second.getWidth() + gap) * 0.5);
    // The buttons are centred on the line two thirds down the inner height: 2 * 64 - 25 = 103 in
    // the example.
    const auto y = 2 * (innerHeight / 3) - buttonHeight / 2;

    first.setTopLeftPosition (innerWidth / 2 - half, y);
    second.setTopLeftPosition (first.getRight() + gap, y);
}

} // namespace mk::sharedKit
