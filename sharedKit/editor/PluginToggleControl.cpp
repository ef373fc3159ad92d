#include "PluginToggleControl.h"

#include <sharedKit/processor/PluginProcessor.h>

namespace mk::sharedKit
{

PluginToggleControl::PluginToggleControl (PluginProcessor& processor,
                                          const juce::String& parameterID,
                                          juce::Button* buttonToUse,
                                          const juce::String& offText,
                                          const juce::String& onText)
    : paramID (parameterID),
      textOff (offText),
      textOn (onText),
      button (buttonToUse)
{
    jassert (button != nullptr);

    button->addListener (this);
    button->setTriggeredOnMouseDown (true);
    button->setClickingTogglesState (true);
    addAndMakeVisible (*button);

    // JUCE's attachment binds nothing for an unknown ID, and sets the toggle state at once.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, paramID, *button);
    buttonStateChanged (button.get());
}

PluginToggleControl::~PluginToggleControl()
{
    button->removeListener (this);
    attachment.reset();
    button.reset();
}

void PluginToggleControl::resized()
{
    button->setBounds (getLocalBounds());
}

void PluginToggleControl::buttonStateChanged (juce::Button*)
{
    // Hover changes arrive here too, so the tooltip is right whenever it can show.
    button->setTooltip (button->getToggleState() ? textOn : textOff);
}

} // namespace mk::sharedKit
