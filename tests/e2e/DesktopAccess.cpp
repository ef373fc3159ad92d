/*
 * Works the X window system through Xlib and the XTest extension: it reads a window's pixels from
 * the server, finds where the window's client area sits on the root window, and fakes pointer
 * motion and button presses. Every function uses one display connection, which is opened on first
 * use. If that connection cannot be opened, the functions give an empty image, fall back to JUCE's
 * screen position, or do nothing. The input functions call `XSync` after each request, so the
 * server has handled the event before the call returns.
 */
#include "DesktopAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace mk::test::desktop
{

namespace
{
/** A connection of the test's own, apart from those of the host's and the plug-in's JUCE. */
::Display* getDisplay()
{
    // A function-local static, so the connection is opened once, on first use, and is never
    // closed. It stays null when no display can be opened.
    static ::Display* const display = XOpenDisplay (nullptr);
    return display;
}
} // namespace

juce::Image captureWindow (juce::Component& topLevelWindow, juce::Rectangle<int> localArea)
{
    auto* display = getDisplay();
    auto* peer = topLevelWindow.getPeer();

    if (display == nullptr || peer == nullptr || localArea.isEmpty())
        return {};

    // Flushes and waits until the server has handled every pending request, so the window's latest
    // drawing is in place before it is read.
    XSync (display, False);

    // Reading a window that is not fully on screen is an X error, which the tests' handler ignores:
    // XGetImage then gives nothing.
    XWindowAttributes attributes {};
    // The peer's native handle is the X window id.
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    // The window must be mapped and viewable, and the requested area must lie within its size
    // measured from 0,0. For example, a 1200 x 660 window cannot supply the area 1100,600 200x100.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || ! juce::Rectangle<int> (attributes.width, attributes.height).contains (localArea))
        return {};

    auto* xImage = XGetImage (display, window, localArea.getX(), localArea.getY(), (unsigned int) localArea.getWidth(),
                              (unsigned int) localArea.getHeight(), AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, localArea.getWidth(), localArea.getHeight(), false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < localArea.getHeight(); ++y)
    {
        for (int x = 0; x < localArea.getWidth(); ++x)
        {
            const auto value = XGetPixel (xImage, x, y);
            // Each channel is the pixel masked by the image's channel mask and shifted down by 16,
            // 8 or 0 bits. With a 24-bit 0xRRGGBB layout, this gives the red, green and blue bytes
            // directly.
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & xImage->red_mask) >> 16),
                                                       (juce::uint8) ((value & xImage->green_mask) >> 8),
                                                       (juce::uint8) (value & xImage->blue_mask)));
        }
    }

    // The XImage belongs to Xlib's allocation and is freed once its pixels have been copied.
    XDestroyImage (xImage);
    return image;
}

juce::Point<int> getClientOrigin (juce::Component& topLevelWindow)
{
    auto* display = getDisplay();
    auto* peer = topLevelWindow.getPeer();

    if (display == nullptr || peer == nullptr)
        return topLevelWindow.getScreenPosition();

    ::Window child {};
    int x = 0, y = 0;
    // Translates the window's 0,0 into root-window coordinates, which takes the window manager's
    // frame into account. The child window that is also returned is not used.
    XTranslateCoordinates (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y };
}

void movePointer (juce::Point<int> screenPosition)
{
    if (auto* display = getDisplay())
    {
        // Screen -1 means the current screen.
        XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
        XSync (display, False);
    }
}

void setButton (int button, bool down)
{
    if (auto* display = getDisplay())
    {
        // Sends a press when `down` is true and a release otherwise. The event goes to wherever
        // the real pointer is.
        XTestFakeButtonEvent (display, (unsigned int) button, down ? True : False, CurrentTime);
        XSync (display, False);
    }
}

} // namespace mk::test::desktop
