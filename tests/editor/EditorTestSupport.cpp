#include "EditorTestSupport.h"

#include <sharedKit/editor/PlatformWindowing.h>

#include <algorithm>
#include <iostream>

namespace mk::test
{

TestWindow::TestWindow (juce::Rectangle<int> bounds, void* nativeParent)
{
    setBounds (bounds);
    setOpaque (true);

    // Windows of tests running beside a pointer test must never come between it and the pointer,
    // so the window manager keeps pointer-test windows above every other.
    if (bounds.intersects (pointerTestArea))
        setAlwaysOnTop (true);

    const auto styleFlags = nativeParent == nullptr ? juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar
                                               : 0;
    addToDesktop (styleFlags, nativeParent);
    setVisible (true);
}

TestWindow::~TestWindow()
{
    removeFromDesktop();
}

void TestWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

bool TestWindow::waitUntilMapped (int timeoutMs)
{
    return pumpMessagesUntil ([this]
                              {
                                  auto* peer = getPeer();
                                  return peer != nullptr && sharedKit::platform::isWindowShowing (*peer);
                              },
                              timeoutMs);
}

juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> downPosition, juce::Point<int> position,
                                 juce::ModifierKeys mods, int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();

    return { juce::Desktop::getInstance().getMainMouseSource(),
             position.toFloat(),
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition.toFloat(),
             now,
             numberOfClicks,
             downPosition != position };
}

namespace
{
// What lies under a screen point in the component's window, found without asking the window
// system (every question to it may hold back the events JUCE is waiting for).
juce::Component* findComponentUnder (juce::Component& topLevel, juce::Point<int> screenPosition)
{
    const auto local = topLevel.getLocalPoint (nullptr, screenPosition);

    if (! topLevel.getLocalBounds().contains (local))
        return nullptr;

    for (int i = topLevel.getNumChildComponents(); --i >= 0;)
    {
        auto* child = topLevel.getChildComponent (i);

        if (auto* found = child->getComponentAt (child->getLocalPoint (&topLevel, local)))
            return found;
    }

    return &topLevel;
}
} // namespace

bool movePointerTo (juce::Component& component, juce::Point<int> localPosition)
{
    auto* topLevel = component.getTopLevelComponent();
    auto* peer = topLevel->getPeer();

    if (peer == nullptr)
        return false;

    // Window managers settle a new window's place after JUCE first asks for it; a short wait
    // mostly saves aiming twice (below).
    pumpMessages (50);

    const auto arriveAt = [topLevel, peer] (juce::Point<int> position)
    {
        juce::Desktop::setMousePosition (position);

        // JUCE sends the move without flushing it; a query of the window flushes it, and the
        // platform layer makes sure the resulting event is handled.
        return pumpMessagesUntil ([position, topLevel, peer]
                                  {
                                      sharedKit::platform::isWindowShowing (*peer);
                                      return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()
                                          == findComponentUnder (*topLevel, position);
                                  },
                                  2000);
    };

    // A pointer that does not move sends no event, and components that appeared under it since
    // its last move would not know that it is over them: always arrive with a move. Windows of
    // tests running beside this one may be placed over ours by the window manager, so raise ours
    // and try again. On a busy machine JUCE may learn where the manager put the window only while
    // the pointer is on its way: it then lands beside the point aimed at, so aim again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        topLevel->toFront (false);
        const auto target = component.localPointToGlobal (localPosition);

        if (arriveAt (target + juce::Point<int> (1, 1)) && arriveAt (target)
            && component.localPointToGlobal (localPosition) == target)
            return true;
    }

    return false;
}

WindowPointer::WindowPointer (juce::Component& w, Type t)
    : window (w),
      type (t),
      time (juce::Time::currentTimeMillis())
{
    // JUCE makes the source of a pen it has not seen yet on the pen's first event, but drops that
    // event: this one, far outside every window, is the one dropped.
    if (type != Type::mouse)
    {
        position = { -10000.0f, -10000.0f };
        send();
    }
}

WindowPointer::~WindowPointer()
{
    if (buttons.isAnyMouseButtonDown())
        release();
}

void WindowPointer::moveTo (juce::Component& component, juce::Point<int> localPosition)
{
    position = window.getLocalPoint (&component, localPosition).toFloat();
    send();
}

void WindowPointer::press (juce::ModifierKeys newButtons)
{
    // Past JUCE's double-click time.
    time += 1000;
    buttons = newButtons;
    send();
}

void WindowPointer::release()
{
    buttons = {};
    send();
}

void WindowPointer::drag (juce::Point<int> offset, juce::ModifierKeys dragButtons)
{
    const auto start = position;
    press (dragButtons);

    for (const auto step : { 1, 2, 3, 4 })
    {
        position = start + offset.toFloat() * (float) step / 4.0f;
        send();
    }

    release();
}

void WindowPointer::wheel (float deltaY)
{
    if (auto* peer = window.getPeer())
        peer->handleMouseWheel (type, position, time += 10, { 0.0f, deltaY, false, false, false });
}

void WindowPointer::send()
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());

    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (type, position, buttons, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 10);
}

juce::Rectangle<int> findInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Rectangle<int> ink;
    auto found = false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (image.getPixelAt (x, y) == background)
                continue;

            const juce::Rectangle<int> pixel (x, y, 1, 1);
            ink = found ? ink.getUnion (pixel) : pixel;
            found = true;
        }
    }

    return ink;
}

::testing::AssertionResult showsTextAt (const juce::Image& image, juce::Rectangle<int> area, juce::Justification justification)
{
    const auto ink = findInk (image, area, image.getPixelAt (area.getX(), area.getY()));

    if (ink.isEmpty())
        return ::testing::AssertionFailure() << "nothing drawn in " << area.toString();

    const auto slack = juce::jmax (4, area.getHeight() / 5);

    // How far the ink lies from where the justification puts it, along one axis.
    const auto offset = [&justification] (juce::Range<int> space, juce::Range<int> drawn, int startFlag, int endFlag, int centreFlag)
    {
        if (justification.testFlags (startFlag))
            return drawn.getStart() - space.getStart();

        if (justification.testFlags (endFlag))
            return space.getEnd() - drawn.getEnd();

        if (justification.testFlags (centreFlag))
            return std::abs ((drawn.getStart() + drawn.getEnd()) - (space.getStart() + space.getEnd())) / 2;

        return 0;
    };

    const auto dx = offset (area.getHorizontalRange(), ink.getHorizontalRange(), juce::Justification::left, juce::Justification::right,
                            juce::Justification::horizontallyCentred);
    const auto dy = offset (area.getVerticalRange(), ink.getVerticalRange(), juce::Justification::top, juce::Justification::bottom,
                            juce::Justification::verticallyCentred);

    if (dx > slack || dy > slack)
        return ::testing::AssertionFailure() << "drawn at " << ink.toString() << " in " << area.toString()
                                             << ", " << dx << " and " << dy << " pixels off its justification";

    return ::testing::AssertionSuccess();
}

juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

bool saveScreenshot (const juce::Image& image, const juce::String& fileName)
{
    // PNG writing gives up on an empty image by ending the process.
    if (image.isNull())
        return false;

    const auto file = getArtefactsFolder().getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return false;

    std::cout << "Screenshot: " << file.getFullPathName() << std::endl;
    return true;
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    auto count = 0;

    for (int y = 0; y < std::min (first.height, second.height); ++y)
        for (int x = 0; x < std::min (first.width, second.width); ++x)
            if (first.getPixelColour (x, y) != second.getPixelColour (x, y))
                ++count;

    return count;
}

FakeBrowserOpener::FakeBrowserOpener()
    : record (folder.getChildFile ("opened.txt"))
{
    const auto script = folder.getChildFile ("xdg-open");
    const auto partial = folder.getChildFile ("opened.partial");

    // Written in one step, so that a test never reads half a record.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + partial.getFullPathName() + "' && mv '"
                            + partial.getFullPathName() + "' '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);

    path.emplace ("PATH", folder.get().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));
}

std::optional<juce::StringArray> FakeBrowserOpener::waitForOpening (int timeoutMs)
{
    if (! pumpMessagesUntil ([this] { return record.existsAsFile(); }, timeoutMs))
        return std::nullopt;

    juce::StringArray lines;
    record.readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}

//==============================================================================
FakeSaveDialog::FakeSaveDialog()
{
    const auto script = folder.getChildFile ("zenity");
    const auto dir = folder.get().getFullPathName();

    script.replaceWithText ("#!/bin/sh\n"
                            "pwd > '" + dir + "/cwd.txt'\n"
                            "printf '%s\\n' \"$@\" > '" + dir + "/args.partial' && mv '" + dir + "/args.partial' '" + dir + "/args.txt'\n"
                            "if [ -f '" + dir + "/answer.txt' ]; then cat '" + dir + "/answer.txt'; exit 0; fi\n"
                            "exit 1\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    path.emplace ("PATH", dir + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));
}

void FakeSaveDialog::answer (const juce::File& file)
{
    folder.getChildFile ("answer.txt").replaceWithText (file.getFullPathName());
}

juce::StringArray FakeSaveDialog::waitForArguments (int timeoutMs)
{
    juce::StringArray lines;

    if (pumpMessagesUntil ([this] { return folder.getChildFile ("args.txt").existsAsFile(); }, timeoutMs))
        folder.getChildFile ("args.txt").readLines (lines);

    lines.removeEmptyStrings();
    return lines;
}

juce::String FakeSaveDialog::getWorkingFolder() const
{
    return folder.getChildFile ("cwd.txt").loadFileAsString().trim();
}

} // namespace mk::test
