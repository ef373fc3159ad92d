// JUCE's X11 declarations are only visible with this set before its GUI module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "PlatformWindowing.h"

#include <optional>

#include <unistd.h>

namespace mk::sharedKit::platform
{

namespace
{
// The one 32-bit item of a window property, when the property holds exactly that.
std::optional<unsigned long> readCardinalProperty (::Display* display, ::Window window, Atom property, Atom type)
{
    const juce::XWindowSystemUtilities::GetXProperty value (display, window, property, 0, 1, false, type);

    // Xlib hands 32-bit items back as longs.
    if (! value.success || value.actualFormat != 32 || value.numItems != 1)
        return std::nullopt;

    return *reinterpret_cast<const unsigned long*> (value.data);
}
} // namespace

bool isThisProcessInForeground()
{
    const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    auto* display = windowSystem->getDisplay();
    const auto& atoms = windowSystem->getAtoms();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    const auto activeWindow = readCardinalProperty (display, root, atoms.activeWin, XA_WINDOW);

    if (! activeWindow.has_value() || *activeWindow == None)
        return true;

    const auto owner = readCardinalProperty (display, (::Window) *activeWindow, atoms.pid, XA_CARDINAL);

    if (! owner.has_value())
        return true;

    return *owner == (unsigned long) ::getpid();
}

bool isWindowShowing (juce::ComponentPeer& peer)
{
    if (! peer.getComponent().isVisible() || peer.isMinimised())
        return false;

    const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(),
                                                               (::Window) (juce::pointer_sized_uint) peer.getNativeHandle(),
                                                               &attributes)
        == 0)
        return false;

    return attributes.map_state == IsViewable;
}

} // namespace mk::sharedKit::platform
