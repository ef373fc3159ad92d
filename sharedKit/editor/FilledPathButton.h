#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** A button drawn as a filled path: one path at rest, one while the mouse is over it, one while it
    is on. Its look-and-feel draws it (see LookAndFeelMethods); the paths are fitted into the
    button minus small margins.
*/
class FilledPathButton : public juce::Button
{
public:
    enum ColourIds
    {
        backgroundDownColourId = 0x01320100,
        backgroundColourId = 0x01320101,
        backgroundOverColourId = 0x01320102,
        pathOnColourId = 0x01320103,
        pathColourId = 0x01320104,
        pathOverColourId = 0x01320105
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void drawFilledPathButton (juce::Graphics& g,
                                           juce::Button& button,
                                           bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown,
                                           const juce::BorderSize<float>& margins) = 0;
    };

    explicit FilledPathButton (const juce::String& buttonName = {});

    void setPaths (const juce::Path& normal, const juce::Path& on, const juce::Path& over);
    const juce::Path& getNormalPath() const noexcept { return normalPath; }
    const juce::Path& getOnPath() const noexcept { return onPath; }
    const juce::Path& getOverPath() const noexcept { return overPath; }

    /** Extra space kept free around the path, in pixels. */
    void setMargins (const juce::BorderSize<float>& newMargins);
    const juce::BorderSize<float>& getMargins() const noexcept { return margins; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Path normalPath, onPath, overPath;
    juce::BorderSize<float> margins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilledPathButton)
};

} // namespace mk::sharedKit
