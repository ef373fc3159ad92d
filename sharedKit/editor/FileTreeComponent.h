#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mk::sharedKit
{

/** The folders (and files) of a directory list as a tree. Each folder is scanned on the list's
    time-slice thread when it is opened, and its items are sorted after every scan. A folder offers
    to open only when it holds a sub-folder (links followed) and the tree does not show files;
    the scan thread answers that once per item, so painting never searches the disk.
*/
class FileTreeComponent : public juce::TreeView,
                          public juce::DirectoryContentsDisplayComponent
{
public:
    class FileListTreeItem;
    class DirectoryScanner;
    class Controller;

    /** How the items of one folder are ordered. */
    enum class ItemOrder
    {
        /** Folders before files; then lower-cased full paths in code-point order. */
        foldersFirstIgnoringCase,

        /** As juce::File orders full paths on this system, folders and files mixed. */
        byFullPath
    };

    /** The order of the system this runs on. */
    static ItemOrder getSystemItemOrder();

    /** Negative when the first item comes first, positive when the second does, 0 when equal. */
    static int compareItems (const juce::File& first, bool firstIsFolder,
                             const juce::File& second, bool secondIsFolder,
                             ItemOrder order);

    explicit FileTreeComponent (juce::DirectoryContentsList& listToShow);
    ~FileTreeComponent() override;

    int getNumSelectedFiles() const override { return getNumSelectedItems(); }
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;

    /** Makes the file the only selected item, opening the folders on its way and waiting for
        their scans; deselects everything when the file turns out not to be in the tree.
    */
    void setSelectedFile (const juce::File& file) override;

    /** Whether an open folder is still being scanned, or an item still waits for the scan
        thread's answer about its sub-folders or its icon.
    */
    bool isScanning() const;

    /** Scans the whole tree again from the root. */
    void refresh();

    /** Items can be dragged once this is not empty; it is their drag description. */
    void setDragAndDropDescription (const juce::String& description);
    const juce::String& getDragAndDropDescription() const noexcept { return dragAndDropDescription; }

    void setItemHeight (int newHeight);
    int getItemHeight() const noexcept { return itemHeight; }

private:
    std::unique_ptr<Controller> controller;
    juce::String dragAndDropDescription;
    int itemHeight = 22;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTreeComponent)
};

} // namespace mk::sharedKit
