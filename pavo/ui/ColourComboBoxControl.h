#pragma once

#include <sharedKit/editor/ComboBoxAttachment.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mk::sharedKit
{
class PluginProcessor;
}

namespace mk::pavo
{

/** The position of a colour map's name among the map names (exact, case-sensitive); 0 when it is
    not one of them.
*/
int getColourMapIndexForName (const juce::String& name);

/** A combo box bound to the colour-map parameter whose menu shows every map as a gradient with its
    name: "gray" first, the others in natural order. Item ID = map index + 1, whatever the order.
    Built for an ID that names no choice parameter, it stays empty.
*/
class ColourComboBoxControl : public juce::Component
{
public:
    ColourComboBoxControl (sharedKit::PluginProcessor& processor, const juce::String& parameterID);
    ~ColourComboBoxControl() override;

    juce::ComboBox& getComboBox() noexcept { return box; }

    void resized() override;

private:
    juce::ComboBox box;
    std::unique_ptr<sharedKit::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourComboBoxControl)
};

} // namespace mk::pavo
