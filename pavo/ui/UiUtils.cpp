/*
 * Helpers that size and place UI elements relative to the plug-in editor. Font heights, menu item
 * heights and bounds are given for a reference editor size and scaled to the actual editor's
 * width, height or diagonal. Without an editor ancestor, the unscaled values apply. The file also
 * nudges a hidden "internal" parameter so the host sees a change, and opens the manual in the
 * browser.
 */
#include "UiUtils.h"

#include <sharedKit/processor/PluginProcessor.h>

#include <cmath>

namespace mk::pavo
{

namespace
{
// What the hidden parameter moves by on each view change; its value means nothing.
constexpr float internalParameterStep = 0.01f;

// The popup menu item height at the reference size.
constexpr float referenceMenuItemHeight = 46.0f;

// Base font heights at the reference editor width, chosen by a component's "cat" property; unknown
// categories get 36.
float getBaseFontHeight (int category)
{
    switch (category)
    {
        case 0: return 55.0f;
        case 1: return 40.0f;
        case 2:
        case 3: return 33.0f;
        case 4: return 25.0f;
        default: return 36.0f;
    }
}
} // namespace

juce::AudioProcessorEditor* findEditor (const juce::Component& component)
{
    return component.findParentComponentOfClass<juce::AudioProcessorEditor>();
}

float getFontHeightForComponent (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    // A component without a "cat" property is treated as category 2, giving 33.
    auto height = getBaseFontHeight ((int) properties.getWithDefault ("cat", 2));

    if (const auto* editor = findEditor (component))
        height = height * (1.0f / referenceEditorWidth) * (float) editor->getWidth();

    // An optional "fontScale" property multiplies the result; it defaults to 1.
    return (float) ((double) height * (double) properties.getWithDefault ("fontScale", 1.0));
}

float getPopupMenuItemHeight (const juce::Component& component)
{
    const auto* editor = findEditor (component);

    if (editor == nullptr)
        return referenceMenuItemHeight;

    const auto width = (float) editor->getWidth();
    const auto height = (float) editor->getHeight();
    // Scales by the ratio of the editor's diagonal to the reference diagonal, so both width and
    // height count.
    return referenceMenuItemHeight * std::sqrt (width * width + height * height) / referenceEditorDiagonal;
}

float scaleToEditor (const juce::Component& component, float value, bool horizontal)
{
    const auto* editor = findEditor (component);

    if (editor == nullptr)
        return value;

    // A horizontal value follows the editor's width, a vertical one its height.
    return horizontal ? value * (1.0f / referenceEditorWidth) * (float) editor->getWidth()
                      : value * (1.0f / referenceEditorHeight) * (float) editor->getHeight();
}

juce::Rectangle<int> editorUnitsToParentArea (const juce::Component& component, const juce::Component& editor,
                                              juce::Rectangle<int> area)
{
    const auto* parent = component.getParentComponent();

    // A component without a parent gets an empty rectangle.
    if (parent == nullptr)
        return {};

    const auto scaleX = (float) editor.getWidth() / referenceEditorWidth;
    const auto scaleY = (float) editor.getHeight() / referenceEditorHeight;
    const juce::Rectangle<float> inEditor ((float) area.getX() * scaleX, (float) area.getY() * scaleY,
                                           (float) area.getWidth() * scaleX, (float) area.getHeight() * scaleY);

    // The area, scaled from reference units to the editor, is converted from editor coordinates
    // into the parent's, because setBounds is relative to the parent.
    return toIntRectangle (parent->getLocalArea (&editor, inEditor));
}

void setBoundsInEditorUnits (juce::Component& component, juce::Rectangle<int> area)
{
    // Without an editor, the area is taken as plain pixels.
    if (const auto* editor = findEditor (component))
        area = editorUnitsToParentArea (component, *editor, area);

    component.setBounds (area);
}

juce::Rectangle<int> toIntRectangle (juce::Rectangle<float> area)
{
    // The origin is floored and the size rounded, so (1.6, 2.4, 10.6, 3.4) becomes (1, 2, 11, 3).
    return { (int) std::floor (area.getX()), (int) std::floor (area.getY()),
             juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}

void bumpInternalParameter (sharedKit::PluginProcessor& processor)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter ("internal"));

    if (parameter == nullptr)
        return;

    auto value = parameter->get() + internalParameterStep;

    // Once the value reaches 1, it wraps back to 0.
    if (value >= 1.0f)
        value = 0.0f;

    // The change is sent inside a gesture of its own.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

void openManual (const sharedKit::PluginProcessor& processor)
{
    // The manual page is resolved against the release-notes URL, with the product and version as
    // query parameters.
    juce::URL (processor.getReleaseNotesUrl())
        .getChildURL ("manual.html?s=pavo&v=" + processor.getVersionString (true))
        .launchInDefaultBrowser();
}

} // namespace mk::pavo
