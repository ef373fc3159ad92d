/*
 * Builds a combo box for the colour-map parameter whose menu items each show a map's gradient and
 * name, with the first map name leading and the rest naturally sorted. Item IDs come from a map's
 * position in the map names, not from its menu position, so the attachment can link the parameter
 * to IDs through getColourMapIndexForChoice.
 */
#include "ColourComboBoxControl.h"

#include "ColourMapMenuItem.h"

#include <pavo/analysis/ColourMap.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::pavo
{

int getColourMapIndexForName (const juce::String& name)
{
    // An unknown name gives -1, which is raised to 0, so it selects the first map.
    return juce::jmax (0, getColourMapNames().indexOf (name, false));
}

ColourComboBoxControl::ColourComboBoxControl (sharedKit::PluginProcessor& processor, const juce::String& parameterID)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterID)))
    {
        box.setComponentID (parameterID);

        auto names = choice->choices;
        names.removeEmptyStrings (true);
        names.sortNatural();

        // The neutral map leads the list.
        const auto first = getColourMapNames()[0];
        // Removing and then inserting leaves the first map name exactly once, at the top.
        names.removeString (first, false);
        names.insert (0, first);

        addAndMakeVisible (box);

        for (const auto& name : names)
        {
            const auto index = getColourMapIndexForName (name);
            // The map index is offset by one because JUCE combo boxes reserve ID 0 for no
            // selection.
            box.getRootMenu()->addCustomItem (index + 1, std::make_unique<ColourMapMenuItem> (index), nullptr, name);
        }

        attachment = std::make_unique<sharedKit::ComboBoxAttachment> (*choice, box, getColourMapIndexForChoice);
    }

    // Keyboard focus stays with the host's window.
    for (auto* component : { (juce::Component*) this, (juce::Component*) &box })
    {
        // Neither the box nor this component takes focus on a click.
        component->setWantsKeyboardFocus (false);
        component->setMouseClickGrabsKeyboardFocus (false);
    }
}

ColourComboBoxControl::~ColourComboBoxControl() = default;

void ColourComboBoxControl::resized()
{
    box.setBounds (getLocalBounds());
}

} // namespace mk::pavo
