#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace mk::pavo
{

/** Two arrow buttons side by side that step to the previous and the next choice. They fire on
    mouse-down; the owner decides what a step does.
*/
class CyclingArrowsComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2739812
    };

    CyclingArrowsComponent();
    ~CyclingArrowsComponent() override;

    std::function<void()> onPrevious;
    std::function<void()> onNext;

    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::DrawableButton previousButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { {}, juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CyclingArrowsComponent)
};

} // namespace mk::pavo
