#include "ComboBoxAttachment.h"

namespace mk::sharedKit
{

ComboBoxAttachment::ComboBoxAttachment (juce::RangedAudioParameter& parameterToUse, juce::ComboBox& boxToUse, ChoiceRule rule)
    : parameter (dynamic_cast<juce::AudioParameterChoice*> (&parameterToUse)),
      box (&boxToUse),
      choiceRule (std::move (rule))
{
    jassert (parameter != nullptr); // only choice parameters have items to show

    attachment = std::make_unique<juce::ParameterAttachment> (parameterToUse,
                                                              [this] (float value) { parameterChanged (value); },
                                                              nullptr);
    attachment->sendInitialUpdate();
    box->addListener (this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    box->removeListener (this);
}

void ComboBoxAttachment::parameterChanged (float newValue)
{
    // A value between two choices selects the nearest one, a value beyond the list the last item,
    // unless the product's rule says otherwise.
    const auto index = choiceRule != nullptr ? choiceRule (newValue) : juce::roundToInt (newValue);
    const auto id = juce::jmax (1, juce::jmin (box->getNumItems(), index + 1));

    if (box->getSelectedId() == id)
        return;

    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    box->setSelectedId (id, juce::sendNotificationSync);
}

void ComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (! ignoreCallbacks)
        attachment->setValueAsCompleteGesture ((float) (box->getSelectedId() - 1));
}

} // namespace mk::sharedKit
