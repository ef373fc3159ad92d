/*
 * Lays out the editor. In standard view it shows the side bar, the optional settings panel and the
 * spectrogram container; in clean view it shows the container alone. In both views the freeze
 * toggle, the export button and the view toggle float over the container's top corners. The
 * clean-view state lives in a shared Value: the view toggle only writes it, and valueChanged
 * applies every visibility and z-order change, then lays out again. Attachments to the freeze,
 * ruler and keyboard parameters re-run the layout. A timer keeps the export button in step with
 * auto-freeze.
 */
#include "MainComponent.h"

#include "Icons.h"
#include "UiUtils.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/editor/ComponentIgnoringRightButton.h>
#include <sharedKit/editor/IconButtonImages.h>
#include <sharedKit/editor/PluginEditor.h>

namespace mk::pavo
{

namespace
{
constexpr float sideBarWidthShare = 0.05f;
constexpr float settingsWidthShare = 0.23f;
constexpr int minimumSideBarWidth = 15;
constexpr int minimumButtonSize = 30;

const juce::Colour backgroundColour { 0xFF151515 };

// The overlay buttons stay faint over the spectrogram until the pointer reaches them.
const juce::Colour faintGrey { 0x4C808080 };
const juce::Colour hoverGrey { 0x99BFBFBF };
const juce::Colour brightHoverGrey { 0x99DFDFDF };
const juce::Colour faintLightGrey { 0x4CBFBFBF };
const juce::Colour frozenWhite { 0xFFEEEEEE };
const juce::Colour faintWhite { 0x4CEEEEEE };
const juce::Colour faintFullViewWhite { 0x4CF6F6F6 };

// A parameter that was not found counts as off.
bool isOn (const juce::AudioParameterBool* parameter)
{
    return parameter != nullptr && parameter->get();
}
} // namespace

MainComponent::MainComponent (sharedKit::PluginEditor& editor, AudioPluginAudioProcessor& processorToUse)
    : processor (processorToUse),
      cleanViewValue (processorToUse.view.cleanViewMode.getPropertyAsValue()),
      sideBar (processorToUse),
      settingsPanel (editor, processorToUse),
      container (processorToUse, processorToUse.fftProcessor, processorToUse.imageBuilder),
      about (processorToUse)
{
    addAndMakeVisible (container);

    sideBar.onAboutClicked = [this] { about.setVisible (true); };
    // The panel takes width from the container, so the layout must run again. settingsShown
    // remembers the choice, so leaving clean view can restore the panel.
    sideBar.onSettingsToggled = [this] (bool on)
    {
        settingsShown = on;
        settingsPanel.setVisible (on);
        resized();
    };
    sideBar.onExportClicked = [this] { container.exportAsImage(); };

    addAndMakeVisible (sideBar);
    addChildComponent (settingsPanel);
    addChildComponent (about);

    const auto freezeIcon = createFreezeIcon();
    auto* freezeButton = new sharedKit::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    freezeButton->setClickingTogglesState (true);
    sharedKit::setIconButtonImages (*freezeButton, freezeIcon, faintGrey, freezeIcon, frozenWhite, hoverGrey, frozenWhite);
    freezeToggle = std::make_unique<sharedKit::PluginToggleControl> (processor, ParameterIDs::freeze.getParamID(), freezeButton,
                                                                     TRANS ("Freeze"), TRANS ("Unfreeze"));
    addAndMakeVisible (*freezeToggle);

    exportButton.onClick = [this] { container.exportAsImage(); };
    const auto exportIcon = createExportIcon();
    sharedKit::setIconButtonImages (exportButton, exportIcon, faintGrey, exportIcon, faintWhite, hoverGrey, brightHoverGrey);
    // The export button starts hidden; updateExportButton and valueChanged decide when it shows.
    addChildComponent (exportButton);

    freezeParameter = processor.getBoolParameter (ParameterIDs::freeze.getParamID());
    // A freeze change may show or hide the freeze toggle, and the export button sits under that
    // toggle.
    freezeAttachment = processor.createParameterAttachment (ParameterIDs::freeze.getParamID(), [this] (float value) { freezeChanged (value); });

    // isFrozen also reads the processor's auto-freeze state, which sends nothing here, so the
    // export button is re-checked on a timer.
    frozenStateTimer = std::make_unique<sharedKit::TimedCallback> ([this] { updateExportButton(); });
    frozenStateTimer->startTimer (frozenStateIntervalMs);

    viewToggleButton.getProperties().set ("noShadows", true);
    viewToggleButton.setTriggeredOnMouseDown (true);
    viewToggleButton.setClickingTogglesState (true);
    sharedKit::setIconButtonImages (viewToggleButton, createStandardViewIcon(), faintLightGrey, createFullViewIcon(), faintFullViewWhite,
                                    hoverGrey, brightHoverGrey);
    viewToggleButton.onClick = [this] { switchView(); };
    addAndMakeVisible (viewToggleButton);

    cleanViewValue.addListener (this);
    // This call applies the starting view by hand; the listener fires only on later changes. It
    // must come after freezeToggle is created, because valueChanged uses it.
    valueChanged (cleanViewValue);

    rulerParameter = processor.getBoolParameter (ParameterIDs::ruler.getParamID());
    // A visible ruler or keyboard moves the view toggle left, so each change runs the layout
    // again.
    rulerAttachment = processor.createParameterAttachment (ParameterIDs::ruler.getParamID(), [this] (float) { resized(); });
    keyboardParameter = processor.getBoolParameter (ParameterIDs::keyboard.getParamID());
    keyboardAttachment = processor.createParameterAttachment (ParameterIDs::keyboard.getParamID(), [this] (float) { resized(); });

    // The host prepares on a thread of its own: only a message reaches the container, and none
    // once the window has gone.
    processor.onSampleRateChanged = [safeContainer = juce::Component::SafePointer<SpectrogramContainer> (&container)] (double rate)
    {
        juce::MessageManager::callAsync ([safeContainer, rate]
        {
            if (auto* target = safeContainer.getComponent())
                target->setSampleRate (rate);
        });
    };

    // A rate prepared since the container read it, before the callback was in place, told no one.
    container.setSampleRate (processor.getDisplaySampleRate());

    // The listener also covers the children, so entering or leaving any part of the editor updates
    // the view toggle.
    addMouseListener (this, true);
    setOpaque (true);
}

MainComponent::~MainComponent()
{
    // The callback is cleared first, so the host thread stops queuing messages for this editor.
    processor.onSampleRateChanged = nullptr;
    setLookAndFeel (nullptr);
    removeMouseListener (this);
    cleanViewValue.removeListener (this);
}

//==============================================================================
void MainComponent::setHighResolution (bool shouldUseHighResolution)
{
    container.getSpectrogram().setHighResolution (shouldUseHighResolution);
}

bool MainComponent::isCleanView() const
{
    return (bool) cleanViewValue.getValue();
}

bool MainComponent::isFrozen() const
{
    return processor.isAutoFreezeActive() || isOn (freezeParameter);
}

void MainComponent::updateExportButton()
{
    exportButton.setVisible (isCleanView() && isFrozen());
}

void MainComponent::freezeChanged (float value)
{
    // The freeze toggle shows only in clean view while freeze is on (value at least 0.5). The
    // layout runs only when that changes, since the export button moves with the toggle.
    const auto show = isCleanView() && value >= 0.5f;

    if (show != freezeToggle->isVisible())
    {
        freezeToggle->setVisible (show);
        resized();
    }
}

void MainComponent::switchView()
{
    const auto on = viewToggleButton.getToggleState();

    // Nothing happens when the Value already matches the button.
    if (isCleanView() == on)
        return;

    // Writing the Value notifies valueChanged, which applies the new view and lays out.
    cleanViewValue = on;
    bumpInternalParameter (processor);
}

void MainComponent::updateViewToggleVisibility()
{
    // true counts the children too, so the toggle stays visible while the pointer is over any
    // child.
    viewToggleButton.setVisible (isMouseOverOrDragging (true));
}

//==============================================================================
void MainComponent::mouseEnter (const juce::MouseEvent&)
{
    updateViewToggleVisibility();
}

void MainComponent::mouseExit (const juce::MouseEvent&)
{
    updateViewToggleVisibility();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MainComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    about.setBounds (0, 0, width, height);

    // At 800 × 500 this gives a side bar of 40, a settings width of 184, button = max(30, 26) = 30
    // and margin = 4.
    const auto sideWidth = std::max (minimumSideBarWidth, (int) ((float) width * sideBarWidthShare));
    const auto settingsWidth = (int) ((float) width * settingsWidthShare);
    const auto button = std::max (minimumButtonSize, 2 * sideWidth / 3);
    const auto margin = button / 7;

    // At 800 × 500 this area is (4, 4, 792, 492).
    juce::Rectangle<int> area (margin, margin, std::max (0, width - 2 * margin), std::max (0, height - 2 * margin));

    // The ruler and the keyboard stand at the container's right edge: the toggle keeps clear of them.
    for (const auto* scaleParameter : { rulerParameter, keyboardParameter })
        if (isOn (scaleParameter))
            area.removeFromRight (std::min (area.getWidth(), button));

    const auto toggleWidth = std::min (area.getWidth(), button);
    const auto toggleHeight = std::min (area.getHeight(), button);
    // The toggle goes at the top right of what remains. At 800 wide with the ruler on, the area is
    // 762 wide, so the toggle sits at x = 4 + 762 − 30 = 736.
    viewToggleButton.setBounds (margin + area.getWidth() - toggleWidth, margin, toggleWidth, toggleHeight);

    const auto inset = sideWidth / 6;
    // The freeze toggle sits at the left, inset by a sixth of the side width (6 at 800 wide). The
    // export button moves one button plus that inset lower only while the freeze toggle shows.
    freezeToggle->setBounds (inset, viewToggleButton.getY(), toggleWidth, toggleHeight);
    exportButton.setBounds (inset, viewToggleButton.getY() + (freezeToggle->isVisible() ? button + inset : 0), toggleWidth, toggleHeight);

    auto x = 0;
    auto remaining = width;

    // In clean view the hidden side bar keeps its old bounds, and the container starts at x 0.
    if (! isCleanView())
    {
        sideBar.setBounds (0, 0, std::min (width, sideWidth), height);
        x = sideBar.getWidth();
        remaining = width - x;
    }

    // The panel never takes more than the width left after the side bar, so the container's width
    // stays non-negative.
    if (settingsPanel.isVisible())
    {
        const auto panelWidth = std::min (remaining, settingsWidth);
        settingsPanel.setBounds (x, 0, panelWidth, height);
        x += panelWidth;
        remaining -= panelWidth;
    }

    // At 800 wide in standard view with settings open, the container gets x 224 and width 576.
    container.setBounds (x, 0, remaining, height);
}

void MainComponent::valueChanged (juce::Value& value)
{
    // Only the clean-view Value is handled; any other source is ignored.
    if (! value.refersToSameSourceAs (cleanViewValue))
        return;

    const auto clean = isCleanView();

    // dontSendNotification keeps onClick from running, so switchView is not called back from here.
    viewToggleButton.setToggleState (clean, juce::dontSendNotification);
    viewToggleButton.setTooltip (clean ? TRANS ("Switch to Standard View") : TRANS ("Switch to Full View"));

    sideBar.setVisible (! clean);
    settingsPanel.setVisible (! clean && settingsShown);

    if (clean)
    {
        exportButton.setVisible (isFrozen());
        freezeToggle->setVisible (isOn (freezeParameter));
        // The container's z-order flips with the view: in front of the hidden side bar and panel
        // in clean view, behind them otherwise.
        container.toFront (false);
    }
    else
    {
        exportButton.setVisible (false);
        freezeToggle->setVisible (false);
        container.toBack();
    }

    // The overlays are raised last, so they stay above the container in either view.
    viewToggleButton.toFront (false);
    exportButton.toFront (false);
    freezeToggle->toFront (false);

    // The side bar's visibility decides where the container starts, so the layout must follow.
    resized();
}

} // namespace mk::pavo
