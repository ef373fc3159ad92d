/*
 * Builds the left tool strip: a toggling settings button, a freeze toggle bound to the freeze
 * parameter, an export button and a rotated wordmark button, each forwarding its click to an
 * owner-set callback that may be empty. A timed callback every 40 ms polls the processor. It shows
 * export only while the display is frozen, by hand or by auto-freeze, and dims the freeze toggle
 * when auto-freeze alone holds it. resized stacks square cells as wide as the strip from the top
 * and bottom-aligns the wordmark in what remains.
 */
#include "SideBarComponent.h"

#include "Icons.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/editor/ComponentIgnoringRightButton.h>
#include <sharedKit/editor/IconButtonImages.h>

namespace mk::pavo
{

namespace
{
const juce::Colour iconBase { 0xFF808080 };
const juce::Colour iconHover = iconBase.brighter (0.5f);
const juce::Colour iconLight { 0xFFEEEEEE };
const juce::Colour rightEdgeColour { 0xFF1A1A1A };

// The settings icon shrinks while the panel is open.
constexpr float openSettingsIndentShare = 0.11f;
constexpr int closedSettingsIndent = 3;

// While only auto-freeze holds the display, the freeze toggle dims.
constexpr float autoFrozenAlpha = 0.7f;

// Every icon shares one colour scheme; the wordmark alone passes the light and base colours the
// other way round.
void setIcon (juce::DrawableButton& button, const juce::Path& path)
{
    sharedKit::setIconButtonImages (button, path, iconBase, path, iconLight, iconHover, iconLight);
}
} // namespace

SideBarComponent::SideBarComponent (AudioPluginAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);

    settingsButton.setTriggeredOnMouseDown (true);
    settingsButton.setClickingTogglesState (true);
    setIcon (settingsButton, createSettingsPanelIcon());
    settingsButton.setTooltip (TRANS ("Show or hide settings panel"));
    settingsButton.onClick = [this]
    {
        const auto on = settingsButton.getToggleState();
        // The indent scales with the width while open, so at width 30 it rounds 3.3 to 3, the same
        // as closed, and at 60 it gives 7.
        settingsButton.setEdgeIndent (on ? juce::roundToInt (openSettingsIndentShare * (float) settingsButton.getWidth())
                                         : closedSettingsIndent);

        if (onSettingsToggled != nullptr)
            onSettingsToggled (on);
    };
    addAndMakeVisible (settingsButton);

    const auto freezeIcon = createFreezeIcon();
    auto* freezeButton = new sharedKit::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    setIcon (*freezeButton, freezeIcon);
    freezeControl = std::make_unique<sharedKit::PluginToggleControl> (processor, ParameterIDs::freeze.getParamID(), freezeButton,
                                                                      TRANS ("Freeze"), TRANS ("Unfreeze"));
    addAndMakeVisible (*freezeControl);

    setIcon (exportButton, createExportIcon());
    exportButton.setTooltip (TRANS ("Export as PNG"));
    exportButton.onClick = [this]
    {
        if (onExportClicked != nullptr)
            onExportClicked();
    };
    // Added hidden; only refreshState makes it visible.
    addChildComponent (exportButton);

    // May be null, in which case refreshState reads the raw parameter value instead.
    freezeParameter = processor.getBoolParameter (ParameterIDs::freeze.getParamID());

    stateTimer = std::make_unique<sharedKit::TimedCallback> ([this] { refreshState(); });
    stateTimer->startTimer (stateRefreshIntervalMs);

    // The wordmark reads from bottom to top. Its images go on before it fires on mouse-down, so
    // that it shows its on image while pressed.
    auto wordmark = createLogoIcon();
    wordmark.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));
    sharedKit::setIconButtonImages (aboutButton, wordmark, iconLight, wordmark, iconBase, iconHover, iconLight);
    aboutButton.setTriggeredOnMouseDown (true);
    aboutButton.onClick = [this]
    {
        if (onAboutClicked != nullptr)
            onAboutClicked();
    };
    addAndMakeVisible (aboutButton);
}

SideBarComponent::~SideBarComponent()
{
    // Stops the periodic refresh before any member it touches is destroyed.
    stateTimer.reset();
}

bool SideBarComponent::isFreezeOn() const
{
    const auto* value = processor.parameters.getRawParameterValue (ParameterIDs::freeze.getParamID());
    // A missing parameter counts as not frozen.
    return value != nullptr && value->load() >= 0.5f;
}

void SideBarComponent::refreshState()
{
    const auto autoFrozen = processor.isAutoFreezeActive();
    exportButton.setVisible (autoFrozen || isFreezeOn());

    // Dims only when auto-freeze holds the display without the freeze parameter being on.
    const auto manuallyFrozen = freezeParameter != nullptr ? freezeParameter->get() : isFreezeOn();
    freezeControl->setAlpha (autoFrozen && ! manuallyFrozen ? autoFrozenAlpha : 1.0f);
}

void SideBarComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // One pixel of edge, or none at zero width.
    const auto edge = juce::jmin (getWidth(), 1);
    g.setColour (rightEdgeColour);
    g.fillRect (getWidth() - edge, 0, edge, getHeight());
}

void SideBarComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // For w = 30 and h = 300: base 20, d 5, s 2. Settings gets (5, 7, 20, 20), freeze (5, 34, 20,
    // 20), and export, with e 6, gets (6, 61, 18, 18). The wordmark gets (5, 233, 20, 60), ending
    // s + d above the bottom. Each height is clamped to zero, so a short strip collapses cells
    // instead of giving negative sizes.
    const auto base = juce::jmax (juce::jmin (w, 15), (4 * w) / 6);
    const auto d = (w - base) / 2;
    const auto s = base / 7;
    auto g = juce::jmax (h - 2 * s, 0);

    const auto c1 = juce::jmin (g, w);
    settingsButton.setBounds (d, s + d, juce::jmax (w - 2 * d, 0), juce::jmax (c1 - 2 * d, 0));
    g -= c1;

    // The freeze and export cells are pulled up, so the three upper icons sit close together.
    const auto c2 = juce::jmin (g, w);
    freezeControl->setBounds (d, s + c1 + d - w / 8, juce::jmax (w - 2 * d, 0), juce::jmax (c2 - 2 * d, 0));
    g -= c2;

    const auto e = juce::roundToInt (1.1f * (float) d);
    const auto c3 = juce::jmin (g, w);
    exportButton.setBounds (e, s + c1 + c2 + e - w / 4, juce::jmax (w - 2 * e, 0), juce::jmax (c3 - 2 * e, 0));
    g -= c3;

    // Keeps a margin of d below the wordmark.
    g -= juce::jmin (g, d);

    // The wordmark column is at most 3w tall and sits at the bottom; its top w stays empty, so the
    // button is at most 2w tall.
    const auto k = juce::jmin (g, 3 * w);
    const auto top = s + c1 + c2 + c3 + (g - k);
    const auto empty = juce::jmin (k, w);
    const auto side = w / 6;
    aboutButton.setBounds (side, top + empty, juce::jmax (w - 2 * side, 0), k - empty);
}

} // namespace mk::pavo
