#pragma once

#include "ButtonBarComponent.h"
#include "ColourComboBoxControl.h"
#include "ColourMapPreviewComponent.h"
#include "CyclingArrowsComponent.h"
#include "RetinaParamLabel.h"

#include <sharedKit/editor/PluginComboBoxControl.h>
#include <sharedKit/editor/PluginMoveDetector.h>
#include <sharedKit/editor/PluginSliderControl.h>
#include <sharedKit/editor/PluginToggleControl.h>
#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

namespace mk::sharedKit
{
class PluginEditor;
class PluginProcessor;
class PresetsManager;
} // namespace mk::sharedKit

namespace mk::pavo
{

/** The settings panel beside the spectrogram: one control bound to each analysis and display
    parameter, the colour-map chooser with its arrows and preview, the "2x" label of
    high-resolution rendering and the presets menu. It lays its children out on a 402 × 1000 design
    canvas, keeps the frequency sliders' Hz texts in step with the sample rate and writes the
    user's colour choice to the per-user settings ("preferedMap").
*/
class SettingsComponent : public juce::Component,
                          public sharedKit::PluginMoveDetector::Listener,
                          private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2731212
    };

    /** The editor only lends its move detector, which says whether it lies on a 2x display. */
    SettingsComponent (sharedKit::PluginEditor& editor, sharedKit::PluginProcessor& processor);
    ~SettingsComponent() override;

    /** Hz texts on the two frequency sliders: a value is a percentage of the Nyquist frequency. */
    void updateFreqSliderTextFunctions (double sampleRate);

    /** Opens the presets menu beside its button. */
    void showPresetsMenu();

    /** Rebuilds the presets menu from the preset folders as they are now. */
    const juce::PopupMenu& buildPresetsMenu();

    /** What choosing a presets menu item does; 0 or less (dismissed) does nothing. */
    void handlePresetsMenuResult (int itemId);

    /** The preset files of the last built menu, in item order from firstPresetItemId. */
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }

    enum PresetsMenuItemIds
    {
        savePresetItemId = 1,
        savePresetAsItemId = 2,
        initItemId = 3,
        manualItemId = 5,
        firstPresetItemId = 6
    };

    static constexpr int designWidth = 402;
    static constexpr int designHeight = 1000;
    static constexpr int sampleRatePollIntervalMs = 100;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void pluginWindowMoved (sharedKit::PluginMoveDetector&) override {}
    void hostFocusChanged (sharedKit::PluginMoveDetector&, bool) override {}
    void retinaDisplayChanged (sharedKit::PluginMoveDetector&, bool isRetina) override;

private:
    friend struct SettingsComponentTestAccess;

    void timerCallback() override;
    void colourMapChanged (float value);
    void stepColourMap (int step);
    bool isInitPresetUsable() const;
    void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, std::set<juce::String>& visitedFolders);

    sharedKit::PluginProcessor& processor;
    juce::UndoManager* undoManager;
    sharedKit::PluginMoveDetector& moveDetector;
    double lastSampleRate = 0.0;
    sharedKit::PluginGlobalSettings globalSettings;

    juce::Label titleLabel { {}, "Settings" };
    juce::Label analysisLabel { {}, "Analysis" };
    juce::Label displayLabel { {}, "Display" };
    juce::Label colourLabel { {}, "Colour" };
    RetinaParamLabel retinaLabel;
    ButtonBarComponent modeBar;
    juce::Label scaleLabel { {}, "Scale" };
    sharedKit::PluginComboBoxControl freqScaleBox;
    std::unique_ptr<sharedKit::PluginToggleControl> autoFreezeToggle;
    std::unique_ptr<sharedKit::PluginToggleControl> keyboardToggle;
    std::unique_ptr<sharedKit::PluginToggleControl> rulerToggle;
    juce::Label fftSizeLabel { {}, "FFT Size" };
    sharedKit::PluginComboBoxControl fftSizeBox;
    ButtonBarComponent drawModeBar;
    juce::Label speedLabel { {}, "Speed" };
    juce::Label minFreqLabel { {}, "Min Freq" };
    juce::Label maxFreqLabel { {}, "Max Freq" };
    sharedKit::PluginSliderControl speedControl;
    sharedKit::PluginSliderControl minFreqControl;
    sharedKit::PluginSliderControl maxFreqControl;
    sharedKit::PluginSliderControl floorControl;
    sharedKit::PluginSliderControl ceilingControl;
    CyclingArrowsComponent colourArrows;
    ColourComboBoxControl colourBox;
    ColourMapPreviewComponent colourPreview { 0, false };
    int currentMapIndex = 0;
    std::unique_ptr<juce::ParameterAttachment> colourMapAttachment;
    juce::AudioParameterChoice* colourMapParameter = nullptr;
    juce::DrawableButton presetsButton { {}, juce::DrawableButton::ImageFitted };
    sharedKit::PresetsManager& presetsManager;
    juce::PopupMenu presetsMenu;
    juce::Array<juce::File> presetFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};

} // namespace mk::pavo
