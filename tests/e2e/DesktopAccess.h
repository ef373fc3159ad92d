#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a person at the (virtual) display sees and does, through the window system itself: a
    hosted plug-in draws into a window of its own inside the host's, which no JUCE snapshot of the
    host's components contains, and it takes its mouse input from the window system too.
*/
namespace mk::test::desktop
{

/** The pixels on screen inside the top-level window's client area, embedded windows included;
    a null image when the window cannot be read (unmapped or off screen).
*/
juce::Image captureWindow (juce::Component& topLevelWindow, juce::Rectangle<int> localArea);

/** Where the window system shows the top-level window's client area on the screen. (JUCE's own
    idea of it may be off by the window manager's frame.)
*/
juce::Point<int> getClientOrigin (juce::Component& topLevelWindow);

/** Moves the real pointer to a screen position. */
void movePointer (juce::Point<int> screenPosition);

/** Presses or releases a mouse button (1 left, 3 right) where the pointer is. */
void setButton (int button, bool down);

} // namespace mk::test::desktop
