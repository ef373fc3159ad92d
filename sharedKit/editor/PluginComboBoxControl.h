#pragma once

#include "ComboBoxAttachment.h"
#include "ComponentIgnoringRightButton.h"

#include <memory>

namespace mk::sharedKit
{

class PluginProcessor;

/** A combo box filled from a choice parameter of the processor and bound to it. Blank choices,
    which stand only at the end of the choice lists, are not shown; which item a value selects is
    the attachment's rule (ComboBoxAttachment). Built for an ID that names no choice parameter, it
    stays empty: no box, nothing attached.
*/
class PluginComboBoxControl : public juce::Component
{
public:
    PluginComboBoxControl (PluginProcessor& processor, const juce::String& parameterID, ComboBoxAttachment::ChoiceRule rule = {});
    ~PluginComboBoxControl() override;

    juce::ComboBox& getComboBox() noexcept { return box; }

    void resized() override;

private:
    ComponentIgnoringRightButton<juce::ComboBox> box { juce::String() };
    std::unique_ptr<ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginComboBoxControl)
};

} // namespace mk::sharedKit
