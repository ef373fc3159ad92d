#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace mk::sharedKit
{

/** A JUCE control that leaves right-button presses and presses with Ctrl and Alt held together to
    the host: hosts open their own menus (automation, MIDI learn) with them, so the control must
    neither press, open nor change. Shift and Ctrl alone still work as usual.
*/
template <typename ComponentType>
class ComponentIgnoringRightButton : public ComponentType
{
public:
    template <typename... Args>
    explicit ComponentIgnoringRightButton (Args&&... args)
        : ComponentType (std::forward<Args> (args)...)
    {
    }

    /** True for the presses that belong to the host. */
    static bool isIgnored (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isRightButtonDown() || (mods.isCtrlDown() && mods.isAltDown());
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isIgnored (e.mods))
            ComponentType::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! isIgnored (e.mods))
            ComponentType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! isIgnored (e.mods))
            ComponentType::mouseDoubleClick (e);
    }
};

} // namespace mk::sharedKit
