/*
 * Builds four filled DrawablePath images from two paths and four colours and gives them to a
 * DrawableButton in a single setImages call.
 */
#include "IconButtonImages.h"

namespace mk::sharedKit
{

void setIconButtonImages (juce::DrawableButton& button,
                          const juce::Path& offPath,
                          juce::Colour off,
                          const juce::Path& onPath,
                          juce::Colour on,
                          juce::Colour offOver,
                          juce::Colour onOver)
{
    // The images live only on this stack frame; the button takes copies, so they need not outlive
    // the call.
    const auto makeImage = [] (const juce::Path& path, juce::Colour colour)
    {
        juce::DrawablePath image;
        image.setPath (path);
        image.setFill (colour);
        return image;
    };

    const auto normal = makeImage (offPath, off);
    const auto over = makeImage (offPath, offOver);
    const auto normalOn = makeImage (onPath, on);
    const auto overOn = makeImage (onPath, onOver);
    const auto showsNormalWhileDown = button.getTriggeredOnMouseDown() && button.getClickingTogglesState();

    // The down-while-on image and both disabled images are passed as null; the normal image fills
    // the down slot for buttons that switch on mouse-down.
    button.setImages (&normal, &over, showsNormalWhileDown ? &normal : &normalOn, nullptr, &normalOn, &overOn, nullptr, nullptr);
}

} // namespace mk::sharedKit
