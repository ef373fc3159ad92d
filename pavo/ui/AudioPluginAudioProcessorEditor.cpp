/*
 * Runs the analyser's editor. It shares one look-and-feel among all editors, binds the colour-map
 * and hiDPI parameters to the image builder and spectrogram, and switches between the standard and
 * clean views. Each view restores its stored size, and every resize writes the current size back
 * to the tree. applyView runs once at construction and then on every change of the clean-view
 * flag, and the view it applies decides which bounds property storeBounds writes.
 */
#include "AudioPluginAudioProcessorEditor.h"

#include "PluginLookAndFeel.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/ParameterIDs.h>

namespace mk::pavo
{

namespace
{
// The corner is drawn in translucent grey in the standard view and fully transparent in the clean
// view.
const juce::Colour standardViewCornerColour = juce::Colour::fromRGBA (128, 128, 128, 128);
const juce::Colour cleanViewCornerColour = juce::Colours::white.withAlpha ((juce::uint8) 0);
} // namespace

//==============================================================================
AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
    : lookAndFeel (std::make_unique<PluginLookAndFeel>())
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    // Cleared before the look-and-feel goes, so that nothing is left pointing at it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
}

// A weak pointer keeps the shared look-and-feel alive only while some editor holds it. The last
// editor to release it runs the destructor, which clears JUCE's default.
std::shared_ptr<AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel> AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel::acquire()
{
    // The lock serialises editors of the process asking at once, so two of them never both create
    // one.
    static juce::SpinLock lock;
    static std::weak_ptr<DefaultPluginLookAndFeel> current;

    const juce::SpinLock::ScopedLockType scope (lock);

    if (auto living = current.lock())
        return living;

    auto created = std::make_shared<DefaultPluginLookAndFeel>();
    current = created;
    return created;
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processorToUse)
    : sharedKit::PluginEditor (processorToUse),
      pluginLookAndFeel (DefaultPluginLookAndFeel::acquire()),
      processor (processorToUse),
      mainComponent (*this, processorToUse),
      cleanViewValue (processorToUse.view.cleanViewMode.getPropertyAsValue()),
      cleanBoundsValue (processorToUse.view.cleanBounds.getPropertyAsValue()),
      normalBoundsValue (processorToUse.view.normalBounds.getPropertyAsValue()),
      imageBuilder (&processorToUse.imageBuilder)
{
    addAndMakeVisible (mainComponent);

    // The callback turns the parameter value into a map index and passes it to the image builder
    // only when the map differs from the one it holds.
    colourMapAttachment = processor.createParameterAttachment (ParameterIDs::colourMap.getParamID(), [this] (float value)
    {
        selectedColourMap = getColourMapIndexForChoice (value);
        updateColourMap();
    });

    hiDpiParameter = processor.getChoiceParameter (ParameterIDs::hiDPI.getParamID());
    hiDpiAttachment = processor.createParameterAttachment (ParameterIDs::hiDPI.getParamID(), [this] (float) { updateHiDpi(); });

    // A project without a clean-view size takes the most recent one stored in the global settings.
    if (cleanBoundsValue.toString().isEmpty())
        cleanBoundsValue = settings.getSettings().getProperty (sharedKit::PluginGlobalSettings::latestCleanViewBounds, "").toString();

    cleanViewValue.addListener (this);
    // The listener fires only on later changes, so the initial view is applied by hand here.
    applyView (cleanViewValue);

    setOpaque (true);
}

// Resetting the attachments before the editor's members go keeps their callbacks from reaching a
// half-destroyed editor.
AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // The audio thread stops feeding the analysis as soon as no editor shows it.
    processor.setDisplayInactive (true);
    setLookAndFeel (nullptr);
    hiDpiAttachment.reset();
    colourMapAttachment.reset();
    cleanViewValue.removeListener (this);
}

//==============================================================================
bool AudioPluginAudioProcessorEditor::isCleanView() const
{
    return (bool) cleanViewValue.getValue();
}

double AudioPluginAudioProcessorEditor::getFixedAspectRatio() const
{
    return isCleanView() ? 0.0 : standardAspectRatio;
}

void AudioPluginAudioProcessorEditor::applyView (juce::Value& value)
{
    // Values other than the clean-view flag are ignored, since this is also the value listener's
    // callback.
    if (! value.refersToSameSourceAs (cleanViewValue))
        return;

    const auto clean = isCleanView();

    // The corner keeps working in the clean view; it only stops being drawn.
    getLookAndFeel().setColour (resizeCornerColourId, clean ? cleanViewCornerColour : standardViewCornerColour);

    auto* boundsConstrainer = getConstrainer();

    // Without a constrainer, the proportions are not enforced and the stored size is applied by
    // setSize alone.
    if (boundsConstrainer != nullptr)
        boundsConstrainer->setFixedAspectRatio (clean ? 0.0 : standardAspectRatio);

    const auto text = (clean ? cleanBoundsValue : normalBoundsValue).toString();

    // With no stored size for this view, the current size stays as it is.
    if (text.isEmpty())
        return;

    const auto stored = data::UIView::boundsFromText (text);

    if (boundsConstrainer != nullptr)
        boundsConstrainer->setBoundsForComponent (this, { 0, 0, stored.getWidth(), stored.getHeight() }, false, false, false, false);
    else
        setSize (stored.getWidth(), stored.getHeight());
}

void AudioPluginAudioProcessorEditor::storeBounds()
{
    // Only the size is stored, always at origin 0, 0.
    const auto text = data::UIView::boundsToText (getWidth(), getHeight());

    if (isCleanView())
        cleanBoundsValue = text;
    else
        normalBoundsValue = text;

    auto& tree = settings.getSettings();
    const auto latestClean = cleanBoundsValue.toString();

    // The global property is written only when it is absent or differs, so an unchanged size
    // leaves the settings untouched.
    if (! tree.hasProperty (sharedKit::PluginGlobalSettings::latestCleanViewBounds)
        || tree.getProperty (sharedKit::PluginGlobalSettings::latestCleanViewBounds).toString() != latestClean)
        tree.setProperty (sharedKit::PluginGlobalSettings::latestCleanViewBounds, latestClean, nullptr);
}

void AudioPluginAudioProcessorEditor::updateColourMap()
{
    const auto current = imageBuilder->getColourMap();

    // A new map is built only when none is set or the index differs, so repeated notifications
    // with the same choice cost nothing.
    if (current == nullptr || current->getMapIndex() != selectedColourMap)
        imageBuilder->setColourMap (std::make_unique<ColourMap> (selectedColourMap));
}

void AudioPluginAudioProcessorEditor::updateHiDpi()
{
    // Choice index 0 means off; a missing parameter also means off.
    const auto wanted = hiDpiParameter != nullptr && hiDpiParameter->getIndex() > 0;
    const auto highResolution = retinaDisplay && wanted;

    // The spectrogram is switched only on an actual change, because switching resolution likely
    // rebuilds its images.
    if (highResolution != mainComponent.getContainer().getSpectrogram().isHighResolution())
        mainComponent.setHighResolution (highResolution);
}

//==============================================================================
void AudioPluginAudioProcessorEditor::resized()
{
    mainComponent.setBounds (getLocalBounds());
    // Every resize persists the size, including those applyView causes.
    storeBounds();
}

void AudioPluginAudioProcessorEditor::updateResizeCornerVisibility()
{
    // The corner shows while the mouse is over the editor or any of its children, or while it is
    // dragging.
    if (resizeCorner != nullptr)
        resizeCorner->setVisible (isMouseOverOrDragging (true));
}

void AudioPluginAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    updateResizeCornerVisibility();
}

void AudioPluginAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    updateResizeCornerVisibility();
}

void AudioPluginAudioProcessorEditor::versionCheckFinished (bool newVersionAvailable, juce::int64 releaseDate)
{
    // Nothing is recorded either, so the check runs again at the next opening.
    if (isCleanView())
        return;

    sharedKit::PluginEditor::versionCheckFinished (newVersionAvailable, releaseDate);
}

void AudioPluginAudioProcessorEditor::retinaDisplayChanged (sharedKit::PluginMoveDetector&, bool isRetina)
{
    // Repeated reports of the same display state do nothing.
    if (isRetina == retinaDisplay)
        return;

    retinaDisplay = isRetina;
    updateHiDpi();
}

//==============================================================================
// Defined beside the editor so that the engine's sources include no editor header.
sharedKit::PluginEditor* AudioPluginAudioProcessor::createPluginEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}

} // namespace mk::pavo
