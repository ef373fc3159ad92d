#include "SpectrogramContainer.h"

#include "NoteNames.h"
#include "UiUtils.h"

#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/processor/JuceCompat.h>

#include <chrono>
#include <cmath>

namespace mk::pavo
{

namespace
{
constexpr float minimumScaleFontHeight = 15.0f;

// Heights of the status strip and the read-out bubble as parts of the editor's height, at least
// 15 pixels; the fixed heights apply without an editor.
constexpr float statusStripHeightProportion = 0.05f;
constexpr int statusStripHeightWithoutEditor = 50;
constexpr float readoutHeightProportion = 0.04f;
constexpr int readoutHeightWithoutEditor = 40;
constexpr int minimumBarHeight = 15;

// Notes are named only inside this range; outside it the read-out shows the frequency alone.
constexpr float lowestNamedHz = 20.0f;
constexpr float highestNamedHz = 10000.0f;

// JUCE's FileBrowserComponent flags: saveMode | canSelectFiles. The overwrite question is asked
// here, once ".png" has been added, so that it is about the file that will be written.
constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

double getNoteNumber (double hz)
{
    return 12.0 * std::log2 (hz / 440.0) + 69.0;
}

int getEditorHeightOr (const juce::Component& component, int fallback, float proportion)
{
    if (const auto* editor = findEditor (component))
        return std::max (minimumBarHeight, (int) (proportion * (float) editor->getHeight()));

    return fallback;
}

bool isOn (const juce::AudioParameterBool* parameter)
{
    return parameter != nullptr && parameter->get();
}

void toggle (juce::ParameterAttachment* attachment, const juce::AudioParameterBool* parameter)
{
    if (attachment != nullptr && parameter != nullptr)
        attachment->setValueAsCompleteGesture (isOn (parameter) ? 0.0f : 1.0f);
}
} // namespace

SpectrogramContainer::SpectrogramContainer (AudioPluginAudioProcessor& processorToUse,
                                            FFTProcessor& fftProcessor,
                                            SpectrogramImageBuilder& imageBuilder)
    : processor (processorToUse),
      spectrogram (processorToUse, fftProcessor, imageBuilder),
      cleanViewValue (processorToUse.view.cleanViewMode.getPropertyAsValue()),
      sampleRate ((float) processorToUse.getDisplaySampleRate())
{
    setOpaque (true);

    addAndMakeVisible (spectrogram);
    addAndMakeVisible (ruler);
    addAndMakeVisible (keyboard);

    readout.setInterceptsMouseClicks (false, false);
    readout.getProperties().set ("cat", 4);
    addChildComponent (readout);

    statusStrip.hideWhenEmpty = true;
    statusStrip.updateText();
    addAndMakeVisible (statusStrip);

    spectrogram.onMouseDownOrDrag = [this] (const juce::MouseEvent& e, float hz)
    {
        showReadout (e, getReadoutText (hz), true);
        keyboard.highlightedNote = juce::roundToInt (12.0f * std::log2 (hz / 440.0f) + 69.0f);
        keyboard.repaint();
    };

    spectrogram.onMouseMove = [this] (const juce::MouseEvent& e, float hz) { showReadout (e, getReadoutText (hz), false); };
    spectrogram.onMouseEnter = [this] (const juce::MouseEvent&) { readout.setVisible (true); };
    spectrogram.onMouseExit = [this] (const juce::MouseEvent&) { readout.setVisible (false); };

    spectrogram.onMouseUp = [this] (const juce::MouseEvent&)
    {
        keyboard.highlightedNote = -1;
        keyboard.repaint();
    };

    getProperties().set ("cat", 4);

    rulerParameter = processor.getBoolParameter (ParameterIDs::ruler.getParamID());
    rulerAttachment = processor.createParameterAttachment (ParameterIDs::ruler.getParamID(), [this] (float value)
                                                           {
                                                               ruler.setVisible (value >= 0.5f);
                                                               resized();
                                                           });

    keyboardParameter = processor.getBoolParameter (ParameterIDs::keyboard.getParamID());
    keyboardAttachment = processor.createParameterAttachment (ParameterIDs::keyboard.getParamID(), [this] (float value)
                                                              {
                                                                  keyboard.setVisible (value >= 0.5f);
                                                                  resized();
                                                              });

    // Only menu item 1 sets it; nothing here depends on it.
    freezeParameter = processor.getBoolParameter (ParameterIDs::freeze.getParamID());
    freezeAttachment = processor.createParameterAttachment (ParameterIDs::freeze.getParamID(), [] (float) {});

    freqScaleAttachment = processor.createParameterAttachment (ParameterIDs::freqScale.getParamID(), [this] (float value)
                                                               { frequencyScale.setScaleType (FrequencyScale::getScaleTypeForChoice (value)); });

    minFreqAttachment = processor.createParameterAttachment (ParameterIDs::minFreq.getParamID(), [this] (float value)
                                                             {
                                                                 minFraction = value * 0.01f;
                                                                 updateRange();
                                                             });

    maxFreqAttachment = processor.createParameterAttachment (ParameterIDs::maxFreq.getParamID(), [this] (float value)
                                                             {
                                                                 maxFraction = value * 0.01f;
                                                                 updateRange();
                                                             });

    // A right click anywhere inside, on the scales as on the view, opens the menu.
    addMouseListener (this, true);
}

SpectrogramContainer::~SpectrogramContainer()
{
    removeMouseListener (this);

    // A PNG encoder cannot be interrupted: the files under way are finished, so that each is
    // either complete or, failing, absent, and no write runs on once the plug-in may be unloaded.
    for (auto& write : exportsUnderWay)
        write.wait();
}

//==============================================================================
void SpectrogramContainer::updateRange()
{
    const auto nyquist = sampleRate * 0.5f;
    const auto lo = juce::jlimit (0.0f, std::max (0.0f, nyquist), nyquist * minFraction);
    const auto hi = juce::jlimit (lo, std::max (lo, nyquist), nyquist * maxFraction);
    frequencyScale.setRange (lo, hi);
}

void SpectrogramContainer::setSampleRate (double rate)
{
    if (! (rate > 0.0) || sharedKit::approximatelyEqual ((float) rate, sampleRate))
        return;

    sampleRate = (float) rate;
    updateRange();
}

void SpectrogramContainer::resized()
{
    auto width = getWidth();
    const auto height = getHeight();

    for (auto* scale : { (juce::Component*) &ruler, (juce::Component*) &keyboard })
    {
        if (! scale->isVisible())
            continue;

        const auto fontHeight = std::min ((float) height, std::max (minimumScaleFontHeight, getFontHeightForComponent (*this)));
        const auto scaleWidth = std::min (width, 2 * juce::roundToInt (fontHeight));
        width -= scaleWidth;
        scale->setBounds (width, 0, scaleWidth, height);
    }

    spectrogram.setBounds (0, 0, width, height);

    const auto stripHeight = getEditorHeightOr (*this, statusStripHeightWithoutEditor, statusStripHeightProportion);
    statusStrip.setBounds (spectrogram.getX(), spectrogram.getBottom() - stripHeight, width, stripHeight);
}

//==============================================================================
juce::String SpectrogramContainer::getReadoutText (float frequency)
{
    return getReadoutText (frequency, getMiddleCOctaveForThisHost());
}

juce::String SpectrogramContainer::getReadoutText (float frequency, int middleCOctave)
{
    const auto hzText = juce::String (frequency, 2) + "Hz ";

    if (! (lowestNamedHz < frequency && frequency < highestNamedHz))
        return hzText;

    const auto noteNumber = getNoteNumber ((double) frequency);
    const auto note = juce::roundToInt (noteNumber);
    const auto cents = (int) std::lround (100.0 * (noteNumber - note));
    auto name = getNoteName (note, middleCOctave);
    juce::String centsText;

    // Names and deviations padded to fixed widths, so that the monospaced text keeps still while
    // the mouse moves.
    if (cents != 0)
    {
        name = name.paddedRight (' ', 3);
        centsText = (juce::String (cents > 0 ? "+" : "-") + juce::String (std::abs (cents))).paddedLeft (' ', 3) + "cents";
    }

    return hzText + "(" + name + centsText + ")";
}

void SpectrogramContainer::showReadout (const juce::MouseEvent& event, const juce::String& text, bool followMouse)
{
    const auto mouse = event.getEventRelativeTo (this).getPosition();
    const auto width = getWidth();
    const auto height = getHeight();
    const auto bubbleHeight = getEditorHeightOr (*this, readoutHeightWithoutEditor, readoutHeightProportion);
    const auto half = bubbleHeight / 2;

    readout.setSize (bubbleHeight, bubbleHeight);
    readout.setText (text, juce::Justification::centredLeft);
    const auto bubbleWidth = readout.getWidth();

    int x, y;

    if (! followMouse)
    {
        // At rest in the view's bottom-left corner.
        x = spectrogram.getX() + 1;
        y = spectrogram.getBottom() - bubbleHeight - 1;
    }
    else
    {
        auto justification = juce::Justification::centredLeft;
        x = mouse.x + half;

        if (x + bubbleWidth >= width - half)
        {
            // No room right of the pointer: left of it if there is room there, else centred on the
            // left edge.
            if (x - bubbleWidth > half)
            {
                x = mouse.x - half - bubbleWidth;
                justification = juce::Justification::centredRight;
            }
            else
            {
                x = 0;
                justification = juce::Justification::centred;
            }

            readout.setText (text, justification);
        }

        // Near the bottom the bubble moves above the pointer.
        y = mouse.y + half;

        if (y >= height - 2 * bubbleHeight)
            y -= 2 * bubbleHeight;

        y = std::max (0, y);

        if (y + bubbleHeight > height)
            y = height - bubbleHeight;
    }

    readout.setBounds (x, y, bubbleWidth, bubbleHeight);
    readout.setVisible (true);
    readout.toFront (false);
}

//==============================================================================
void SpectrogramContainer::rebuildMenu()
{
    const auto frozen = isOn (freezeParameter);

    menu.clear();
    menu.addItem (freezeItem, frozen ? TRANS ("Unfreeze") : TRANS ("Freeze"));

    // Only a frozen picture is exported from here; auto-freeze alone does not count.
    menu.addItem (exportItem, TRANS ("Export as PNG"), frozen);
    menu.addSeparator();
    menu.addItem (viewItem, (bool) cleanViewValue.getValue() ? TRANS ("Switch to Standard View") : TRANS ("Switch to Full View"));
    menu.addItem (pianoItem, isOn (keyboardParameter) ? TRANS ("Hide Piano") : TRANS ("Show Piano"));
    menu.addItem (rulerItem, isOn (rulerParameter) ? TRANS ("Hide Ruler") : TRANS ("Show Ruler"));
    menu.addSeparator();
    menu.addItem (manualItem, TRANS ("Manual"));
}

void SpectrogramContainer::mouseDown (const juce::MouseEvent& e)
{
    // The left button belongs to the view.
    if (! e.mods.isRightButtonDown())
        return;

    rebuildMenu();

    auto* editor = findEditor (*this);
    const auto itemHeight = std::max (minimumBarHeight, (int) getPopupMenuItemHeight (*this));

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withMousePosition()
                            .withParentComponent (editor)
                            .withStandardItemHeight (itemHeight),
                        [safeThis = juce::Component::SafePointer<SpectrogramContainer> (this)] (int itemId)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMenuResult (itemId);
                        });

    readout.setVisible (false);
}

void SpectrogramContainer::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case freezeItem:
            toggle (freezeAttachment.get(), freezeParameter);
            break;
        case exportItem:
            exportAsImage();
            break;
        case rulerItem:
            toggle (rulerAttachment.get(), rulerParameter);
            break;
        case pianoItem:
            toggle (keyboardAttachment.get(), keyboardParameter);
            break;
        case viewItem:
            cleanViewValue = ! (bool) cleanViewValue.getValue();
            bumpInternalParameter (processor);
            break;
        case manualItem:
            openManual (processor);
            break;
        default:
            break;
    }
}

//==============================================================================
void SpectrogramContainer::exportAsImage()
{
    auto start = juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
    const auto last = settings.getSettings().getProperty (sharedKit::PluginGlobalSettings::lastExportFile).toString();

    if (juce::File::isAbsolutePath (last))
        start = juce::File (last);

    fileChooser = std::make_unique<juce::FileChooser> (TRANS ("Save as png"), start, "*.png", true);
    fileChooser->launchAsync (saveDialogFlags,
                              [safeThis = juce::Component::SafePointer<SpectrogramContainer> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->exportTo (chooser.getResult());
                              });
}

void SpectrogramContainer::exportTo (juce::File chosen)
{
    if (chosen != juce::File() && ! chosen.hasFileExtension ("png"))
        chosen = chosen.withFileExtension (".png");

    // Stored even when cancelled: the next dialog then starts in the Pictures folder again.
    settings.getSettings().setProperty (sharedKit::PluginGlobalSettings::lastExportFile, chosen.getFullPathName(), nullptr);

    // Refused before the question: JUCE would remove an empty folder of that name to make room.
    if (chosen == juce::File() || chosen.isDirectory())
        return;

    if (! chosen.exists())
    {
        writeSnapshot (chosen);
        return;
    }

    writeAfterAsking (chosen);
}

void SpectrogramContainer::writeAfterAsking (const juce::File& file)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle (TRANS ("Save as png"))
                             .withMessage (TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                           + "\n\n" + TRANS ("Are you sure you want to overwrite it?"))
                             .withButton (TRANS ("Overwrite"))
                             .withButton (TRANS ("Cancel"))
                             .withAssociatedComponent (this);

    juce::AlertWindow::showAsync (options, [safeThis = juce::Component::SafePointer<SpectrogramContainer> (this), file] (int result)
                                  {
                                      // 1: the first button.
                                      if (result == 1 && safeThis != nullptr)
                                          safeThis->writeSnapshot (file);
                                  });
}

juce::Image SpectrogramContainer::createSnapshot()
{
    const auto scale = spectrogram.isHighResolution() ? 2.0f : 1.0f;
    return createComponentSnapshot (getLocalBounds(), true, scale);
}

std::shared_future<bool> SpectrogramContainer::writeSnapshot (const juce::File& file)
{
    const auto image = file.getParentDirectory().createDirectory().wasOk() ? createSnapshot() : juce::Image();

    if (! image.isValid())
    {
        std::promise<bool> failed;
        failed.set_value (false);
        return failed.get_future().share();
    }

    std::erase_if (exportsUnderWay, [] (const auto& write)
                   { return write.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });

    // Encoding a 2x picture of a large editor takes seconds, which the host's window must not
    // wait for. The snapshot is the picture on screen now; from here on the write needs only the
    // picture and the file, never this component, which may be gone before it ends.
    auto write = std::async (std::launch::async, [image, file] { return writePngFile (image, file); }).share();
    exportsUnderWay.push_back (write);
    return write;
}

bool SpectrogramContainer::writePngFile (const juce::Image& image, const juce::File& file)
{
    // JUCE would remove an empty folder of that name to make room.
    if (file.isDirectory())
        return false;

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    // The old file stays whole until a complete image can take its place: a full disk or a failed
    // encoding must not leave the user with half of either.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk() || ! stream.write (png.getData(), png.getDataSize()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // A disk that fills up may take part of the data without reporting an error.
    if (temporary.getFile().getSize() != (juce::int64) png.getDataSize())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace mk::pavo
