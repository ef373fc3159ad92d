/*
 * Implements the editor base shared by the plug-ins. The constructor reads the update settings and
 * sets up the resize corner, the resize listener, the update checker and the hidden change-log
 * overlay; postCreateInit must follow to set the default size, limits and update check. Every
 * resize runs handleEditorResized, which fits the editor to its display, places the corner and
 * records the size. A finished version check may fetch a change log, whose text opens the overlay.
 * Popup menus close on moves, resizes, focus loss and another process coming to the front.
 */
#include "PluginEditor.h"

#include "DefaultPluginLookAndFeel.h"
#include "PluginSliderControl.h"
#include "PluginToggleControl.h"

#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::sharedKit
{

namespace
{
// The corner is a square this share of the editor's height: a 400-pixel-high editor gets a
// 20-pixel corner.
constexpr float resizerSizeProportion = 0.05f;

// Fitting leaves room around the window, and more below it, for the host's own frame and bars.
constexpr int fittedWidthMargin = 10;
constexpr int fittedHeightMargin = 100;
constexpr int maximumHeightMargin = 90;

// How long a finished version check waits for the checker's thread to end before starting it again
// in change-log mode.
constexpr int threadExitWaitMs = 50;

juce::int64 now()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

//==============================================================================
void PluginEditor::PluginEditorListener::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor->handleEditorResized();
}

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      pluginProcessor (owner)
{
    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    moveDetector->addListener (this);

    const auto& tree = settings.getSettings();
    lastVersionCheck = parseDecimalInt64 (tree.getProperty (PluginGlobalSettings::lastVersionCheck, "").toString());
    lastChangeLogTime = parseDecimalInt64 (tree.getProperty (PluginGlobalSettings::lastChangeLogTime, "").toString());
    // A missing property reads as "1", so update checks are on until the setting says otherwise.
    checkForUpdates = tree.getProperty (PluginGlobalSettings::checkForUpdates, "1").toString() == "1";

    setConstrainer (&constrainer);
    // The editor builds no corner of its own; the corner made below uses the same constrainer.
    setResizable (true, false);

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);
    // Keeps the corner above children that product editors add later.
    resizeCorner->setAlwaysOnTop (true);

    editorListener = std::make_unique<PluginEditorListener> (*this);
    addComponentListener (editorListener.get());

    updateChecker = std::make_unique<UpdateChecker> (owner);
    updateChecker->addListener (this);

    changeLogOverlay.onDownload = [this] { showChangeLog (false); };
    changeLogOverlay.onClose = [this] { showChangeLog (false); };
    // Added hidden; showChangeLog(true) makes it visible.
    addChildComponent (changeLogOverlay);

    // Mouse events of every child reach this editor too.
    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    // Listeners come off before the checker is destroyed, so no resize or checker callback can
    // reach an editor that is being torn down.
    removeComponentListener (editorListener.get());
    updateChecker->removeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();
    updateChecker.reset();
}

//==============================================================================
int PluginEditor::getResizerSize() const
{
    return juce::roundToInt (static_cast<float> (getHeight()) * resizerSizeProportion);
}

void PluginEditor::postCreateInit()
{
    updateChecker->baseUrl = juce::URL (pluginProcessor.getReleaseNotesUrl());

    // addSaturating keeps a very large stored time from overflowing. The check starts only when
    // the interval has passed since the last one.
    if (checkForUpdates && now() >= addSaturating (lastVersionCheck, versionCheckIntervalMs))
        updateChecker->startThread();

    changeLogOverlay.setDownloadUrl (pluginProcessor.getProductPageUrl());

    // This resize runs handleEditorResized while initialised is still false, so the product's
    // default size is stored in the processor but never written to the settings.
    setSize (pluginProcessor.getDefaultEditorWidth(), pluginProcessor.getDefaultEditorHeight());

    if (auto* boundsConstrainer = getConstrainer())
    {
        const auto limits = getSizeLimits();
        const auto minWidth = limits.minWidth < 1 ? 0 : limits.minWidth;
        const auto minHeight = limits.minHeight < 1 ? 0 : limits.minHeight;
        // Limits below 1 become 0, and each maximum is at least its minimum: a maximum width of
        // 300 with a minimum of 400 becomes 400.
        boundsConstrainer->setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, limits.maxWidth), juce::jmax (minHeight, limits.maxHeight));
        boundsConstrainer->setFixedAspectRatio (juce::jmax (0.0, getFixedAspectRatio()));
        // Pushes the default size through the new limits and ratio.
        boundsConstrainer->setBoundsForComponent (this, getBounds(), false, false, false, false);
    }

    sendLookAndFeelChange();
    initialised = true;
}

//==============================================================================
void PluginEditor::handleEditorResized()
{
    if (auto* frameworkLookAndFeel = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
    {
        frameworkLookAndFeel->editorWidth = getWidth();
        frameworkLookAndFeel->editorHeight = getHeight();
    }

    changeLogOverlay.setBounds (getLocalBounds());

    // The display the editor really lies on. Without any display there is nothing to fit to: the
    // size stays as it is, and the limits stay as the product set them.
    if (const auto userArea = getDisplayUserArea (getScreenPosition()))
    {
        const auto uw = userArea->getWidth();
        const auto uh = userArea->getHeight();

        if (auto* boundsConstrainer = getConstrainer())
        {
            // On a 1920 by 1080 user area the largest size becomes 1920 by 990, but never less
            // than the minimum.
            boundsConstrainer->setMaximumWidth (juce::jmax (boundsConstrainer->getMinimumWidth(), uw));
            boundsConstrainer->setMaximumHeight (juce::jmax (boundsConstrainer->getMinimumHeight(), uh - maximumHeightMargin));
            boundsConstrainer->setFixedAspectRatio (juce::jmax (getFixedAspectRatio(), 0.0));
        }

        const auto ratio = static_cast<float> (getFixedAspectRatio());
        const auto freeRatio = approximatelyEqual (ratio, 0.0f);

        // setBounds resizes again and comes back here through the listener; that nested call
        // finishes the work, so this one returns. Example: with an area width of 1920 and a ratio
        // of 1.5, the width becomes 1910 and the height 1273. On a 1080-high area the nested call
        // then takes the height branch: 980 high and 1470 wide.
        if (getWidth() > uw)
        {
            const auto newWidth = uw - fittedWidthMargin;
            const auto newHeight = freeRatio ? (getHeight() > uh ? uh - fittedHeightMargin : getHeight())
                                             : juce::roundToInt (static_cast<float> (newWidth) / ratio);
            setBounds (getX(), getY(), newWidth, newHeight);
            return;
        }

        if (getHeight() > uh)
        {
            const auto newHeight = uh - fittedHeightMargin;
            const auto newWidth = freeRatio ? getWidth() : juce::roundToInt (static_cast<float> (newHeight) * ratio);
            setBounds (getX(), getY(), newWidth, newHeight);
            return;
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();

    if (resizeCorner != nullptr)
    {
        const auto size = getResizerSize();
        resizeCorner->setBounds (getWidth() - size, getHeight() - size, size, size);
    }

    // The processor always gets the size; the settings get it only after postCreateInit.
    pluginProcessor.lastEditorWidth = getWidth();

    if (initialised)
        writeSetting (PluginGlobalSettings::defaultWidth, juce::String (getWidth()));

    pluginProcessor.lastEditorHeight = getHeight();

    if (initialised)
        writeSetting (PluginGlobalSettings::defaultHeight, juce::String (getHeight()));
}

// The user area of the display holding the point, or none when no display holds it.
std::optional<juce::Rectangle<int>> PluginEditor::getDesktopUserArea (juce::Point<int> screenPosition)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition))
        return display->userArea;

    return std::nullopt;
}

//==============================================================================
void PluginEditor::showChangeLog (bool show)
{
    if (show)
    {
        changeLogOverlay.setVisible (true);
        changeLogOverlay.toFront (true);

        // Every child is disabled and then the overlay alone is enabled again, so only the overlay
        // takes input.
        for (auto* child : getChildren())
            child->setEnabled (false);

        changeLogOverlay.setEnabled (true);
        return;
    }

    changeLogOverlay.setVisible (false);

    for (auto* child : getChildren())
        child->setEnabled (true);
}

void PluginEditor::focusLost (FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

int PluginEditor::getControlParameterIndex (juce::Component& control)
{
    // The framework's controls name their parameter; any other component may name it through its
    // component ID.
    auto parameterID = control.getComponentID();

    // A slider control reports its first parameter ID.
    if (auto* sliderControl = control.findParentComponentOfClass<PluginSliderControl>())
        parameterID = sliderControl->getParameterIDs()[0];
    else if (auto* toggleControl = control.findParentComponentOfClass<PluginToggleControl>())
        parameterID = toggleControl->getParameterID();

    // Returns -1 when no parameter ID was found or the ID names no parameter.
    if (parameterID.isEmpty())
        return -1;

    if (auto* parameter = pluginProcessor.parameters.getParameter (parameterID))
        return parameter->getParameterIndex();

    return -1;
}

//==============================================================================
void PluginEditor::versionCheckFinished (bool newVersionAvailable, juce::int64 releaseDate)
{
    // The same time is stored as the last version check and, when a change log is fetched, as the
    // last change-log time.
    const auto checkTime = juce::String (now());

    if (newVersionAvailable)
    {
        const auto time = now();

        // A change log is fetched while the release is newer than one check interval, or once the
        // change-log interval has passed since the last one was fetched.
        if (time < addSaturating (releaseDate, versionCheckIntervalMs)
            || time > addSaturating (lastChangeLogTime, changeLogIntervalMs))
        {
            writeSetting (PluginGlobalSettings::lastChangeLogTime, checkTime);
            updateChecker->waitForThreadToExit (threadExitWaitMs);
            updateChecker->changeLogMode = true;
            updateChecker->startThread();
        }
    }

    writeSetting (PluginGlobalSettings::lastVersionCheck, checkTime);
}

void PluginEditor::changeLogReceived (const juce::String& changeLog)
{
    // An empty change log leaves the overlay hidden.
    if (changeLog.isEmpty())
        return;

    changeLogOverlay.setText (changeLog);
    showChangeLog (true);
}

void PluginEditor::pluginWindowMoved (PluginMoveDetector&)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::hostFocusChanged (PluginMoveDetector&, bool otherProcessInForeground)
{
    if (otherProcessInForeground)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::writeSetting (const juce::Identifier& key, const juce::String& value)
{
    auto& tree = settings.getSettings();

    // Writes only a missing or changed value, so repeated resizes to the same size leave the
    // settings untouched.
    if (! tree.hasProperty (key) || tree.getProperty (key).toString() != value)
        tree.setProperty (key, value, nullptr);
}

} // namespace mk::sharedKit
