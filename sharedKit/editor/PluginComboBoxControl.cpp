/*
 * Builds the combo box for one choice parameter. The box is filled with the parameter's non-empty
 * choice texts as item IDs 1, 2, and so on, and the box and parameter are handed to
 * ComboBoxAttachment, which keeps them in step. The box always covers the whole control.
 */
#include "PluginComboBoxControl.h"

#include <sharedKit/processor/PluginProcessor.h>

namespace mk::sharedKit
{

PluginComboBoxControl::PluginComboBoxControl (PluginProcessor& processor, const juce::String& parameterID, ComboBoxAttachment::ChoiceRule rule)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterID)))
    {
        box.setComponentID (parameterID);

        auto texts = choice->choices;
        texts.removeEmptyStrings (true);
        box.addItemList (texts, 1);

        addAndMakeVisible (box);
        attachment = std::make_unique<ComboBoxAttachment> (*choice, box, std::move (rule));
    }

    // Keyboard focus stays with the host's window.
    for (auto* component : { (juce::Component*) this, (juce::Component*) &box })
    {
        // Clicks on either the control or the box do not take keyboard focus.
        component->setWantsKeyboardFocus (false);
        component->setMouseClickGrabsKeyboardFocus (false);
    }
}

PluginComboBoxControl::~PluginComboBoxControl() = default;

void PluginComboBoxControl::resized()
{
    box.setBounds (getLocalBounds());
}

} // namespace mk::sharedKit
