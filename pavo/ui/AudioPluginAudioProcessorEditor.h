#pragma once

#include "MainComponent.h"

#include <sharedKit/editor/PluginEditor.h>
#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::pavo
{

class AudioPluginAudioProcessor;
class PluginLookAndFeel;
class SpectrogramImageBuilder;

/** The analyser's editor window: the main component over the whole area, in the standard view
    (proportions fixed at 1.818, resize corner drawn) or the clean view (free proportions, corner
    invisible but working), each view with a size of its own that the host's project keeps. It hands
    the chosen colour map to the image thread and switches 2x rendering on where the display and
    the "hiDPI" parameter ask for it.
    Message thread only.
*/
class AudioPluginAudioProcessorEditor : public sharedKit::PluginEditor,
                                        public juce::Value::Listener
{
public:
    /** The product look-and-feel, JUCE's default while any product editor exists. All editors of
        the process share one: acquire() returns the living one or makes a new one.
    */
    struct DefaultPluginLookAndFeel
    {
        DefaultPluginLookAndFeel();
        ~DefaultPluginLookAndFeel();

        static std::shared_ptr<DefaultPluginLookAndFeel> acquire();

        std::unique_ptr<PluginLookAndFeel> lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultPluginLookAndFeel)
    };

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    /** Applies the view that "CLEAN_VIEW_MODE" names: corner colour, proportions and the view's
        remembered size.
    */
    void applyView (juce::Value& value);
    bool isCleanView() const;
    /** Records the current size for the current view, and the clean view's for later editors. */
    void storeBounds();
    /** Hands the selected colour map to the image thread, unless it already has it. */
    void updateColourMap();
    /** 2x rendering: on when the display reported 2x and "hiDPI" asks for it. */
    void updateHiDpi();

    MainComponent& getMainComponent() noexcept { return mainComponent; }
    int getSelectedColourMap() const noexcept { return selectedColourMap; }

    SizeLimits getSizeLimits() const override { return { 100, 100, 10000, 10000 }; }
    double getFixedAspectRatio() const override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    void versionCheckFinished (bool newVersionAvailable, juce::int64 releaseDate) override;
    void retinaDisplayChanged (sharedKit::PluginMoveDetector&, bool isRetina) override;
    void valueChanged (juce::Value& value) override { applyView (value); }

    static constexpr double standardAspectRatio = 1.818;
    /** The resize corner's colour in the product look-and-feel. */
    static constexpr int resizeCornerColourId = 0x8994010;

private:
    void updateResizeCornerVisibility();

    std::shared_ptr<DefaultPluginLookAndFeel> pluginLookAndFeel;
    sharedKit::PluginGlobalSettings settings;
    AudioPluginAudioProcessor& processor;
    bool retinaDisplay = false;
    MainComponent mainComponent;
    juce::Value cleanViewValue;
    juce::Value cleanBoundsValue;
    juce::Value normalBoundsValue;
    SpectrogramImageBuilder* imageBuilder = nullptr;
    std::unique_ptr<juce::ParameterAttachment> colourMapAttachment;
    juce::AudioParameterChoice* hiDpiParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> hiDpiAttachment;
    int selectedColourMap = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};

} // namespace mk::pavo
