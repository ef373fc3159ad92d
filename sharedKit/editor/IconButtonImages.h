#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** Gives an icon button its images: the off path at rest and under the mouse, the on path while
    on and on under the mouse, each filled with its colour. While pressed, a button that toggles on
    mouse-down shows its normal image (the press itself switches it), any other its on image. The
    button keeps copies: call this after setting how it triggers and toggles.
*/
void setIconButtonImages (juce::DrawableButton& button,
                          const juce::Path& offPath,
                          juce::Colour off,
                          const juce::Path& onPath,
                          juce::Colour on,
                          juce::Colour offOver,
                          juce::Colour onOver);

} // namespace mk::sharedKit
