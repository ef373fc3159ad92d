/*
 * Builds one animated button per non-empty choice of a choice parameter and hands them to a tab
 * attachment that keeps them in step with the parameter. paint draws the rounded bar behind the
 * buttons, and resized shares the width among them.
 */
#include "ButtonBarComponent.h"

#include "PluginLookAndFeel.h"

namespace mk::pavo
{

namespace
{
constexpr float referenceCornerSize = 10.0f;
constexpr int buttonAnimationMs = 160;
} // namespace

ButtonBarComponent::ButtonBarComponent (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& parameterID)
    : state (stateToUse)
{
    // When the ID names no choice parameter, the bar keeps no buttons and no attachment, and
    // resized returns at once.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID));

    if (choice == nullptr)
        return;

    auto names = choice->choices;
    // Empty choices get no button, so the bar can have fewer buttons than the parameter has
    // choices.
    names.removeEmptyStrings (true);

    std::vector<juce::Button*> attached;

    for (const auto& name : names)
    {
        auto button = std::make_unique<sharedKit::AnimatedTextButton> (name);
        button->getProperties().set ("cat", 2);
        // The choice switches on press rather than on release.
        button->setTriggeredOnMouseDown (true);
        button->attachAnimator (buttonAnimationMs);
        addAndMakeVisible (*button);

        attached.push_back (button.get());
        buttons.push_back (std::move (button));
    }

    attachment = std::make_unique<sharedKit::TabAttachment> (*choice, attached, nullptr);
}

ButtonBarComponent::~ButtonBarComponent()
{
    attachment.reset();
}

void ButtonBarComponent::setTooltips (const juce::StringArray& tooltips)
{
    for (int i = 0; i < juce::jmin (getNumButtons(), tooltips.size()); ++i)
        buttons[(size_t) i]->setTooltip (tooltips[i]);
}

void ButtonBarComponent::paint (juce::Graphics& g)
{
    const auto corner = PluginLookAndFeel::scaleToEditorWidth (*this, referenceCornerSize);
    // The 1.5-pixel inset keeps the 2-pixel outline inside the component's bounds.
    const juce::Rectangle<float> area (1.5f, 1.5f, (float) juce::jmax (0, getWidth() - 3), (float) juce::jmax (0, getHeight() - 3));
    const auto colour = findColour (backgroundColourId);

    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
    g.drawRoundedRectangle (area, corner, 2.0f);
}

void ButtonBarComponent::resized()
{
    const auto n = getNumButtons();

    if (n == 0)
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    // For a width of 100 and three buttons, step is 33. The buttons get x 0 width 34, x 33 width
    // 34, and x 65 width 35, so the last one ends at 100.
    const auto step = w / n;
    auto x = 0;
    auto rest = w;

    // Neighbours overlap by a pixel, and the last button reaches the right edge.
    for (int i = 0; i < n - 1; ++i)
    {
        const auto width = juce::jmin (rest, step);
        buttons[(size_t) i]->setBounds (x, 0, width + 1, h);
        x += width;
        rest -= width;
    }

    buttons[(size_t) (n - 1)]->setBounds (x - 1, 0, rest + 1, h);
}

} // namespace mk::pavo
