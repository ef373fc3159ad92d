/*
 * Builds the analyser's settings panel: section headings, parameter-bound bars, boxes, icon
 * toggles and button-style sliders, placed by scaling rectangles from a fixed design canvas to the
 * component's size. A timer polls the display sample rate and rewrites the text conversions of the
 * two frequency sliders whenever it changes. The colour box, its arrows and the preview stay
 * linked: the arrows and preview act on the box, and the colour-map attachment feeds the preview.
 * The presets menu is rebuilt on each opening, and its preset item ids index into presetFiles,
 * which handlePresetsMenuResult reads back.
 */
#include "SettingsComponent.h"

#include "Icons.h"
#include "UiUtils.h"

#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/FrequencyScale.h>
#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/editor/ComponentIgnoringRightButton.h>
#include <sharedKit/editor/IconButtonImages.h>
#include <sharedKit/editor/PluginEditor.h>
#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/Platform.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::pavo
{

namespace
{
namespace ids = ParameterIDs;

// Colour of the right-aligned row captions.
const juce::Colour rowCaptionColour { 0xFFD0D0D0 };
// Colour of the one-pixel line that paint draws along the right edge.
const juce::Colour rightEdgeColour { 0xFF1A1A1A };

// Resting colour of the icon toggles; their hover colours are brightened from it in the
// constructor.
const juce::Colour iconBase { 0xFF808080 };
const juce::Colour presetsIconColour { 0xFFD3D3D3 };
const juce::Colour presetsIconHighlight { 0xFFEEEEEE };
// Edge indent of the presets button, in pixels.
constexpr int presetsIconIndent = 6;

// Dragging the full range takes half JUCE's default distance.
constexpr int sliderDragSensitivity = 125;

// "minFreq" and "maxFreq" are percentages of the Nyquist frequency.
constexpr float percentOfNyquist = 0.005f;
// The inverse of percentOfNyquist: percent = 200 * Hz / sampleRate, since Nyquist is half the
// rate. At 48000 Hz, 12000 Hz gives 200 * 12000 / 48000 = 50, and 50 * 0.005 * 48000 gives 12000
// back.
constexpr double nyquistPercentPerHz = 200.0;

// The gap between the keyboard and ruler toggles, as a share of a toggle's width.
constexpr float toggleSpacing = 1.1f;

// Describes one icon toggle. The parameter reference and tooltip pointer are read only inside
// createIconToggle.
struct IconToggleStyle
{
    const juce::ParameterID& parameter;
    juce::Path (*icon)();
    int edgeIndent;
    juce::Colour over;
    juce::Colour on;
    const char* tooltip;
};

// Makes a right-click-ignoring drawable button, gives it one icon path for both states, and wraps
// it in a PluginToggleControl bound to the style's parameter, with the same translated tooltip for
// on and off.
std::unique_ptr<sharedKit::PluginToggleControl> createIconToggle (sharedKit::PluginProcessor& processor, const IconToggleStyle& style)
{
    auto* button = new sharedKit::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    // The button flips its own state on each click.
    button->setClickingTogglesState (true);
    button->setEdgeIndent (style.edgeIndent);

    const auto path = style.icon();
    sharedKit::setIconButtonImages (*button, path, iconBase, path, style.on, style.over, style.on);

    const auto tooltip = TRANS (style.tooltip);
    return std::make_unique<sharedKit::PluginToggleControl> (processor, style.parameter.getParamID(), button, tooltip, tooltip);
}

// Wraps a path in a filled drawable. DrawableButton::setImages copies its images, so these
// temporaries may die once the constructor returns.
std::unique_ptr<juce::Drawable> createFilledPath (const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (path);
    drawable->setFill (colour);
    return drawable;
}

/** The design rectangles of the 402 × 1000 canvas. */
struct DesignArea
{
    // Design-canvas pixels, scaled to the actual size in resized.
    int x, y, w, h;
};
} // namespace

//==============================================================================
SettingsComponent::SettingsComponent (sharedKit::PluginEditor& editor, sharedKit::PluginProcessor& processorToUse)
    : processor (processorToUse),
      undoManager (&processorToUse.undoManager),
      moveDetector (*editor.moveDetector),
      retinaLabel (processorToUse),
      modeBar (processorToUse.parameters, ids::mode.getParamID()),
      freqScaleBox (processorToUse, ids::freqScale.getParamID(), FrequencyScale::getScaleTypeForChoice),
      fftSizeBox (processorToUse, ids::fftSize.getParamID()),
      drawModeBar (processorToUse.parameters, ids::drawMode.getParamID()),
      speedControl (processorToUse, ids::speed.getParamID(), {}),
      minFreqControl (processorToUse, ids::minFreq.getParamID(), {}),
      maxFreqControl (processorToUse, ids::maxFreq.getParamID(), {}),
      floorControl (processorToUse, ids::floor.getParamID(), {}),
      ceilingControl (processorToUse, ids::ceiling.getParamID(), {}),
      colourBox (processorToUse, ids::colourMap.getParamID()),
      presetsManager (processorToUse.presetsManager)
{
    // paint fills every pixel, so nothing behind the panel needs drawing.
    setOpaque (true);

    // "cat" selects a font size in the look-and-feel: 0 for the title, 1 for section headings, 2
    // for combo boxes and 3 for row captions.
    titleLabel.getProperties().set ("cat", 0);

    for (auto* label : { &analysisLabel, &displayLabel, &colourLabel })
        label->getProperties().set ("cat", 1);

    for (auto* label : { &titleLabel, &analysisLabel, &displayLabel, &colourLabel })
        addAndMakeVisible (*label);

    // It shows only on a 2x display.
    addChildComponent (retinaLabel);

    // Tooltips are given in the order of the mode choices.
    modeBar.setTooltips ({ TRANS ("Standard FFT"), TRANS ("Sharper, more precise analysis") });
    addAndMakeVisible (modeBar);

    drawModeBar.setTooltips ({ TRANS ("Show a looping spectrogram that updates in place"),
                               TRANS ("Scroll the spectrogram continuously from right to left") });
    addAndMakeVisible (drawModeBar);

    // Hover colours are derived from the resting colour so each toggle brightens from the same
    // base.
    const auto brighter = [] (float amount) { return iconBase.brighter (amount); };

    // Each toggle's on state follows its boolean parameter through PluginToggleControl.
    autoFreezeToggle = createIconToggle (processor, { ids::autoFreeze, createAutoPauseIcon, 3, brighter (0.5f), juce::Colour (0xFFEEEEEE),
                                                      "Auto-Pause: Pauses the display automatically when the DAW transport stops" });
    keyboardToggle = createIconToggle (processor, { ids::keyboard, createPianoIcon, 2, brighter (0.3f), juce::Colour (0xFFDDDDDD),
                                                    "Show or hide the piano keyboard" });
    rulerToggle = createIconToggle (processor, { ids::ruler, createRulerIcon, 2, brighter (0.3f), juce::Colour (0xFFDDDDDD),
                                                 "Show or hide the frequency ruler" });

    for (auto* toggle : { autoFreezeToggle.get(), keyboardToggle.get(), rulerToggle.get() })
        addAndMakeVisible (*toggle);

    for (auto* label : { &scaleLabel, &speedLabel, &minFreqLabel, &maxFreqLabel, &fftSizeLabel })
    {
        label->setColour (juce::Label::textColourId, rowCaptionColour);
        label->setJustificationType (juce::Justification::centredRight);
        label->getProperties().set ("cat", 3);
        addAndMakeVisible (*label);
    }

    auto& scaleBox = freqScaleBox.getComboBox();
    scaleBox.getProperties().set ("cat", 2);
    scaleBox.setJustificationType (juce::Justification::centred);
    scaleBox.setTooltip (TRANS ("Choose how frequencies are distributed vertically (Linear, Log, Mel, Bark, ERB)"));

    auto& sizeBox = fftSizeBox.getComboBox();
    sizeBox.getProperties().set ("cat", 2);
    sizeBox.getProperties().set ("numCol", 2);
    sizeBox.setJustificationType (juce::Justification::centred);
    sizeBox.setTooltip (TRANS ("Sets the analysis window length"));

    addAndMakeVisible (freqScaleBox);
    addAndMakeVisible (fftSizeBox);

    // Each slider control is paired with its tooltip so that one loop applies the shared settings
    // to all five.
    const std::pair<sharedKit::PluginSliderControl*, const char*> sliders[] = {
        { &speedControl, "Controls how fast the spectrogram scrolls" },
        { &minFreqControl, "Set the lowest frequency shown in the spectrogram" },
        { &maxFreqControl, "Set the highest frequency shown in the spectrogram" },
        { &floorControl, "Adjust the lower amplitude limit to reveal quieter details" },
        { &ceilingControl, "Adjust the upper amplitude limit for the brightest levels" },
    };

    for (const auto& [control, tooltip] : sliders)
    {
        auto& slider = control->getSlider();
        slider.setMouseDragSensitivity (sliderDragSensitivity);
        // Repainting on mouse activity lets the look-and-feel show hover changes on the bar.
        slider.setRepaintsOnMouseActivity (true);
        // The text box over the bar takes the clicks and hands them on.
        slider.setInterceptsMouseClicks (false, true);
        // Makes the look-and-feel draw the slider as a fill bar.
        slider.getProperties().set ("buttonSlider", true);
        slider.setTooltip (TRANS (tooltip));
        addAndMakeVisible (*control);
    }

    // Only the lower-bound controls get the "reversed" hint.
    for (auto* control : { &minFreqControl, &floorControl })
        control->getSlider().getProperties().set ("reversed", true);

    auto& mapBox = colourBox.getComboBox();
    // Every change of the box, including the arrows' asynchronous ones, writes the selected id to
    // the global settings.
    mapBox.onChange = [this]
    {
        globalSettings.getSettings().setProperty (sharedKit::PluginGlobalSettings::preferedMap, colourBox.getComboBox().getSelectedId(), nullptr);
    };
    mapBox.getProperties().set ("numCol", 3);
    mapBox.setJustificationType (juce::Justification::centred);
    mapBox.setTooltip (TRANS ("Select a colour palette for the spectrogram"));
    addAndMakeVisible (colourBox);

    // The arrows step through the box's items and wrap around at either end.
    colourArrows.onPrevious = [this] { stepColourMap (-1); };
    colourArrows.onNext = [this] { stepColourMap (1); };
    addAndMakeVisible (colourArrows);

    // Listening to the preview and its children lets mouseDown open the box from a click anywhere
    // on it; the destructor removes the listener.
    colourPreview.addMouseListener (this, true);
    addAndMakeVisible (colourPreview);

    const auto presetsIcon = createPresetsIcon();
    const auto normal = createFilledPath (presetsIcon, presetsIconColour);
    const auto highlight = createFilledPath (presetsIcon, presetsIconHighlight);
    // The highlight image serves hover, press and all on states; there is no disabled image.
    presetsButton.setImages (normal.get(), highlight.get(), highlight.get(), nullptr,
                             highlight.get(), highlight.get(), highlight.get(), nullptr);
    presetsButton.setEdgeIndent (presetsIconIndent);
    // Firing on mouse down opens the menu on the press itself.
    presetsButton.setTriggeredOnMouseDown (true);
    presetsButton.setTooltip (TRANS ("Open the preset menu to save, load, or reset settings"));
    presetsButton.getProperties().set ("bg", true);
    presetsButton.onClick = [this] { showPresetsMenu(); };
    addAndMakeVisible (presetsButton);

    // May be null; the Init handling checks this before reading or writing the colour map.
    colourMapParameter = processor.getChoiceParameter (ids::colourMap.getParamID());
    // Every change to the colour-map parameter, from any source, updates currentMapIndex and the
    // preview.
    colourMapAttachment = processor.createParameterAttachment (ids::colourMap.getParamID(), [this] (float value) { colourMapChanged (value); });

    // Reports the display's current state at once.
    moveDetector.addListener (this);

    // The frequency sliders show Hz from the first timer tick on, once lastSampleRate has been
    // compared.
    startTimer (sampleRatePollIntervalMs);
}

SettingsComponent::~SettingsComponent()
{
    // Undoes both registrations made in the constructor, so neither the detector nor the preview
    // calls into a deleted panel.
    moveDetector.removeListener (this);
    colourPreview.removeMouseListener (this);
}

//==============================================================================
void SettingsComponent::updateFreqSliderTextFunctions (double sampleRate)
{
    for (auto* control : { &minFreqControl, &maxFreqControl })
    {
        auto& slider = control->getSlider();

        // Converts a percentage of Nyquist to Hz. At 44100 Hz, a value of 10 gives 10 * 0.005 *
        // 44100 = 2205, shown as "2205 Hz".
        slider.textFromValueFunction = [sampleRate] (double value)
        {
            return juce::String (juce::roundToInt ((double) ((float) value * percentOfNyquist) * sampleRate)) + " Hz";
        };

        // Only digits and dots count: "2k" reads as 2 Hz.
        slider.valueFromTextFunction = [sampleRate] (const juce::String& text)
        {
            // "12,000 Hz" keeps "12000", so it reads as 12000.
            const auto hz = (float) text.retainCharacters ("0123456789.").getDoubleValue();
            // At 48000 Hz, 12000 gives 200 / 48000 * 12000 = 50, the value that
            // textFromValueFunction turns back into "12000 Hz".
            return (nyquistPercentPerHz / sampleRate) * (double) hz;
        };

        // Redraws the text now with the new rate instead of waiting for the next value change.
        slider.updateText();
    }
}

void SettingsComponent::timerCallback()
{
    const auto sampleRate = processor.getDisplaySampleRate();

    // Functions are rebuilt only on a real change, so float noise in the reported rate costs
    // nothing.
    if (! sharedKit::approximatelyEqual (sampleRate, lastSampleRate))
    {
        lastSampleRate = sampleRate;
        updateFreqSliderTextFunctions (sampleRate);
    }
}

void SettingsComponent::colourMapChanged (float value)
{
    // Keeps the preview in step with the parameter, whatever changed it.
    currentMapIndex = getColourMapIndexForChoice (value);
    colourPreview.setMapIndex (currentMapIndex);
}

void SettingsComponent::stepColourMap (int step)
{
    auto& box = colourBox.getComboBox();
    const auto numItems = box.getNumItems();

    // With an empty box there is nothing to step to, and the modulo below would divide by zero.
    if (numItems == 0)
        return;

    // The double modulo keeps the index non-negative. With 5 items, index 0 and step -1 give (-1 %
    // 5 + 5) % 5 = 4. With no selection (-1) and step -1, they give 3.
    const auto index = ((box.getSelectedItemIndex() + step) % numItems + numItems) % numItems;
    // The asynchronous notification lets onChange store the new choice after this call returns.
    box.setSelectedId (box.getItemId (index), juce::sendNotificationAsync);
}

void SettingsComponent::retinaDisplayChanged (sharedKit::PluginMoveDetector&, bool isRetina)
{
    // The label is shown only while the editor sits on a 2x display.
    retinaLabel.setVisible (isRetina);
}

//==============================================================================
void SettingsComponent::mouseDown (const juce::MouseEvent& event)
{
    // A click on the preview or on any child of it opens the colour box's menu.
    if (event.eventComponent == &colourPreview || colourPreview.isParentOf (event.eventComponent))
        colourBox.getComboBox().showPopup();
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // The edge is 1 pixel wide, or 0 when the panel has no width.
    const auto edge = juce::jmin (getWidth(), 1);
    g.setColour (rightEdgeColour);
    g.fillRect (getWidth() - edge, 0, edge, getHeight());
}

void SettingsComponent::resized()
{
    // Positions on the design canvas. The keyboard and ruler toggles share one rectangle and are
    // pulled apart after scaling.
    const std::pair<juce::Component*, DesignArea> layout[] = {
        { &titleLabel, { 21, 27, 307, 60 } },
        { &presetsButton, { 200, 36, 46, 46 } },
        { &analysisLabel, { 31, 119, 371, 40 } },
        { &modeBar, { 34, 175, 334, 60 } },
        { &fftSizeLabel, { 0, 251, 183, 56 } },
        { &fftSizeBox, { 199, 251, 169, 56 } },
        { &displayLabel, { 31, 347, 371, 40 } },
        { &retinaLabel, { 150, 347, 40, 40 } },
        { &drawModeBar, { 34, 403, 278, 60 } },
        { autoFreezeToggle.get(), { 324, 403, 40, 56 } },
        { &scaleLabel, { 0, 479, 157, 56 } },
        { &freqScaleBox, { 173, 479, 123, 56 } },
        { keyboardToggle.get(), { 312, 479, 30, 56 } },
        { rulerToggle.get(), { 312, 479, 30, 56 } },
        { &speedLabel, { 0, 551, 157, 39 } },
        { &speedControl, { 173, 551, 196, 39 } },
        { &maxFreqLabel, { 0, 602, 157, 39 } },
        { &maxFreqControl, { 173, 602, 196, 39 } },
        { &minFreqLabel, { 0, 653, 157, 39 } },
        { &minFreqControl, { 173, 653, 196, 39 } },
        { &colourLabel, { 31, 732, 371, 40 } },
        { &colourBox, { 34, 788, 253, 56 } },
        { &colourArrows, { 293, 794, 73, 44 } },
        { &colourPreview, { 34, 860, 334, 44 } },
        { &floorControl, { 34, 912, 83, 39 } },
        { &ceilingControl, { 284, 912, 83, 39 } },
    };

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    for (const auto& [child, area] : layout)
    {
        // Each coordinate scales by its own axis. At half the design width, x 34 becomes 17 and w
        // 334 becomes 167.
        const juce::Rectangle<float> scaled ((float) area.x * width / (float) designWidth,
                                             (float) area.y * height / (float) designHeight,
                                             (float) area.w * width / (float) designWidth,
                                             (float) area.h * height / (float) designHeight);

        const auto* parent = child->getParentComponent();
        // The scaled area is converted into the child's parent coordinates. A child without a
        // parent gets empty bounds.
        child->setBounds (parent == nullptr ? juce::Rectangle<int>() : toIntRectangle (parent->getLocalArea (this, scaled)));
    }

    // The scale row's toggles line up with the mode bar's right edge.
    const auto right = modeBar.getRight();
    // The ruler toggle ends flush with the mode bar's right edge.
    rulerToggle->setTopLeftPosition (right - rulerToggle->getWidth(), rulerToggle->getY());
    // The keyboard toggle sits to the left of the ruler. With 30-pixel toggles it starts at right
    // - 33 - 30 and ends at right - 33, leaving a 3-pixel gap before the ruler at right - 30.
    keyboardToggle->setTopLeftPosition (right - juce::roundToInt (toggleSpacing * (float) keyboardToggle->getWidth()) - keyboardToggle->getWidth(),
                                        keyboardToggle->getY());
}

//==============================================================================
bool SettingsComponent::isInitPresetUsable() const
{
    // The path must be non-empty and must name a visible, non-directory file with the preset
    // extension. Whether the file exists is checked only when Init is chosen.
    const auto& locations = presetsManager.getLocations();
    const auto& init = locations.initPresetFile;

    return init.getFullPathName().isNotEmpty() && ! init.isDirectory() && ! init.isHidden()
        && init.hasFileExtension (locations.fileExtension);
}

// Recursively adds a folder's presets to menu. Each preset file is appended to presetFiles, and
// its item id is firstPresetItemId plus its index there. visitedFolders holds canonical paths, so
// a folder reached twice is skipped.
void SettingsComponent::addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, std::set<juce::String>& visitedFolders)
{
    // A link that leads back up the tree would otherwise nest menus without end.
    if (! visitedFolders.insert (sharedKit::platform::getCanonicalFile (folder).getFullPathName()).second)
        return;

    const auto& locations = presetsManager.getLocations();
    const auto& current = presetsManager.getCurrentPresetFile();

    // Lists only direct children, skipping hidden ones. Natural order, with folders not put first,
    // places "Preset 2" before "Preset 10".
    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");
    juce::File::NaturalFileComparator comparator { false };
    entries.sort (comparator);

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            // Folders without presets are skipped before recursing into them.
            if (! presetsManager.folderContainsPresets (entry))
                continue;

            juce::PopupMenu subMenu;
            addFolderToMenu (subMenu, entry, visitedFolders);

            // A submenu is added only when it has active items, and it is ticked when the current
            // preset lies somewhere inside that folder.
            if (subMenu.containsAnyActiveItems())
                menu.addSubMenu (entry.getFileName(), subMenu, true, nullptr, current.isAChildOf (entry));

            continue;
        }

        // The Init file is left out here because it has its own item at the top level.
        if (entry.getFullPathName().isEmpty() || entry.isHidden() || ! entry.hasFileExtension (locations.fileExtension)
            || entry == locations.initPresetFile)
            continue;

        presetFiles.add (entry);
        // The id is taken after adding, so the first file gets firstPresetItemId, the second
        // firstPresetItemId + 1, and so on.
        menu.addItem (firstPresetItemId + presetFiles.size() - 1, entry.getFileNameWithoutExtension(), true, entry == current);
    }
}

const juce::PopupMenu& SettingsComponent::buildPresetsMenu()
{
    // Both are cleared so that ids restart at firstPresetItemId and presetFiles matches only the
    // menu about to be shown.
    presetsMenu.clear();
    presetFiles.clear();

    const auto& locations = presetsManager.getLocations();
    const auto& current = presetsManager.getCurrentPresetFile();

    // Save overwrites the current file, so it is enabled only for a writable preset file in the
    // user folder.
    const auto canSave = presetsManager.isCurrentPresetInUserFolder() && current.getFullPathName().isNotEmpty()
                      && ! current.isDirectory() && current.hasWriteAccess();

    presetsMenu.addItem (savePresetItemId, TRANS ("Save Preset"), canSave);
    presetsMenu.addItem (savePresetAsItemId, TRANS ("Save Preset as") + "...");
    presetsMenu.addSeparator();

    if (isInitPresetUsable())
        presetsMenu.addItem (initItemId, TRANS ("Init"));

    // The user presets submenu appears only when the user folder holds presets.
    if (presetsManager.folderContainsPresets (locations.userFolder))
    {
        juce::PopupMenu userPresets;
        std::set<juce::String> visitedFolders;
        addFolderToMenu (userPresets, locations.userFolder, visitedFolders);
        presetsMenu.addSubMenu ("Presets", userPresets);
    }

    presetsMenu.addSeparator();
    presetsMenu.addItem (manualItemId, TRANS ("Manual"));
    return presetsMenu;
}

void SettingsComponent::showPresetsMenu()
{
    buildPresetsMenu();

    // The menu opens at the button inside the editor, with rows as tall as the button and at least
    // as wide.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetsButton)
                             .withParentComponent (findEditor (*this))
                             .withStandardItemHeight (presetsButton.getHeight())
                             .withMinimumWidth (presetsButton.getWidth());

    // The menu returns later; the SafePointer drops the result if the panel has been deleted by
    // then.
    presetsMenu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<SettingsComponent> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handlePresetsMenuResult (result);
    });
}

void SettingsComponent::handlePresetsMenuResult (int itemId)
{
    // Repaints whether or not an item was chosen.
    repaint();

    // 0 means the menu was dismissed without a choice.
    if (itemId <= 0)
        return;

    switch (itemId)
    {
        case savePresetItemId:
            presetsManager.saveCurrentPreset();
            return;

        case savePresetAsItemId:
            presetsManager.savePresetAs();
            return;

        case initItemId:
        {
            const auto& init = presetsManager.getLocations().initPresetFile;

            // The file is checked again because it may have changed since the menu was built.
            if (! isInitPresetUsable() || ! init.existsAsFile())
                return;

            // Init resets the analysis, not the user's choice of colours.
            const auto rememberedMap = colourMapParameter != nullptr
                                         ? colourMapParameter->convertTo0to1 ((float) juce::roundToInt (colourMapParameter->getIndex()))
                                         : 0.0f;

            presetsManager.loadPresetFile (init, undoManager);

            if (colourMapParameter != nullptr)
                colourMapParameter->setValueNotifyingHost (rememberedMap);

            return;
        }

        case manualItemId:
            openManual (processor);
            return;

        default:
            break;
    }

    // Any other id is a preset item. An index outside presetFiles, for example from an older menu,
    // is ignored.
    const auto index = itemId - firstPresetItemId;

    if (juce::isPositiveAndBelow (index, presetFiles.size()))
        presetsManager.loadPresetFile (presetFiles.getReference (index), undoManager);
}

} // namespace mk::pavo
