/*
 * Shows the current preset's name, with a trailing asterisk while it has unsaved changes, between
 * previous and next arrow buttons; clicking the name opens a menu of save actions and every preset
 * found under the user, factory and designer roots. Change callbacks from the manager only trigger
 * an async update, so the name is rewritten on the message thread. buildMenu gives preset items
 * consecutive IDs and fills presetPaths in the same order, and both a chosen item and the arrow
 * buttons index into that list, so the arrows step through the presets collected when the menu was
 * last built.
 */
#include "PresetsBar.h"

#include "IconButtonImages.h"

#include <sharedKit/processor/Platform.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::sharedKit
{

namespace
{
// A chevron pointing towards the next preset, with rounded corners, in JUCE's path stream format.
const unsigned char nextArrowPathData[] = {
    0x6e, 0x6d, 0xc3, 0xd0, 0x10, 0x3f, 0xc3, 0xd0, 0x10, 0x3f, 0x71, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xcd, 0xcc, 0x4c, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x6c, 0xcd, 0xcc, 0x4c, 0x40,
    0x00, 0x00, 0x00, 0x00, 0x71, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00, 0x18, 0x1a, 0x92,
    0x40, 0xc3, 0xd0, 0x10, 0x3f, 0x6c, 0xf4, 0xf2, 0x16, 0x41, 0xe8, 0xe5, 0xad, 0x40, 0x71, 0x00,
    0x00, 0x20, 0x41, 0x00, 0x00, 0xc0, 0x40, 0xf4, 0xf2, 0x16, 0x41, 0x18, 0x1a, 0xd2, 0x40, 0x6c,
    0x18, 0x1a, 0x92, 0x40, 0xf4, 0xf2, 0x36, 0x41, 0x71, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x40,
    0x41, 0xcd, 0xcc, 0x4c, 0x40, 0x00, 0x00, 0x40, 0x41, 0x6c, 0xcd, 0xcc, 0x4c, 0x3f, 0x00, 0x00,
    0x40, 0x41, 0x71, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x41, 0xc3, 0xd0, 0x10, 0x3f, 0xf4,
    0xf2, 0x36, 0x41, 0x6c, 0xe8, 0xe5, 0xad, 0x40, 0x18, 0x1a, 0xd2, 0x40, 0x71, 0x00, 0x00, 0xc0,
    0x40, 0x00, 0x00, 0xc0, 0x40, 0xe8, 0xe5, 0xad, 0x40, 0xe8, 0xe5, 0xad, 0x40, 0x63, 0x65
};

// How strongly the arrows stand out from the bar: at rest, under the mouse, pressed.
constexpr float arrowRestContrast = 0.3f;
constexpr float arrowOverContrast = 0.5f;
// Each alpha is the share of black or white laid over the background to colour an arrow in that
// state.
constexpr float arrowDownContrast = 0.7f;

// The menu's items are a little smaller than the name button that opens it.
constexpr double menuItemHeightPerButtonHeight = 0.7;

juce::Path loadNextArrowPath()
{
    juce::Path path;
    // false reads straight from the array instead of copying it.
    juce::MemoryInputStream stream (nextArrowPathData, sizeof (nextArrowPathData), false);
    path.loadPathFromStream (stream);
    return path;
}
} // namespace

//==============================================================================
PresetsBar::PresetsBar (PresetsManager& manager, juce::UndoManager* undoManagerToUse)
    : presetsManager (manager),
      undoManager (undoManagerToUse)
{
    // The casts let buttons of different types sit in one initialiser list.
    for (auto* button : { (juce::Button*) &previousButton, (juce::Button*) &presetNameButton, (juce::Button*) &nextButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    presetsManager.addListener (this);
    // colourChanged builds the arrow images, and the direct handleAsyncUpdate call shows the name
    // at once instead of after a queued update.
    colourChanged();
    handleAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    presetsManager.removeListener (this);
    // A queued update must not run after the bar is gone.
    cancelPendingUpdate();

    for (auto* button : { (juce::Button*) &previousButton, (juce::Button*) &presetNameButton, (juce::Button*) &nextButton })
        button->removeListener (this);
}

//==============================================================================
juce::String PresetsBar::getPresetName (const juce::File& presetFile)
{
    const auto fileName = presetFile.getFileName();
    const auto lastDot = fileName.lastIndexOfChar ('.');
    // Only a dot after the first character counts: "Warm Pad.preset" gives "Warm Pad", "a.b.c"
    // gives "a.b", and ".hidden" is kept whole because its dot is at 0.
    return lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
}

void PresetsBar::presetChanged (const juce::File&)
{
    triggerAsyncUpdate();
}

void PresetsBar::presetDirtyStateChanged (bool)
{
    triggerAsyncUpdate();
}

void PresetsBar::handleAsyncUpdate()
{
    const auto& presetFile = presetsManager.getCurrentPresetFile();

    // With no current preset file the button keeps its old text.
    if (presetFile.getFullPathName().isEmpty())
        return;

    auto text = getPresetName (presetFile);

    if (presetsManager.isDirty())
        text << "*";

    presetNameButton.setButtonText (text);
}

//==============================================================================
void PresetsBar::buttonClicked (juce::Button* button)
{
    if (button == &presetNameButton)
        showMenu();
    else if (button == &previousButton)
        stepThroughPresets (-1);
    else if (button == &nextButton)
        stepThroughPresets (1);
}

void PresetsBar::showMenu()
{
    buildMenu();

    // The menu opens inside the editor, at least as wide as the name button, with items 0.7 of its
    // height: a 30-pixel button gives 21-pixel items.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetNameButton)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                             .withStandardItemHeight (juce::roundToInt (presetNameButton.getHeight() * menuItemHeightPerButtonHeight))
                             .withMinimumWidth (presetNameButton.getWidth());

    // forComponent hands menuItemChosen a null bar when the bar was deleted while the menu was
    // open.
    menu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (menuItemChosen, this));
}

void PresetsBar::stepThroughPresets (int step)
{
    const auto numPresets = presetPaths.size();

    if (numPresets == 0)
        return;

    const auto current = presetPaths.indexOf (presetsManager.getCurrentPresetFile().getFullPathName());
    // The step wraps at both ends: with 5 presets, current 0 and step -1 gives (0 - 1 + 5) % 5 =
    // 4, the last; a current file not in the list steps to the first.
    const auto next = current < 0 ? 0 : (current + step + numPresets) % numPresets;

    presetsManager.loadPresetFile (juce::File (presetPaths[next]), undoManager);
}

void PresetsBar::menuItemChosen (int result, PresetsBar* bar)
{
    // 0 means the menu was dismissed without a choice.
    if (result <= 0 || bar == nullptr)
        return;

    auto& manager = bar->presetsManager;

    switch (result)
    {
        case saveItemId:                manager.saveCurrentPreset(); break;
        case saveAsItemId:              manager.savePresetAs(); break;
        case initItemId:                manager.loadInitPreset(); break;
        case showPresetsLocationItemId: manager.getLocations().userFolder.revealToUser(); break;
        default:
        {
            // Preset IDs start right after the fixed items, so subtracting the first one gives the
            // index into presetPaths; an out-of-range result is ignored.
            const auto index = result - bar->firstPresetItemId;

            if (juce::isPositiveAndBelow (index, bar->presetPaths.size()))
                manager.loadPresetFile (juce::File (bar->presetPaths[index]), bar->undoManager);

            break;
        }
    }
}

//==============================================================================
void PresetsBar::buildMenu()
{
    menu.clear();
    presetPaths.clear();

    const auto& current = presetsManager.getCurrentPresetFile();
    const auto& locations = presetsManager.getLocations();

    // Save is offered only for an existing, writable file in the user folder; anything else needs
    // Save as.
    const auto canSaveOverCurrent = presetsManager.isCurrentPresetInUserFolder()
                                 && current.existsAsFile()
                                 && current.hasWriteAccess();

    menu.addItem (saveItemId, TRANS ("Save"), canSaveOverCurrent);
    menu.addItem (saveAsItemId, TRANS ("Save as") + "...");
    menu.addSeparator();

    // The Init item appears only when the init preset file is a preset file.
    if (presetsManager.isPresetFile (locations.initPresetFile))
        menu.addItem (initItemId, TRANS ("Init"));

    menu.addItem (showPresetsLocationItemId, TRANS ("Show presets location") + "...");

    // buildMenu runs before every menu, so the IDs and paths are rebuilt from the folders each
    // time.
    firstPresetItemId = showPresetsLocationItemId + 1;
    auto itemId = firstPresetItemId;

    const std::pair<PresetLocations::Root, const char*> sections[] = {
        { PresetLocations::USER, "User Presets" },
        { PresetLocations::FACTORY, "Morvek Presets" },
        { PresetLocations::DESIGNER, "Designer Presets" }
    };

    // Sections keep this order, and a root without presets gets no header at all.
    for (const auto& [root, title] : sections)
    {
        const auto& folder = locations.getFolder (root);

        if (! presetsManager.folderContainsPresets (folder))
            continue;

        // Each root starts with an empty path, so loop detection never spans two roots.
        juce::StringArray foldersOnTheWay;
        menu.addSectionHeader (TRANS (title));
        addPresetsFromFolder (menu, folder, itemId, presetPaths, foldersOnTheWay);
    }
}

void PresetsBar::addPresetsFromFolder (juce::PopupMenu& folderMenu,
                                       const juce::File& folder,
                                       int& itemId,
                                       juce::StringArray& paths,
                                       juce::StringArray& foldersOnTheWay) const
{
    // A link to a folder above this one would lead back here for ever: each folder is entered
    // once on the way down. Two links to the same folder side by side still both show it.
    const auto canonicalFolder = platform::getCanonicalFile (folder).getFullPathName();
    foldersOnTheWay.add (canonicalFolder);

    const auto& current = presetsManager.getCurrentPresetFile();
    const auto& locations = presetsManager.getLocations();

    // One level at a time, skipping hidden entries, sorted in natural order with folders and files
    // mixed.
    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");
    juce::File::NaturalFileComparator naturalOrder (false);
    children.sort (naturalOrder);

    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            // A subfolder without presets, or one already on the path down, is left out.
            if (! presetsManager.folderContainsPresets (child)
                || foldersOnTheWay.contains (platform::getCanonicalFile (child).getFullPathName()))
                continue;

            juce::PopupMenu subMenu;
            addPresetsFromFolder (subMenu, child, itemId, paths, foldersOnTheWay);
            // The submenu is ticked when the current preset lies somewhere inside it.
            folderMenu.addSubMenu (child.getFileName(), subMenu, true, nullptr, current.isAChildOf (child));
        }
        else if (child.existsAsFile()
                 && ! child.isHidden()
                 && child.hasFileExtension (locations.fileExtension)
                 && child.getFullPathName() != locations.initPresetFile.getFullPathName())
        {
            // The init file is skipped here because it has its own item; each added item takes the
            // next ID and its path goes to paths in step, so the two stay aligned.
            folderMenu.addItem (itemId, getPresetName (child), true, child.getFullPathName() == current.getFullPathName());
            paths.add (child.getFullPathName());
            ++itemId;
        }
    }

    // Removed on the way back up, so a later sibling link may still enter the same folder.
    foldersOnTheWay.removeString (canonicalFolder);
}

//==============================================================================
void PresetsBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PresetsBar::resized()
{
    // A look-and-feel that implements LookAndFeelMethods lays out the bar itself; otherwise the
    // square-arrow layout below applies.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->layoutPresetsBar (*this, presetNameButton, previousButton, nextButton);
        return;
    }

    const auto width = getWidth();
    const auto height = getHeight();
    const auto previousWidth = juce::jmin (width, height);
    // E.g. width 200, height 30: both arrows 30 wide, margin 5, arrows 20 high, name 140 wide;
    // width 40 leaves the next arrow only 10 and the name none.
    const auto nextWidth = juce::jmin (width - previousWidth, height);
    const auto arrowMargin = height / 6;
    const auto arrowHeight = juce::jmax (height - 2 * arrowMargin, 0);

    previousButton.setBounds (0, arrowMargin, juce::jmax (previousWidth, 0), arrowHeight);
    nextButton.setBounds (width - nextWidth, arrowMargin, juce::jmax (nextWidth, 0), arrowHeight);
    presetNameButton.setBounds (previousWidth, 0, width - previousWidth - nextWidth, height);
}

void PresetsBar::colourChanged()
{
    const auto background = findColour (backgroundColourId);
    // Arrows are shaded towards black on light backgrounds and towards white on dark ones.
    const auto contrast = background.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    const auto atRest = background.overlaidWith (contrast.withAlpha (arrowRestContrast));
    const auto over = background.overlaidWith (contrast.withAlpha (arrowOverContrast));
    const auto down = background.overlaidWith (contrast.withAlpha (arrowDownContrast));

    const auto nextArrow = loadNextArrowPath();
    setIconButtonImages (nextButton, nextArrow, atRest, nextArrow, down, over, over);

    auto previousArrow = nextArrow;
    // The previous arrow is the next arrow turned half a circle.
    previousArrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    setIconButtonImages (previousButton, previousArrow, atRest, previousArrow, down, over, over);
}

} // namespace mk::sharedKit
