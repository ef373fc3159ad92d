#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window-system questions that JUCE answers in a way that does not fit a plug-in editor living
    inside a host's window, and the desktop's web browser.
*/
namespace mk::sharedKit::platform
{

/** True when the window in front belongs to this process, when no window is in front, and
    wherever the window system cannot tell (no window manager naming the active window, or an
    active window that does not name its process): the host is then assumed to be in front.
    (JUCE's own answer is always false for an editor embedded in a host.)
*/
bool isThisProcessInForeground();

/** True when the peer's window is visible and not minimised. A host that minimises or hides its
    own window takes the embedded plug-in window off the screen without telling it, so on X11 the
    window must also be viewable (it and every window around it mapped).
*/
bool isWindowShowing (juce::ComponentPeer& peer);

/** Opens the address in the user's default web browser (through xdg-open). Returns as soon as
    the opener has been started; false when it could not be.
*/
bool openInDefaultBrowser (const juce::URL& url);

} // namespace mk::sharedKit::platform
