/*
 * Keeps a choice parameter and a row of radio-grouped toggle buttons in step. The parameter's
 * callback switches on the button at its rounded index, and a button being switched on writes its
 * index back as one gesture. The constructor registers every button before asking for the initial
 * update, so that the callback can find them.
 */
#include "TabAttachment.h"

#include <cstdint>

namespace mk::sharedKit
{

TabAttachment::TabAttachment (juce::RangedAudioParameter& parameter,
                              const std::vector<juce::Button*>& buttonsToUse,
                              juce::UndoManager* undoManager)
{
    parameterCallback = [this] (float value)
    {
        // Choice values arrive as real numbers, such as 2.0 for the third choice. Rounding absorbs
        // a value a hair off, and an index with no button, or with a deleted one, is ignored.
        const auto index = juce::roundToInt (value);

        // The radio group switches the others off.
        if (juce::isPositiveAndBelow (index, buttons.size()))
            if (auto* button = buttons.getReference (index).getComponent())
                button->setToggleState (true, juce::dontSendNotification);
    };

    attachment = std::make_unique<juce::ParameterAttachment> (parameter, parameterCallback, undoManager);

    const auto& parameterID = parameter.getParameterID();
    const auto radioGroupId = getRadioGroupId (parameterID);

    for (auto* button : buttonsToUse)
    {
        if (button == nullptr)
            continue;

        buttons.add (button);
        button->addListener (this);
        button->setRadioGroupId (radioGroupId);
        button->setClickingTogglesState (true);
        button->setComponentID (parameterID);
    }

    attachment->sendInitialUpdate();
}

TabAttachment::~TabAttachment()
{
    // Buttons already deleted read as null through their SafePointer and are skipped.
    for (auto& button : buttons)
        if (button != nullptr)
            button->removeListener (this);
}

int TabAttachment::getRadioGroupId (const juce::String& parameterID) noexcept
{
    return (int) ((std::uint32_t) parameterID.hashCode() % 0xFFFFu);
}

void TabAttachment::buttonClicked (juce::Button* button)
{
    // Only the button being switched on speaks for the parameter.
    if (! button->getToggleState())
        return;

    for (int i = 0; i < buttons.size(); ++i)
    {
        if (buttons.getReference (i).getComponent() == button)
        {
            attachment->setValueAsCompleteGesture ((float) i);
            return;
        }
    }
}

} // namespace mk::sharedKit
