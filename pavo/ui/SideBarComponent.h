#pragma once

#include <sharedKit/editor/PluginToggleControl.h>
#include <sharedKit/processor/JuceCompat.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace mk::pavo
{

class AudioPluginAudioProcessor;

/** The tool strip at the left edge of the standard view: from the top a settings button that
    opens and closes the settings panel, the freeze toggle, an export button shown only while the
    display is frozen, and at the bottom the wordmark, which opens the about panel. Its owner
    decides what the three buttons do.
*/
class SideBarComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2731200
    };

    explicit SideBarComponent (AudioPluginAudioProcessor& processor);
    ~SideBarComponent() override;

    std::function<void()> onAboutClicked;
    std::function<void()> onExportClicked;
    /** With the settings button's new toggle state. */
    std::function<void (bool)> onSettingsToggled;

    juce::DrawableButton& getSettingsButton() noexcept { return settingsButton; }
    juce::DrawableButton& getExportButton() noexcept { return exportButton; }
    juce::DrawableButton& getAboutButton() noexcept { return aboutButton; }
    sharedKit::PluginToggleControl& getFreezeControl() noexcept { return *freezeControl; }

    /** What the 40 ms refresh does: export shows while frozen, freeze dims under auto-freeze alone. */
    void refreshState();

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int stateRefreshIntervalMs = 40;

private:
    bool isFreezeOn() const;

    AudioPluginAudioProcessor& processor;
    juce::DrawableButton settingsButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton exportButton { {}, juce::DrawableButton::ImageFitted };
    std::unique_ptr<sharedKit::PluginToggleControl> freezeControl;
    juce::DrawableButton aboutButton { {}, juce::DrawableButton::ImageFitted };
    juce::AudioParameterBool* freezeParameter = nullptr;
    std::unique_ptr<sharedKit::TimedCallback> stateTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideBarComponent)
};

} // namespace mk::pavo
