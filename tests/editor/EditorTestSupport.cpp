#include "EditorTestSupport.h"

#include <sharedKit/editor/PlatformWindowing.h>

namespace mk::test
{

TestWindow::TestWindow (juce::Rectangle<int> bounds, void* nativeParent)
{
    setBounds (bounds);
    setOpaque (true);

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

juce::MouseEvent makeMouseEvent (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();

    return { juce::Desktop::getInstance().getMainMouseSource(),
             {},
             {},
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             {},
             now,
             1,
             false };
}

void movePointerTo (juce::Point<int> screenPosition)
{
    juce::Desktop::setMousePosition (screenPosition);
    pumpMessagesUntil ([screenPosition]
                       { return juce::Desktop::getMousePosition() == screenPosition; },
                       1000);
    pumpMessages (50);
}

juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

} // namespace mk::test
