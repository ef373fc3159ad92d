#pragma once

#include "FreqReadoutPopup.h"
#include "FreqScaleComponent.h"
#include "KeyboardScaleComponent.h"
#include "SpectrogramComponent.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <sharedKit/editor/TooltipDisplayComponent.h>
#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
#include <memory>
#include <vector>

namespace mk::pavo
{

/** The analyser's display and what belongs to it: the spectrogram view on the left, the frequency
    ruler and the piano keyboard at the right edge (both following a FrequencyScale of their own),
    the read-out bubble under the mouse, the status strip along the bottom, the right-click menu and
    the export of the whole display as a PNG image.

    Message thread only, except for the encoding and writing of an export, which runs on a thread of
    its own.
*/
class SpectrogramContainer : public juce::Component
{
public:
    /** Item ids of the context menu. */
    enum MenuItem
    {
        freezeItem = 1,
        exportItem = 2,
        rulerItem = 3,
        pianoItem = 4,
        viewItem = 5,
        manualItem = 6
    };

    SpectrogramContainer (AudioPluginAudioProcessor& processor, FFTProcessor& fftProcessor, SpectrogramImageBuilder& imageBuilder);
    ~SpectrogramContainer() override;

    /** Asks for a file in a save dialog that starts at the last export (or the Pictures folder),
        then exports there: see exportTo.
    */
    void exportAsImage();

    /** What the save dialog's answer leads to, also without a dialog: the file gets the extension
        ".png", becomes "lastExportFile" (an empty file, a cancelled dialog, stores the empty path),
        and the display is written there after asking whether an existing file may be replaced.
        A name that is a folder is refused, without asking.
    */
    void exportTo (juce::File chosen);

    /** The display as it shows now, at twice its size in 2x rendering. */
    juce::Image createSnapshot();

    /** Takes the snapshot here, then has it encoded and written into the file on a background
        thread (see writePngFile), after creating the file's folder. The result tells, once the
        write has ended, whether the file was written. The write never touches this container;
        destroying the container waits for the writes still under way.
    */
    std::shared_future<bool> writeSnapshot (const juce::File& file);

    /** Any thread: the image as a PNG file, written beside it first and moved into place once
        complete.
    */
    static bool writePngFile (const juce::Image& image, const juce::File& file);

    /** The range of both scales from sampleRate and the "minFreq" and "maxFreq" fractions. */
    void updateRange();

    /** A new sampleRate, then updateRange; a rate that is not positive, or hardly differs, changes
        nothing.
    */
    void setSampleRate (double rate);

    /** "1000.00Hz (B4 +21cents)": the frequency, then between 20 and 10000 Hz the nearest note,
        with its octave numbered as this host does, and the deviation from it.
    */
    static juce::String getReadoutText (float frequency);

    /** getReadoutText with middle C in the given octave. */
    static juce::String getReadoutText (float frequency, int middleCOctave);

    /** Runs a context-menu choice; ids below 1 (a dismissed menu) do nothing. */
    void handleMenuResult (int itemId);

    SpectrogramComponent& getSpectrogram() noexcept { return spectrogram; }
    FrequencyScale& getFrequencyScale() noexcept { return frequencyScale; }
    FreqScaleComponent& getRuler() noexcept { return ruler; }
    KeyboardScaleComponent& getKeyboard() noexcept { return keyboard; }
    FreqReadoutPopup& getReadout() noexcept { return readout; }
    sharedKit::TooltipDisplayComponent& getStatusStrip() noexcept { return statusStrip; }
    /** The menu of the last right click. */
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void showReadout (const juce::MouseEvent& event, const juce::String& text, bool followMouse);
    void rebuildMenu();
    void writeAfterAsking (const juce::File& file);

    AudioPluginAudioProcessor& processor;
    SpectrogramComponent spectrogram;
    FrequencyScale frequencyScale;
    FreqScaleComponent ruler { &frequencyScale };
    KeyboardScaleComponent keyboard { &frequencyScale };
    FreqReadoutPopup readout;
    juce::PopupMenu menu;
    sharedKit::TooltipDisplayComponent statusStrip;
    juce::Value cleanViewValue;

    std::unique_ptr<juce::ParameterAttachment> rulerAttachment;
    juce::AudioParameterBool* rulerParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> keyboardAttachment;
    juce::AudioParameterBool* keyboardParameter = nullptr;
    juce::AudioParameterBool* freezeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> freezeAttachment;

public:
    /** The rate the analysis works at (see setSampleRate), which the main component follows. */
    float sampleRate;

private:
    float minFraction = 0.0f;
    float maxFraction = 1.0f;
    std::unique_ptr<juce::ParameterAttachment> freqScaleAttachment, minFreqAttachment, maxFreqAttachment;

    std::unique_ptr<juce::FileChooser> fileChooser;
    sharedKit::PluginGlobalSettings settings;
    std::vector<std::shared_future<bool>> exportsUnderWay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramContainer)
};

} // namespace mk::pavo
