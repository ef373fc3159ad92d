#pragma once

#include <sharedKit/editor/AnimatedTextButton.h>
#include <sharedKit/editor/TabAttachment.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace mk::pavo
{

/** A row of text buttons, one per choice of a choice parameter, of which exactly one is on.
    Built for an ID that names no choice parameter, it stays empty.
*/
class ButtonBarComponent : public juce::Component
{
public:
    enum ColourIds
    {
        /** The bar's background, and the outline of the buttons inside it. */
        backgroundColourId = 0x2731333
    };

    ButtonBarComponent (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~ButtonBarComponent() override;

    /** Tooltip i goes to button i, as far as both lists reach. */
    void setTooltips (const juce::StringArray& tooltips);

    int getNumButtons() const noexcept { return (int) buttons.size(); }
    sharedKit::AnimatedTextButton& getButton (int index) const { return *buttons[(size_t) index]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::AudioProcessorValueTreeState& state;
    std::vector<std::unique_ptr<sharedKit::AnimatedTextButton>> buttons;
    std::unique_ptr<sharedKit::TabAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonBarComponent)
};

} // namespace mk::pavo
