#pragma once

#include "PluginMoveDetector.h"
#include "UpdateChangeLogComponent.h"
#include "UpdateChecker.h"

#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace mk::sharedKit
{

class PluginProcessor;

/** The framework's editor base: size limits and a fixed aspect ratio from the product, fitting the
    window to the display, a resize corner, the size remembered per instance and as the default for
    later editors, the daily update check with its change-log overlay, and closing popup menus
    when the host window moves or loses the foreground.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public UpdateChecker::Listener,
                     public PluginMoveDetector::Listener
{
public:
    /** The process-wide framework look-and-feel (see DefaultPluginLookAndFeel.h). */
    struct DefaultPluginLookAndFeel;

    struct SizeLimits
    {
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };

    /** The user area (without task bars) of the display that shows a screen point, or nothing
        when there is no display.
    */
    using DisplayUserAreaLookup = std::function<std::optional<juce::Rectangle<int>> (juce::Point<int>)>;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    virtual SizeLimits getSizeLimits() const = 0;
    /** Width / height; 0 leaves the proportions free. */
    virtual double getFixedAspectRatio() const = 0;
    /** The side of the resize corner: 5 % of the editor's height. */
    virtual int getResizerSize() const;

    /** Runs once the product editor is fully built, before the host shows it. */
    virtual void postCreateInit();

    void showChangeLog (bool show);

    /** The resize policy; runs after every size change. */
    void handleEditorResized();

    void mouseDown (const juce::MouseEvent&) override {}
    void focusLost (FocusChangeType) override;
    int getControlParameterIndex (juce::Component& control) override;

    void versionCheckFinished (bool newVersionAvailable, juce::int64 releaseDate) override;
    void changeLogReceived (const juce::String& changeLog) override;

    void pluginWindowMoved (PluginMoveDetector&) override;
    void hostFocusChanged (PluginMoveDetector&, bool otherProcessInForeground) override;
    void retinaDisplayChanged (PluginMoveDetector&, bool) override {}

    /** JUCE's displays as the desktop reports them. */
    static std::optional<juce::Rectangle<int>> getDesktopUserArea (juce::Point<int> screenPosition);

    static constexpr juce::int64 versionCheckIntervalMs = 24 * 60 * 60 * 1000;
    static constexpr juce::int64 changeLogIntervalMs = 7 * versionCheckIntervalMs;

private:
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener (PluginEditor& e) : editor (&e) {}

        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor* editor;
    };

    void writeSetting (const juce::Identifier& key, const juce::String& value);

    // Members are destroyed in reverse order: the checker's thread stops first, the shared
    // look-and-feel is released last.
protected:
    juce::SharedResourcePointer<DefaultPluginLookAndFeel> defaultLookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;
    std::unique_ptr<PluginEditorListener> editorListener;
    PluginGlobalSettings settings;
    PluginProcessor& pluginProcessor;
    UpdateChangeLogComponent changeLogOverlay;

public:
    /** Components that want to know of window moves register here. */
    std::unique_ptr<PluginMoveDetector> moveDetector;

protected:
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<UpdateChecker> updateChecker;

private:
    bool checkForUpdates = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;
    bool initialised = false;

public:
    /** Where the editor finds the display it lies on; tests replace it. */
    DisplayUserAreaLookup getDisplayUserArea = getDesktopUserArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace mk::sharedKit
