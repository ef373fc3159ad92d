#pragma once

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <sharedKit/editor/ComponentVisibilityObserver.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace mk::pavo
{

/** The on-screen spectrogram: shows the newest image the image thread has published and paces that
    thread from the display's vertical blank. It derives the analysis timing (column duration, hop,
    frames per column) from "speed", "mode" and "fftSize", and runs the whole display pipeline only
    while it is really on screen: hidden or minimised, the image thread stops and the audio thread
    only passes audio through. Mouse activity becomes frequency read-outs for its owner; Shift+click
    toggles "freeze".

    Everything here runs on the message thread.
*/
class SpectrogramComponent : public juce::Component
{
public:
    /** How the analysis and the image follow the display for one set of settings. */
    struct Timing
    {
        float secondsPerColumn = 0.0f;
        int samplesPerColumn = 0;
        int hop = 0;             // samples between analysis frames; 0 or less leaves the analysis as it is
        int framesPerColumn = 1; // frames merged into one image column
    };

    /** The timing for a speed of 0..100 (0: 16 ms per column, 50: 3 ms, 100: 2.5 ms; halved with
        high resolution). Classic analysis makes one frame per column; Enhanced analysis takes a
        shorter hop, a power-of-two fraction of the column near 1/8 (1/16 with high resolution),
        but long enough for the window: at least 64 samples and an eighth (a sixteenth) of the FFT.
    */
    static Timing computeTiming (double sampleRate, int fftSize, float speed, bool enhanced, bool highResolution);

    SpectrogramComponent (AudioPluginAudioProcessor& processor, FFTProcessor& fftProcessor, SpectrogramImageBuilder& imageBuilder);
    ~SpectrogramComponent() override;

    /** 2x rendering: the image is built at twice the view's size and drawn at half scale. */
    void setHighResolution (bool shouldUseHighResolution);
    bool isHighResolution() const noexcept { return highResolution; }

    /** The timing in force (see computeTiming). */
    float getSecondsPerColumn() const noexcept { return secondsPerColumn; }
    int getSamplesPerColumn() const noexcept { return samplesPerColumn; }
    int getHop() const noexcept { return hop; }

    /** One vertical blank at timeSeconds on JUCE's high-resolution clock. Blanks less than 10 ms
        after the last accepted one are ignored; an accepted one lets the image thread draw the
        columns of the time that passed, takes the image it published last and repaints where that
        image changed: nothing when there is none (frozen), the columns just written in Static
        mode, the whole view otherwise.
    */
    void handleVerticalBlank (double timeSeconds);

    //==============================================================================
    /** The mouse read-outs, with the event moved to the stored mouse position and the frequency
        under it in Hz. Set by the owner.
    */
    std::function<void (const juce::MouseEvent&, float)> onMouseMove;
    std::function<void (const juce::MouseEvent&, float)> onMouseDownOrDrag;
    std::function<void (const juce::MouseEvent&)> onMouseUp;
    std::function<void (const juce::MouseEvent&)> onMouseEnter;
    std::function<void (const juce::MouseEvent&)> onMouseExit;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setActive (bool shouldBeActive);
    void updateTiming();
    void updateImageSize();
    void showNewImage();

    std::array<juce::Rectangle<float>, 2> getCrossHairBars() const;
    void repaintCrossHair();

    void storeMousePosition (const juce::MouseEvent&);
    juce::MouseEvent atStoredPosition (const juce::MouseEvent&) const;
    float getFrequencyAtStoredPosition() const;

    //==============================================================================
    AudioPluginAudioProcessor& processor;
    DisplayTick* displayTick;
    std::unique_ptr<sharedKit::GuiUtils::ComponentVisibilityObserver> visibilityObserver;

    bool readoutActive = false;
    juce::Point<float> mousePosition;
    bool highResolution = false;
    int samplesPerColumn = 0;
    float secondsPerColumn = 0.0f;
    int hop = 0;
    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::lowResamplingQuality;
    juce::Rectangle<int> shownImageBounds;

    juce::AudioParameterChoice* modeParameter = nullptr;
    juce::AudioParameterChoice* fftSizeParameter = nullptr;
    juce::AudioParameterBool* freezeParameter = nullptr;
    juce::AudioParameterFloat* speedParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment, fftSizeAttachment, freezeAttachment, speedAttachment;

    FFTProcessor& fftProcessor;
    SpectrogramImageBuilder& imageBuilder;
    juce::VBlankAttachment vblankAttachment;
    double lastVBlankTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramComponent)
};

} // namespace mk::pavo
