#pragma once

#include <sharedKit/processor/PresetsManager.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** A bar for working with presets: a previous arrow, the current preset's name, which opens the
    preset menu (save, save as, init, the presets folder, and every preset of the three preset
    folders in sub-menus that follow the folder tree), and a next arrow. The arrows step through
    the presets of the menu built last.
*/
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        /** The bar's background, also the base colour of the arrows. */
        backgroundColourId = 0x00C19910
    };

    /** A look-and-feel that implements this lays the bar out itself. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void layoutPresetsBar (PresetsBar& bar,
                                       juce::Button& presetNameButton,
                                       juce::Button& previousButton,
                                       juce::Button& nextButton) = 0;
    };

    enum MenuItemIds
    {
        saveItemId = 1,
        saveAsItemId = 2,
        initItemId = 3,
        showPresetsLocationItemId = 4
    };

    /** Presets chosen in the menu or with the arrows load as undoable steps of undoManager (or
        without undo when it is null).
    */
    PresetsBar (PresetsManager& presetsManager, juce::UndoManager* undoManager);
    ~PresetsBar() override;

    /** Rebuilds the menu and the list of presets the arrows step through, from the folders as
        they are now.
    */
    void buildMenu();

    /** Acts on a choice of the menu; nothing for a result of 0 or less or when the bar is gone. */
    static void menuItemChosen (int result, PresetsBar* bar);

    /** What the bar and the menu show for a preset file: its name without the extension. */
    static juce::String getPresetName (const juce::File& presetFile);

    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    int getFirstPresetItemId() const noexcept { return firstPresetItemId; }

    juce::TextButton& getPresetNameButton() noexcept { return presetNameButton; }
    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    void buttonClicked (juce::Button* button) override;

    /** May arrive on any thread; both only post an update of the name. */
    void presetChanged (const juce::File& presetFile) override;
    void presetDirtyStateChanged (bool isDirty) override;

    void handleAsyncUpdate() override;

private:
    void showMenu();
    void stepThroughPresets (int step);
    void addPresetsFromFolder (juce::PopupMenu& folderMenu,
                               const juce::File& folder,
                               int& itemId,
                               juce::StringArray& paths,
                               juce::StringArray& foldersOnTheWay) const;

    PresetsManager& presetsManager;
    juce::UndoManager* undoManager;
    juce::TextButton presetNameButton;
    juce::PopupMenu menu;
    juce::StringArray presetPaths;
    int firstPresetItemId = 5;
    juce::DrawableButton previousButton { "previousPreset", juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { "nextPreset", juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};

} // namespace mk::sharedKit
