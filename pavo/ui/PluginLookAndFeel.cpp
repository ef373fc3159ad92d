/*
 * A look-and-feel for the analyser: it loads embedded font faces, installs one fixed colour
 * palette for JUCE widgets and analyser components, and draws buttons, drawable buttons, popup
 * menus, combo boxes, labels, sliders and the resize frame. Components steer the drawing through
 * their properties ("buttonSlider", "bg", "noShadows", "grad", "numCol", "reversed",
 * "justification"), and corner radii go through scaleToEditorWidth so rounding follows the editor
 * size. Hover and press are mostly read by polling every desktop mouse source rather than from the
 * flags JUCE passes in. Slider text boxes are SliderLabelComp, which hands mouse input back to a
 * rotary parent slider so the value text acts as part of that slider.
 */
#include "PluginLookAndFeel.h"

#include "ButtonBarComponent.h"
#include "ColourMapPreviewComponent.h"
#include "CyclingArrowsComponent.h"
#include "SettingsComponent.h"
#include "SideBarComponent.h"
#include "UiUtils.h"

#include <pavo/analysis/ColourMap.h>
#include <sharedKit/editor/TooltipDisplayComponent.h>
#include <sharedKit/processor/JuceCompat.h>

#include <PavoBinaryData.h>

#include <cmath>

namespace mk::pavo
{

namespace
{
// createSystemTypefaceFor builds the typeface from font-file bytes held in memory; the font is
// returned at default height, and callers set a height with withHeight each time.
juce::Font loadEmbeddedFont (const void* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

// Ids of analyser components that read their colours from this look-and-feel; each component
// declares its own id with the same value.
namespace ExternalColourIds
{
// Each value here must equal the id the named component declares; if one differs, that component
// never sees the palette entry set below.
constexpr int editorResizeCorner = 0x08994010;          // the product editor's resize corner
constexpr int freqScaleBackground = 0x02733209;         // FreqScaleComponent::backgroundColourId
constexpr int keyboardBackground = 0x02733300;          // KeyboardScaleComponent::backgroundColourId
constexpr int keyboardWhiteKey = 0x02733301;            // KeyboardScaleComponent::whiteKeyColourId
constexpr int keyboardBlackKey = 0x02733302;            // KeyboardScaleComponent::blackKeyColourId
constexpr int keyboardHighlight = 0x02733304;           // KeyboardScaleComponent::highlightColourId
constexpr int keyboardSeparator = 0x02733303;           // KeyboardScaleComponent::separatorColourId
constexpr int keyboardLabel = 0x02733305;               // KeyboardScaleComponent::labelColourId
constexpr int readoutBackground = 0x02765412;           // the frequency read-out popup's background
constexpr int readoutText = 0x02765413;                 // the frequency read-out popup's text
} // namespace ExternalColourIds

// The corner size of every rounded control at the reference editor width.
constexpr float referenceCornerSize = 10.0f;

// Filled controls lighten by this much under the mouse.
constexpr float hoverBrightening = 0.06f;

// The gradient text of labels marked "grad" runs through this colour map ("plasma").
constexpr int gradientColourMapIndex = 3;

// Covers all four rotary styles; the slider layout, the bar drawing and the label's mouse
// forwarding all branch on it.
bool isRotaryStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary
        || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::RotaryVerticalDrag
        || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

// Insets every side by amount and clamps the size at zero, so tiny components never give negative
// sizes: a 4 x 20 box with amount 2.5 becomes x 2.5, y 2.5, width 0, height 15.
juce::Rectangle<float> reducedNotBelowZero (float x, float y, float width, float height, float amount)
{
    return { x + amount, y + amount, juce::jmax (0.0f, width - 2.0f * amount), juce::jmax (0.0f, height - 2.0f * amount) };
}

// A null component under the source means the pointer is over none of this application's
// components; with includeChildren any descendant also counts.
bool isOverComponent (const juce::MouseInputSource& source, const juce::Component& component, bool includeChildren)
{
    const auto* under = source.getComponentUnderMouse();
    return under != nullptr && (under == &component || (includeChildren && component.isParentOf (under)));
}

/** A mouse source hovers over the component (or a child) when it is pressed there or is a
    source that can hover at all (a touch that has lifted cannot).
*/
bool isHovered (const juce::Component& component)
{
    // Every desktop source is checked, so a second touch or pen counts as well as the main mouse.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (isOverComponent (source, component, true) && (source.isDragging() || source.canHover()))
            return true;

    return false;
}

// A source counts as pressing only while one of its buttons is down and it is over the component;
// with includeChildren false, a press over a child does not count.
bool isPressed (const juce::Component& component, bool includeChildren)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && isOverComponent (source, component, includeChildren))
            return true;

    return false;
}

/** A rounded outline of thickness 2, the edge of every filled control. */
void fillAndOutline (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill, juce::Colour outline)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    // The 2-pixel stroke is centred on the edge of area, so one pixel falls outside it; with the
    // callers' 2.5 inset that pixel still lies within the component.
    g.setColour (outline);
    g.drawRoundedRectangle (area, corner, 2.0f);
}
} // namespace

//==============================================================================
PluginLookAndFeel::Fonts::Fonts()
    : regular (loadEmbeddedFont (PavoBinaryData::RedHatText_400Regular_ttf, PavoBinaryData::RedHatText_400Regular_ttfSize)),
      medium (loadEmbeddedFont (PavoBinaryData::RedHatText_500Medium_ttf, PavoBinaryData::RedHatText_500Medium_ttfSize)),
      monoLight (loadEmbeddedFont (PavoBinaryData::AzeretMono_300Light_ttf, PavoBinaryData::AzeretMono_300Light_ttfSize))
{
}

//==============================================================================
PluginLookAndFeel::PluginLookAndFeel()
{
    // In this file only mediumFont is drawn with, at a height chosen per component or per menu.
    textFont = fonts->regular;
    mediumFont = fonts->medium;
    monoFont = fonts->monoLight;

    namespace ids = ExternalColourIds;
    using juce::Colour;

    // Each entry is an id and an ARGB value; JUCE widget ids, analyser component ids and
    // ExternalColourIds share one table.
    const std::pair<int, juce::uint32> palette[] = {
        { juce::Label::textColourId, 0xFFFFFFFF },
        { juce::Slider::textBoxTextColourId, 0xFFFFFFFF },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { ids::editorResizeCorner, 0x80555555 },
        { SideBarComponent::backgroundColourId, 0xFF232323 },
        { ids::freqScaleBackground, 0xFF101010 },
        { ids::keyboardBackground, 0xFF101010 },
        { ids::keyboardWhiteKey, 0xFFBBBBBB },
        { ids::keyboardBlackKey, 0xFF101010 },
        { ids::keyboardHighlight, 0xFFFFFFFF },
        { ids::keyboardSeparator, 0xFF101010 },
        { ids::keyboardLabel, Colour (0xFF555555).darker (0.1f).getARGB() },
        { SettingsComponent::backgroundColourId, 0xFF323232 },
        { CyclingArrowsComponent::backgroundColourId, 0xFF323232 },
        { ButtonBarComponent::backgroundColourId, 0xFF232323 },
        { ColourMapPreviewComponent::backgroundColourId, 0xFF232323 },
        { sharedKit::TooltipDisplayComponent::backgroundColourId, 0x80232323 },
        { ids::readoutBackground, 0x80232323 },
        { ids::readoutText, 0xFFFFFFFF },
        { juce::CaretComponent::caretColourId, 0xFFAAAAAA },
        { juce::TextButton::buttonColourId, 0xFF232323 },
        { juce::TextButton::buttonOnColourId, 0xFFE7E7E7 },
        { juce::TextButton::textColourOffId, 0xFFE7E7E7 },
        { juce::TextButton::textColourOnId, 0xFF232323 },
        { juce::ComboBox::backgroundColourId, 0xFF232323 },
        { juce::ComboBox::outlineColourId, 0x00FFFFFF },
        { juce::ComboBox::textColourId, 0xFFFFFFFF },
        { juce::ComboBox::arrowColourId, 0xFFFFFFFF },
        { juce::ComboBox::focusedOutlineColourId, 0xFFFFFFFF },
        { juce::Slider::backgroundColourId, 0xFF323232 },
        { juce::Slider::thumbColourId, 0xFF232323 },
        { juce::Slider::textBoxTextColourId, 0xFFFFFFFF },
        { juce::Slider::textBoxHighlightColourId, 0x80FFFFFF },
        { juce::PopupMenu::backgroundColourId, 0xFA2B2B2B },
        { juce::PopupMenu::textColourId, Colour (0xFF323232).overlaidWith (juce::Colours::white.withAlpha (0.9f)).getARGB() },
        { juce::PopupMenu::headerTextColourId, 0xFF323232 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFFF2F2F2 },
        { juce::PopupMenu::highlightedTextColourId, 0xFF232323 },
        { juce::ScrollBar::thumbColourId, 0xFFFFFFFF },
    };

    // Entries are applied in order, so when an id appears twice the later value is the one kept.
    for (const auto& [id, argb] : palette)
        setColour (id, Colour (argb));
}

PluginLookAndFeel::~PluginLookAndFeel() = default;

//==============================================================================
float PluginLookAndFeel::scaleToEditorWidth (const juce::Component& component, float x)
{
    // All corner radii in this file go through here with referenceCornerSize, so rounding grows
    // and shrinks with the editor.
    return scaleToEditor (component, x, true);
}

// Checking the direct parent as well lets a component inherit the flag from the container it sits
// in.
bool PluginLookAndFeel::isButtonSlider (const juce::Component& component)
{
    if ((bool) component.getProperties().getWithDefault ("buttonSlider", false))
        return true;

    const auto* parent = component.getParentComponent();
    return parent != nullptr && (bool) parent->getProperties().getWithDefault ("buttonSlider", false);
}

// The result is (1, 1) at rest, (1, 2) under hover and (0, 0) when pressed or disabled, so the
// shadow drops onto the icon when pressed and drifts further out on hover.
juce::Point<int> PluginLookAndFeel::getDrawableShadowOffset (const juce::Button& button)
{
    if (! button.isEnabled())
        return {};

    // The buttons ignore these presses (the host may use them), so the shadow must not react.
    const auto modifiers = juce::ModifierKeys::currentModifiers;

    if (modifiers.isRightButtonDown() || (modifiers.isCtrlDown() && modifiers.isAltDown()))
        return { 1, 1 };

    // Press is tested before hover, since a pressed source is also over the button;
    // includeChildren is true so a press over the button's image counts.
    if (isPressed (button, true))
        return {};

    return isHovered (button) ? juce::Point<int> { 1, 2 } : juce::Point<int> { 1, 1 };
}

// Checking isColourSpecified first keeps findColour from being asked for an id this look-and-feel
// never set, and the result ignores any colour a component set for itself.
juce::Colour PluginLookAndFeel::findOwnColourOrBlack (int colourId) const
{
    return isColourSpecified (colourId) ? findColour (colourId) : juce::Colours::black;
}

//==============================================================================
void PluginLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Keyboard focus on the button or a child raises saturation by 1.3, otherwise it drops to 0.9;
    // disabled halves the alpha, then down contrasts by 0.2 and highlight only by 0.05.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    if (! button.isEnabled())
        base = base.withMultipliedAlpha (0.5f);

    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        base = base.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const auto corner = scaleToEditorWidth (button, referenceCornerSize);
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();

    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();

    // A button joined on no side is a stand-alone rounded fill inset by 1.5 and never gets the
    // toggle outline drawn further down.
    if (! (left || right || top || bottom))
    {
        const auto area = reducedNotBelowZero (0.0f, 0.0f, width, height, 1.5f);
        g.setColour (base);
        g.fillRoundedRectangle (area, corner);

        // Inside a bar the buttons are edged in the bar's own colour, so neighbours stay apart.
        if (button.findParentComponentOfClass<ButtonBarComponent>() != nullptr)
        {
            g.setColour (findOwnColourOrBlack (ButtonBarComponent::backgroundColourId));
            g.drawRoundedRectangle (area, corner, 2.0f);
        }

        return;
    }

    // Corners where a neighbour joins stay square.
    juce::Path outline;
    // The four flags curve top-left, top-right, bottom-left and bottom-right; a corner stays
    // square when either side it touches is joined, so a button joined only on its left keeps both
    // right corners rounded.
    outline.addRoundedRectangle (0.0f, 0.0f, width, height, corner, corner,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (base);
    g.fillPath (outline);

    // Only joined buttons, as in a segmented row, get this 1-pixel outline in the combo box's
    // focused-outline colour while down or toggled on, marking the chosen segment.
    if (shouldDrawButtonAsDown || button.getToggleState())
    {
        g.setColour (button.findColour (juce::ComboBox::focusedOutlineColourId));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }
}

juce::Font PluginLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    return mediumFont.withHeight (getFontHeightForComponent (button));
}

// The highlight and down flags go unused: the press state comes from isPressed and hover from
// isMouseOver.
void PluginLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const auto& properties = button.getProperties();

    // The "bg" backplate uses half the usual corner size and brightens only while a source presses
    // over the button itself, not on hover.
    if ((bool) properties.getWithDefault ("bg", false))
    {
        const auto corner = scaleToEditorWidth (button, referenceCornerSize) * 0.5f;
        const auto colour = button.findColour (juce::ComboBox::backgroundColourId);
        const auto fill = isPressed (button, false) ? colour.brighter (hoverBrightening) : colour;

        fillAndOutline (g, reducedNotBelowZero (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 2.5f),
                        corner, fill, colour);
    }

    if ((bool) properties.getWithDefault ("noShadows", false))
        return;

    // The button draws its image afterwards, as its child: the shadow lies beneath the icon and
    // moves with the press.
    if (const auto* image = button.getCurrentImage())
    {
        // A toggled-on icon gets alpha 0.8, a hovered one 0.6, any other 0.4; a disabled button
        // halves it, so toggled and disabled gives 0.4.
        auto alpha = button.getToggleState() ? 0.8f : (button.isMouseOver (false) ? 0.6f : 0.4f);

        if (! button.isEnabled())
            alpha *= 0.5f;

        // drawForPath follows the icon's outline path, so the radius-2 shadow takes the icon's
        // shape rather than its bounding box.
        const juce::DropShadow shadow (juce::Colours::black.withAlpha (alpha), 2, getDrawableShadowOffset (button));
        shadow.drawForPath (g, image->getOutlineAsPath());
    }
}

//==============================================================================
void PluginLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    // The fill is inset half a pixel on each side with a corner radius of 4 pixels.
    g.setColour (findOwnColourOrBlack (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (reducedNotBelowZero (0.0f, 0.0f, (float) width, (float) height, 0.5f), 4.0f);
}

void PluginLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Items with an icon use the V4 drawing unchanged; everything below handles text-only items.
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, icon, textColour);
        return;
    }

    const auto x = area.getX();
    const auto y = area.getY();
    const auto width = area.getWidth();
    const auto height = area.getHeight();

    // A separator is a single 1-pixel line across the vertical middle, 4 pixels in from each side,
    // in a colour just off the menu background; its width clamps at zero.
    if (isSeparator)
    {
        g.setColour (findOwnColourOrBlack (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        g.fillRect (x + 4, y + height / 2 - 1, juce::jmax (0, width - 8), 1);
        return;
    }

    const auto textOn = findOwnColourOrBlack (juce::PopupMenu::textColourId);
    const auto highlightedText = findOwnColourOrBlack (juce::PopupMenu::highlightedTextColourId);
    const auto highlightedBackground = findOwnColourOrBlack (juce::PopupMenu::highlightedBackgroundColourId);
    const auto tickedWithoutSubMenu = isTicked && ! hasSubMenu;

    auto fill = highlightedBackground;
    auto normalText = textOn;

    // A custom text colour on a ticked item without a submenu becomes the tick box fill while the
    // text stays highlightedText; on other items it replaces the normal text colour and fills the
    // box when ticked or highlighted.
    if (textColour != nullptr)
    {
        if (tickedWithoutSubMenu)
        {
            fill = *textColour;
        }
        else
        {
            normalText = *textColour;
            fill = (isTicked || isHighlighted) ? *textColour : highlightedBackground;
        }
    }

    // Integer maths on the row: height 30 and width 200 give padding 3, an inner area of 194 x 24,
    // an inner box offset half a pixel and one pixel smaller (193 x 23) and a corner of 6.
    const auto padding = height / 10;
    const auto innerWidth = juce::jmax (width - 2 * padding, 0);
    const auto innerHeight = juce::jmax (height - 2 * padding, 0);
    const juce::Rectangle<float> innerBox ((float) (x + padding) + 0.5f, (float) (y + padding) + 0.5f,
                                           (float) juce::jmax (innerWidth - 1, 0), (float) juce::jmax (innerHeight - 1, 0));
    const auto corner = (float) (height / 5);

    // A ticked item without a submenu gets an opaque box even when highlighted; a highlighted item
    // otherwise gets the fill at 60% alpha.
    if (tickedWithoutSubMenu)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (innerBox, corner);
    }
    else if (isHighlighted)
    {
        g.setColour (fill.withAlpha (0.6f));
        g.fillRoundedRectangle (innerBox, corner);
    }

    const auto menuFont = getPopupMenuFont();
    // The height is the smaller of 75% of the row and the height that fits the text across the
    // width, clamped to 0.1 to 10000; a 30-pixel row allows at most 22.5.
    const auto fittedHeight = (float) getFontHeightToFitWidth (menuFont, width, height, text);
    const auto font = menuFont.withHeight (juce::jlimit (0.1f, 10000.0f, juce::jmin (0.75f * (float) height, fittedHeight)));

    // The indent is 20% of the inner height, capped at the inner width: with 24 pixels inside it
    // is 4.8, so the text starts 7.8 pixels from the item's left.
    const auto textIndent = juce::jmin (0.2f * (float) innerHeight, (float) innerWidth);
    const auto textX = (float) (x + padding) + textIndent;
    auto textWidth = (float) innerWidth - textIndent;

    const auto drawnColour = (isHighlighted || tickedWithoutSubMenu) ? highlightedText : normalText;
    // Inactive items fade to 30% unless they are ticked.
    const auto opacity = (! isActive && ! isTicked) ? 0.3f : 1.0f;

    // The arrow sits at the right end of the text area in a box half the ascent wide, and that
    // width comes off the text. With ascent 16 the box is 8 wide and q is 4, giving a
    // right-pointing triangle 8 high and 4 wide.
    if (hasSubMenu)
    {
        const auto ascent = font.getAscent();
        const auto boxWidth = juce::jmin ((float) juce::roundToInt (0.5f * ascent), textWidth);
        const auto boxLeft = textX + textWidth - boxWidth;
        const auto centreY = (float) (y + padding) + (float) innerHeight / 2.0f;
        const auto q = 0.25f * ascent;

        juce::Path arrow;
        arrow.addTriangle (boxLeft, centreY - q, boxLeft, centreY + q, boxLeft + q, centreY);

        g.setColour (drawnColour.withMultipliedAlpha (opacity));
        g.fillPath (arrow);
        textWidth -= boxWidth;
    }

    // A 3-pixel right margin, never more than the width left, so the text width cannot go
    // negative.
    textWidth -= juce::jmin (textWidth, 3.0f);

    const juce::Rectangle<int> textArea (juce::roundToInt (textX), y + padding, juce::roundToInt (textWidth), innerHeight);

    g.setFont (font);
    g.setColour (drawnColour.withMultipliedAlpha (opacity));
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    // The shortcut shares the text area, right-aligned, at 75% of the font height and 95%
    // horizontal scale.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void PluginLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    const auto headerColour = findOwnColourOrBlack (juce::PopupMenu::headerTextColourId);
    const auto height = area.getHeight();
    // Truncating casts: a 40-pixel header gives a band of 6, so the strip is 28 tall, and an inset
    // of 8, so the text box starts 8 in and 2 down, 32 tall, with the text at bottom left.
    const auto band = (int) (0.15 * height);

    // The strip takes the strongest contrast to the header text colour, so the text always reads
    // against it.
    g.setColour (headerColour.contrasting (0.9f));
    g.fillRect (area.getX(), area.getY() + band, area.getWidth(), height - 2 * band);

    const auto menuFont = getPopupMenuFont();
    const auto inset = (int) (0.2 * height);

    g.setFont (menuFont.withHeight (menuFont.getHeight() * 0.8f));
    g.setColour (headerColour);
    g.drawFittedText (sectionName, area.getX() + inset, area.getY() + inset / 4, area.getWidth() - inset, height - inset,
                      juce::Justification::bottomLeft, 1);
}

juce::Font PluginLookAndFeel::getPopupMenuFont()
{
    // Readable on the smallest editors.
    constexpr float minimumMenuFontHeight = 11.0f;
    // The height follows the editor width over 35: a 700-wide editor gives 20, while 350 would
    // give 10 and is raised to 11.
    return mediumFont.withHeight (juce::jmax ((float) editorWidth / 35.0f, minimumMenuFontHeight));
}

void PluginLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                   int& idealWidth, int& idealHeight)
{
    // A separator is 50 wide and a tenth of the standard item height tall (3 for 30), or 10 tall
    // when no positive standard height is given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight < 1 ? 10 : standardMenuItemHeight / 10;
        return;
    }

    const auto menuFont = getPopupMenuFont();
    // Without a standard height the item is 80% of the menu font height; the text is measured at
    // 75% of the item height, the same ratio drawPopupMenuItem caps its font at.
    const auto height = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (0.8f * menuFont.getHeight());
    const auto textWidth = (int) std::ceil (sharedKit::getStringWidth (menuFont.withHeight (0.75f * (float) height), text));

    idealHeight = height;
    // Width is the height plus the text width but never under twice the height: height 20 with
    // text 90 gives 110, with text 10 gives 40.
    idealWidth = juce::jmax (2 * height, height + textWidth);
}

int PluginLookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 3;
}

//==============================================================================
void PluginLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto corner = scaleToEditorWidth (box, referenceCornerSize);
    const auto colour = box.findColour (juce::ComboBox::backgroundColourId);
    // Hover lightens only the inside; the outline keeps the unbrightened colour, so the box keeps
    // its edge.
    const auto fill = isHovered (box) ? colour.brighter (hoverBrightening) : colour;

    fillAndOutline (g, reducedNotBelowZero (0.0f, 0.0f, (float) width, (float) height, 2.5f), corner, fill, colour);
}

juce::Font PluginLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return mediumFont.withHeight (getFontHeightForComponent (box));
}

// The combo box owns the returned label; it ignores clicks so presses on the text reach the combo
// box and open its menu.
juce::Label* PluginLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    auto* label = new juce::Label();
    label->setInterceptsMouseClicks (false, false);
    return label;
}

void PluginLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text spans the whole box, since drawComboBox draws no arrow to leave room for.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options PluginLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Without "numCol" the menu gets at least 1 and at most 0 columns; with "numCol" 3 both limits
    // are 3, fixing the column count.
    const auto columns = (int) box.getProperties().getWithDefault ("numCol", -1);

    // The menu opens inside the component findEditor returns, below the box, at least as wide as
    // it, with the last item kept in view and items 85% of the label height (17 for a 20-pixel
    // label).
    return juce::PopupMenu::Options()
        .withParentComponent (findEditor (box))
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withItemThatMustBeVisible (box.getItemId (box.getNumItems() - 1))
        .withMinimumWidth (box.getWidth())
        .withMinimumNumColumns (juce::jmax (1, columns))
        .withMaximumNumColumns (juce::jmax (0, columns))
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards)
        .withStandardItemHeight (juce::roundToInt (0.85f * (float) label.getHeight()));
}

//==============================================================================
void PluginLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only labels with the "grad" property are drawn here; all others keep the base drawing.
    if (! (bool) label.getProperties().getWithDefault ("grad", false))
    {
        sharedKit::LookAndFeel::drawLabel (g, label);
        return;
    }

    const auto width = label.getWidth();
    const auto height = label.getHeight();
    const auto font = getLabelFont (label);

    // The gradient runs horizontally across the colour map between 35.5% and 60% of the label
    // width, truncated to whole pixels: a 200-wide label goes from 71 to 120, and solid end
    // colours fill either side.
    g.setGradientFill (createColourMapGradient (gradientColourMapIndex,
                                                { (float) (int) (0.355f * (float) width), 0.0f },
                                                { (float) (int) (0.6f * (float) width), 0.0f }));
    g.setFont (font);
    // At least two lines are allowed, more when the label is several font heights tall, and a
    // minimum horizontal scale of 1 means text is never squeezed to fit.
    g.drawFittedText (label.getText(), 0, 0, width, height, label.getJustificationType(),
                      juce::jmax (2, (int) ((float) height / font.getHeight())), 1.0f);
}

juce::Font PluginLookAndFeel::getLabelFont (juce::Label& label)
{
    return mediumFont.withHeight (getFontHeightForComponent (label));
}

//==============================================================================
int PluginLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // A 1-pixel thumb radius leaves almost no margin, so the bar fills the slider.
    return 1;
}

void PluginLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    // Only rotary sliders marked as button sliders become a horizontal fill bar; other rotaries
    // keep the V4 knob.
    if (! isButtonSlider (slider))
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    const auto corner = scaleToEditorWidth (slider, referenceCornerSize);
    const auto colour = slider.findColour (juce::Slider::thumbColourId, true);
    const auto area = reducedNotBelowZero ((float) x, (float) y, (float) width, (float) height, 2.5f);

    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);

    {
        const juce::Graphics::ScopedSaveState state (g);

        juce::Path clip;
        // The clip is inset 2.0 rather than 2.5, so the fill bar reaches just under the track's
        // outline without spilling past its rounded corners.
        clip.addRoundedRectangle (reducedNotBelowZero ((float) x, (float) y, (float) width, (float) height, 2.0f), corner);
        g.reduceClipRegion (clip);

        const auto reversed = (bool) slider.getProperties().getWithDefault ("reversed", false);
        // With "reversed" the proportion is inverted and the bar grows from the right: at width
        // 100 and position 0.3 a normal bar is 30 wide from the left, a reversed one 70 wide from
        // the right.
        const auto proportion = reversed ? 1.0f - sliderPosProportional : sliderPosProportional;
        // The fill width is truncated to whole pixels and capped at the track width.
        const auto fillWidth = juce::jmin ((float) (int) ((float) width * proportion), area.getWidth());
        const auto bar = reversed ? area.withLeft (area.getRight() - fillWidth) : area.withWidth (fillWidth);

        fillAndOutline (g, bar, corner, colour.brighter (hoverBrightening), colour);
    }

    // The track outline is drawn again after the clip is restored, so the fill bar never covers
    // the border.
    g.setColour (colour);
    g.drawRoundedRectangle (area, corner, 2.0f);
}

juce::Label* PluginLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new SliderLabelComp();
    label->setTooltip (slider.getTooltip());

    const auto style = slider.getSliderStyle();

    // Horizontal linear styles right-align their value; other styles follow the "justification"
    // property, "left" or "right", and anything else is centred.
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        label->setJustificationType (juce::Justification::centredRight);
    }
    else
    {
        const auto justification = slider.getProperties().getWithDefault ("justification", {}).toString();

        label->setJustificationType (justification == "left"    ? juce::Justification::centredLeft
                                     : justification == "right" ? juce::Justification::centredRight
                                                                : juce::Justification::centred);
    }

    if (isButtonSlider (slider))
        label->getProperties().set ("cat", 4);

    // A decimal keyboard is requested for on-screen keyboards while editing.
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    // The colours are looked up through the slider's parents as well; bar styles get a transparent
    // background so the bar shows through the text, while editing always uses the box background.
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId, true);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId, true);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId, true);
    const auto highlight = slider.findColour (juce::Slider::textBoxHighlightColourId, true);
    const auto isBar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : background);
    label->setColour (juce::Label::textWhenEditingColourId, text);
    label->setColour (juce::Label::outlineColourId, outline);
    label->setColour (juce::Label::backgroundWhenEditingColourId, background);
    label->setColour (juce::TextEditor::textColourId, text);
    label->setColour (juce::TextEditor::outlineColourId, outline);
    label->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    label->setColour (juce::TextEditor::highlightColourId, highlight);
    // Selected text takes a strong contrast to the highlight colour so it stays readable.
    label->setColour (juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f));

    // No border, so the text uses the label's full bounds.
    label->setBorderSize ({});
    return label;
}

juce::Slider::SliderLayout PluginLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // For button-slider rotaries the bar and the text box share the whole bounds, so the value
    // sits over the bar; all other sliders use the V2 layout.
    if (isButtonSlider (slider) && isRotaryStyle (slider.getSliderStyle()))
    {
        // The value lies over the bar.
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = slider.getLocalBounds();
        layout.textBoxBounds = slider.getLocalBounds();
        return layout;
    }

    return juce::LookAndFeel_V2::getSliderLayout (slider);
}

//==============================================================================
void PluginLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto base = findOwnColourOrBlack (ExternalColourIds::editorResizeCorner);
    // The grip is a right triangle in the bottom-right corner with legs 60% of the shorter side,
    // 12 pixels in a 20 x 20 corner, lighter while hovered or dragged and darker otherwise.
    const auto size = 0.6f * (float) juce::jmin (w, h);
    const auto width = (float) w;
    const auto height = (float) h;

    juce::Path corner;
    corner.addTriangle (width, height, width, height - size, width - size, height);

    g.setColour ((isMouseOver || isMouseDragging) ? base.brighter (0.2f) : base.darker (0.3f));
    g.fillPath (corner);
}

void PluginLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // With an empty border nothing is drawn; otherwise the inside is clipped out and only the
    // border strip gets a 1-pixel rounded outline, barely off the menu background.
    if (border.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion ({ border.getLeft(), border.getTop(),
                           w - border.getLeftAndRight(), h - border.getTopAndBottom() });

    g.setColour (findOwnColourOrBlack (juce::PopupMenu::backgroundColourId).contrasting (0.01f));
    g.drawRoundedRectangle (reducedNotBelowZero (0.0f, 0.0f, (float) w, (float) h, 0.5f), 3.0f, 1.0f);
}

//==============================================================================
juce::Slider* PluginLookAndFeel::SliderLabelComp::findSlider() const
{
    // The nearest Slider ancestor, or null when the label sits outside any slider; every handler
    // below does nothing for the slider in that case.
    return findParentComponentOfClass<juce::Slider>();
}

juce::Slider* PluginLookAndFeel::SliderLabelComp::findRotarySlider() const
{
    auto* slider = findSlider();
    return slider != nullptr && isRotaryStyle (slider->getSliderStyle()) ? slider : nullptr;
}

void PluginLookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // The slider repaints as the pointer moves onto or off its text, so drawing that depends on
    // hover stays current.
    if (auto* slider = findSlider())
        slider->repaint();
}

void PluginLookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    if (auto* slider = findSlider())
        slider->repaint();
}

void PluginLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& event)
{
    // Press, drag and wheel go to a rotary slider in its own coordinates, so dragging on the value
    // text moves the value; for linear sliders the label keeps these events.
    if (auto* slider = findRotarySlider())
        slider->mouseDown (event.getEventRelativeTo (slider));
}

void PluginLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* slider = findRotarySlider())
        slider->mouseDrag (event.getEventRelativeTo (slider));
}

void PluginLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& event)
{
    auto* slider = findSlider();

    if (slider == nullptr)
        return;

    // The label's own handling runs first, then a rotary slider also gets the release and
    // repaints; without a parent slider not even the label's handling runs.
    juce::Label::mouseUp (event);

    if (isRotaryStyle (slider->getSliderStyle()))
    {
        slider->mouseUp (event.getEventRelativeTo (slider));
        slider->repaint();
    }
}

void PluginLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (auto* slider = findRotarySlider())
        slider->mouseWheelMove (event.getEventRelativeTo (slider), wheel);
}

juce::TextEditor* PluginLookAndFeel::SliderLabelComp::createEditorComponent()
{
    // The editor drops the border and indents and copies the label's justification and tooltip, so
    // edited text stays where the shown value was.
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setBorder ({});
    textEditor->setJustification (getJustificationType());
    textEditor->setTooltip (getTooltip());
    textEditor->setIndents (0, 0);
    return textEditor;
}

} // namespace mk::pavo
