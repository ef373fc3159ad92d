#pragma once

#include "AboutComponent.h"
#include "SettingsComponent.h"
#include "SideBarComponent.h"
#include "SpectrogramContainer.h"

#include <sharedKit/editor/PluginToggleControl.h>
#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mk::sharedKit
{
class PluginEditor;
}

namespace mk::pavo
{

class AudioPluginAudioProcessor;

/** The whole analyser window: the side bar, the settings panel when it is open, the spectrogram
    container and the about panel over everything while it shows. It follows the view state's
    "CLEAN_VIEW_MODE": in the clean view only the container remains, with a freeze toggle and an
    export button drawn over it while the display is frozen, and the view toggle over its top
    right corner while the pointer is inside the window.
    Message thread only, except where said.
*/
class MainComponent : public juce::Component,
                      public juce::Value::Listener
{
public:
    /** The editor only goes on to the settings panel. */
    MainComponent (sharedKit::PluginEditor& editor, AudioPluginAudioProcessor& processor);
    ~MainComponent() override;

    /** 2x rendering of the spectrogram view; acts only on a change. */
    void setHighResolution (bool shouldUseHighResolution);

    SideBarComponent& getSideBar() noexcept { return sideBar; }
    SettingsComponent& getSettingsPanel() noexcept { return settingsPanel; }
    SpectrogramContainer& getContainer() noexcept { return container; }
    AboutComponent& getAbout() noexcept { return about; }
    sharedKit::PluginToggleControl& getFreezeToggle() noexcept { return *freezeToggle; }
    juce::DrawableButton& getExportButton() noexcept { return exportButton; }
    juce::DrawableButton& getViewToggleButton() noexcept { return viewToggleButton; }

    /** What the 40 ms check does: in the clean view the export button shows while the display is
        frozen, by hand or by auto-freeze.
    */
    void updateExportButton();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

    static constexpr int frozenStateIntervalMs = 40;

private:
    bool isCleanView() const;
    bool isFrozen() const;
    void switchView();
    void freezeChanged (float value);
    void updateViewToggleVisibility();

    sharedKit::PluginGlobalSettings settings;
    AudioPluginAudioProcessor& processor;
    std::unique_ptr<sharedKit::PluginToggleControl> freezeToggle;
    juce::DrawableButton exportButton { {}, juce::DrawableButton::ImageFitted };
    juce::Value cleanViewValue;
    juce::DrawableButton viewToggleButton { {}, juce::DrawableButton::ImageFitted };
    juce::AudioParameterBool* rulerParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> rulerAttachment;
    juce::AudioParameterBool* keyboardParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> keyboardAttachment;
    juce::AudioParameterBool* freezeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> freezeAttachment;
    std::unique_ptr<sharedKit::TimedCallback> frozenStateTimer;
    SideBarComponent sideBar;
    SettingsComponent settingsPanel;
    bool settingsShown = false;
    SpectrogramContainer container;
    AboutComponent about;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace mk::pavo
