// JUCE's X11 declarations are only visible with this set before its GUI module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "PlatformWindowing.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mk::sharedKit::platform
{

namespace
{
// Windows of other programs can vanish between two of our requests, and a plug-in inside a host
// cannot count on an error handler that forgives that (Xlib's own ends the process). Errors on
// JUCE's connection are therefore caught while a query runs; those of other connections in the
// process (the host's) go on to whoever handled them before. Message thread only.
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap (::Display* display)
    {
        trappedDisplay = display;
        previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (handleError);
    }

    ~ScopedErrorTrap()
    {
        juce::X11Symbols::getInstance()->xSetErrorHandler (previousHandler);
        trappedDisplay = nullptr;
        previousHandler = nullptr;
    }

private:
    static int handleError (::Display* display, XErrorEvent* event)
    {
        if (display == trappedDisplay)
            return 0;

        return previousHandler != nullptr ? previousHandler (display, event) : 0;
    }

    static inline ::Display* trappedDisplay = nullptr;
    static inline XErrorHandler previousHandler = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedErrorTrap)
};

// The one 32-bit item of a window property, when the property holds exactly that.
std::optional<unsigned long> readCardinalProperty (::Display* display, ::Window window, Atom property, Atom type)
{
    const juce::XWindowSystemUtilities::GetXProperty value (display, window, property, 0, 1, false, type);

    // Xlib hands 32-bit items back as longs.
    if (! value.success || value.actualFormat != 32 || value.numItems != 1)
        return std::nullopt;

    return *reinterpret_cast<const unsigned long*> (value.data);
}

// Xlib reads the events that arrive while it waits for a reply into its own queue, and JUCE only
// looks at that queue when the connection has something new to read: an event that came in during
// one of these queries (an expose, a pointer move) would wait for the next one, however late. A
// message to one of our own windows, which JUCE ignores, wakes its loop to handle them.
void wakeEventLoopIfEventsAreQueued (::Display* display, ::Window ownWindow)
{
    auto* x11 = juce::X11Symbols::getInstance();

    if (ownWindow == 0 || x11->xEventsQueued (display, QueuedAlready) == 0)
        return;

    static const auto wakeAtom = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_MK_WAKE_EVENT_LOOP");

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = ownWindow;
    wake.xclient.message_type = wakeAtom;
    wake.xclient.format = 32;

    x11->xSendEvent (display, ownWindow, False, NoEventMask, &wake);
    x11->xFlush (display);
}

::Window getAnyOwnWindow()
{
    if (auto* peer = juce::ComponentPeer::getPeer (0))
        return (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    return 0;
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
    const ScopedErrorTrap errorTrap (display);

    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    const auto activeWindow = readCardinalProperty (display, root, atoms.activeWin, XA_WINDOW);

    if (! activeWindow.has_value() || *activeWindow == None)
    {
        wakeEventLoopIfEventsAreQueued (display, getAnyOwnWindow());
        return true;
    }

    const auto owner = readCardinalProperty (display, (::Window) *activeWindow, atoms.pid, XA_CARDINAL);
    wakeEventLoopIfEventsAreQueued (display, getAnyOwnWindow());

    if (! owner.has_value())
        return true;

    return *owner == (unsigned long) ::getpid();
}

bool isWindowShowing (juce::ComponentPeer& peer)
{
    if (! peer.getComponent().isVisible())
        return false;

    const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return ! peer.isMinimised();

    auto* display = windowSystem->getDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const ScopedErrorTrap errorTrap (display);
    XWindowAttributes attributes {};

    // Both questions wait for the server's answer.
    const auto minimised = peer.isMinimised();
    const auto known = juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0;
    wakeEventLoopIfEventsAreQueued (display, window);

    return ! minimised && known && attributes.map_state == IsViewable;
}

bool openInDefaultBrowser (const juce::URL& url)
{
    const auto address = url.toString (true);

    if (address.isEmpty())
        return false;

    // Everything the children need is prepared before forking: between fork and exec in a
    // process with other threads (the host's) only async-signal-safe calls are allowed.
    const juce::String program ("xdg-open");
    char* const arguments[] = { const_cast<char*> (program.toRawUTF8()), const_cast<char*> (address.toRawUTF8()), nullptr };

    // The opener runs as a grandchild, adopted by the system once its parent has gone, so that
    // no finished child is left for the host to collect. The address is one argument of the
    // program: no shell ever reads it.
    const auto child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        const auto grandchild = ::fork();

        if (grandchild == 0)
        {
            const auto devNull = ::open ("/dev/null", O_RDWR);

            if (devNull >= 0)
            {
                ::dup2 (devNull, STDIN_FILENO);
                ::dup2 (devNull, STDOUT_FILENO);
                ::dup2 (devNull, STDERR_FILENO);
            }

            ::execvp (arguments[0], arguments);
            ::_exit (127);
        }

        ::_exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;

    while (::waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

} // namespace mk::sharedKit::platform
