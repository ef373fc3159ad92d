#include "FileTreeComponent.h"

#include <sharedKit/processor/PresetFileSearch.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace juce
{
// JUCE's own file lists get their icons from the system through this; it is part of the GUI module.
Image juce_createIconForFile (const File& file);
} // namespace juce

namespace mk::sharedKit
{

namespace
{
juce::Image loadIconForFile (const juce::File& file)
{
    const auto hashCode = (file.getFullPathName() + "_fileTreeIcon").hashCode64();
    auto icon = juce::ImageCache::getFromHashCode (hashCode);

    if (icon.isNull())
    {
        icon = juce::juce_createIconForFile (file);

        if (icon.isValid())
            juce::ImageCache::addImageToCache (icon, hashCode);
    }

    return icon;
}
} // namespace

//==============================================================================
/** One file or folder of the tree. Its folder's sub-folder question and its icon are answered on
    the list's time-slice thread, and the answer is shown through an asynchronous update.
*/
class FileTreeComponent::FileListTreeItem : public juce::TreeViewItem,
                                            private juce::TimeSliceClient,
                                            private juce::AsyncUpdater
{
public:
    using OpennessCallback = std::function<void (FileListTreeItem&, bool isNowOpen)>;

    FileListTreeItem (FileTreeComponent& ownerTree, const juce::File& fileToShow, OpennessCallback callback)
        : owner (ownerTree),
          file (fileToShow),
          onOpennessChanged (std::move (callback))
    {
    }

    ~FileListTreeItem() override
    {
        // Waits for a time slice of this item that is running right now.
        getThread().removeTimeSliceClient (this);
        cancelPendingUpdate();
    }

    const juce::File& getFile() const noexcept { return file; }
    bool isFolder() const noexcept { return directory.load (std::memory_order_relaxed); }

    /** Message thread: what the folder's scan found out about this entry. */
    void update (const juce::DirectoryContentsList::FileInfo& info)
    {
        fileSize = juce::File::descriptionOfSizeInBytes (info.fileSize);
        modificationTime = info.modificationTime.formatted ("%d %b '%y %H:%M");
        directory.store (info.isDirectory, std::memory_order_relaxed);

        if (info.isDirectory)
            ask (subFolders, SubFolders::notAsked, SubFolders::asked);
    }

    /** Whether the scan thread still owes this item an answer. */
    bool hasQuestionsPending() const
    {
        return subFolders.load (std::memory_order_acquire) == SubFolders::asked
            || iconState.load() == IconState::requested;
    }

    bool mightContainSubItems() override
    {
        const auto& list = owner.directoryContentsList;

        if (auto* filter = list.getFilter(); filter != nullptr && ! filter->isDirectorySuitable (file))
            return false;

        // A tree that lists files shows them flat: none of its folders opens.
        if (list.isFindingFiles())
            return false;

        return subFolders.load (std::memory_order_acquire) == SubFolders::some;
    }

    juce::String getUniqueName() const override { return file.getFullPathName(); }
    int getItemHeight() const override { return owner.getItemHeight(); }
    juce::var getDragSourceDescription() override { return owner.getDragAndDropDescription(); }
    juce::String getAccessibilityName() override { return file.getFileName(); }

    void itemOpennessChanged (bool isNowOpen) override
    {
        if (onOpennessChanged)
            onOpennessChanged (*this, isNowOpen);
    }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        juce::Image iconToDraw;

        {
            const juce::ScopedLock lock (iconLock);
            iconToDraw = icon;
        }

        if (iconToDraw.isNull() && file != juce::File())
            ask (iconState, IconState::notRequested, IconState::requested);

        owner.getLookAndFeel().drawFileBrowserRow (g, width, height, file, file.getFileName(), &iconToDraw,
                                                   fileSize, modificationTime, isFolder(), isSelected(),
                                                   getIndexInParent(), owner);
    }

    void itemClicked (const juce::MouseEvent& e) override
    {
        owner.sendMouseClickMessage (file, e);
    }

    void itemDoubleClicked (const juce::MouseEvent& e) override
    {
        juce::TreeViewItem::itemDoubleClicked (e);
        owner.sendDoubleClickMessage (file);
    }

    void itemSelectionChanged (bool) override
    {
        owner.sendSelectionChangeMessage();
    }

private:
    enum class SubFolders
    {
        notAsked,
        asked,
        none,
        some
    };

    enum class IconState
    {
        notRequested,
        requested,
        loaded
    };

    juce::TimeSliceThread& getThread() const { return owner.directoryContentsList.getTimeSliceThread(); }

    // Message thread. A question and the scan thread's decision to stop calling this item are
    // taken under one lock: asked while the item's last time slice returns, it would otherwise
    // find the item still registered, register nothing, and never be answered.
    template <typename State>
    void ask (std::atomic<State>& state, State unasked, State asked)
    {
        if (state.load() != unasked)
            return;

        const juce::ScopedLock lock (questionLock);

        if (state.compare_exchange_strong (unasked, asked))
            getThread().addTimeSliceClient (this);
    }

    // The scan thread.
    int useTimeSlice() override
    {
        auto changed = false;

        if (subFolders.load (std::memory_order_acquire) == SubFolders::asked)
        {
            const auto found = findFirstMatchingFile (file, juce::File::findDirectories, true, "*");
            subFolders.store (found ? SubFolders::some : SubFolders::none, std::memory_order_release);
            changed = found;
        }

        if (iconState.load() == IconState::requested)
        {
            if (auto newIcon = loadIconForFile (file); newIcon.isValid())
            {
                const juce::ScopedLock lock (iconLock);
                icon = newIcon;
                changed = true;
            }

            iconState.store (IconState::loaded);
        }

        if (changed)
            triggerAsyncUpdate();

        const juce::ScopedLock lock (questionLock);

        if (hasQuestionsPending())
            return 0;

        // Deregistered here, under the lock: answering -1 would leave the removal to the thread
        // after the lock is gone. Whatever is returned now only matters if a new question has
        // registered the item again since, and then it should be called soon.
        getThread().removeTimeSliceClient (this);
        return 0;
    }

    void handleAsyncUpdate() override
    {
        // Lays the tree out again, so that a folder found to hold sub-folders gets its button.
        treeHasChanged();
        owner.repaint();
    }

    FileTreeComponent& owner;
    const juce::File file;
    OpennessCallback onOpennessChanged;
    std::atomic<bool> directory { true };
    std::atomic<SubFolders> subFolders { SubFolders::notAsked };
    std::atomic<IconState> iconState { IconState::notRequested };
    juce::CriticalSection questionLock, iconLock;
    juce::Image icon;
    juce::String fileSize, modificationTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListTreeItem)
};

//==============================================================================
/** The directory lists of the open folders: the tree's own list for its root, and one more per
    open folder, all scanning on the root list's thread with its filter and file types.
*/
class FileTreeComponent::DirectoryScanner : private juce::ChangeListener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** The root list now shows another folder; every other list has been closed. */
        virtual void rootChanged() = 0;

        /** A list found more entries, or finished its scan. */
        virtual void directoryChanged (const juce::DirectoryContentsList& list) = 0;
    };

    DirectoryScanner (juce::DirectoryContentsList& rootListToUse, Listener& listenerToUse)
        : rootList (rootListToUse),
          listener (listenerToUse),
          root (rootListToUse.getDirectory())
    {
        rootList.addChangeListener (this);
    }

    ~DirectoryScanner() override
    {
        rootList.removeChangeListener (this);
        closeAll();
    }

    const juce::DirectoryContentsList& getRootList() const noexcept { return rootList; }

    /** Scans the folder (again). */
    void open (const juce::File& folder)
    {
        if (folder == root)
        {
            rootList.refresh();
            return;
        }

        auto& list = contentsLists[folder];

        if (list != nullptr)
        {
            list->refresh();
            return;
        }

        list = std::make_unique<juce::DirectoryContentsList> (rootList.getFilter(), rootList.getTimeSliceThread());
        list->setIgnoresHiddenFiles (rootList.ignoresHiddenFiles());
        list->addChangeListener (this);
        list->setDirectory (folder, rootList.isFindingDirectories(), rootList.isFindingFiles());
    }

    void close (const juce::File& folder)
    {
        if (auto it = contentsLists.find (folder); it != contentsLists.end())
        {
            it->second->removeChangeListener (this);
            contentsLists.erase (it);
        }
    }

    void closeAll()
    {
        for (auto& [folder, list] : contentsLists)
            list->removeChangeListener (this);

        contentsLists.clear();
    }

    bool isAnyStillLoading() const
    {
        if (rootList.isStillLoading())
            return true;

        for (const auto& [folder, list] : contentsLists)
            if (list->isStillLoading())
                return true;

        return false;
    }

    /** The root list already shows another folder, but the tree has not heard of it yet. */
    bool isRootChangePending() const
    {
        return rootList.getDirectory() != root;
    }

    /** The list of an open folder, else null. */
    const juce::DirectoryContentsList* findList (const juce::File& folder) const
    {
        if (folder == root)
            return &rootList;

        const auto it = contentsLists.find (folder);
        return it != contentsLists.end() ? it->second.get() : nullptr;
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        if (source != &rootList)
        {
            listener.directoryChanged (*static_cast<juce::DirectoryContentsList*> (source));
            return;
        }

        if (rootList.getDirectory() != root)
        {
            root = rootList.getDirectory();
            closeAll();
            listener.rootChanged();
            return;
        }

        listener.directoryChanged (rootList);
    }

    juce::DirectoryContentsList& rootList;
    Listener& listener;
    juce::File root;
    std::map<juce::File, std::unique_ptr<juce::DirectoryContentsList>> contentsLists;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryScanner)
};

//==============================================================================
/** Keeps the tree's items in step with the scans: one item per file, found by file. */
class FileTreeComponent::Controller : private DirectoryScanner::Listener
{
public:
    explicit Controller (FileTreeComponent& ownerTree)
        : owner (ownerTree),
          scanner (ownerTree.directoryContentsList, *this)
    {
        rootChanged();
    }

    ~Controller() override
    {
        owner.deleteRootItem();
    }

    void refresh()
    {
        rootChanged();
        scanner.open (scanner.getRootList().getDirectory());
    }

    bool isScanning() const
    {
        if (scanner.isAnyStillLoading())
            return true;

        for (const auto& [file, item] : treeItemForFile)
            if (item->hasQuestionsPending())
                return true;

        return false;
    }

    void selectFile (const juce::File& target)
    {
        pendingSelection = target;
        tryToSelectPendingFile();
    }

private:
    void rootChanged() override
    {
        owner.deleteRootItem();
        treeItemForFile.clear();
        scanner.closeAll();

        // The root item stays hidden, which keeps it open, so its scan shows at once.
        owner.setRootItem (createNewItem (scanner.getRootList().getDirectory()));
    }

    void directoryChanged (const juce::DirectoryContentsList& list) override
    {
        auto* parent = findItem (list.getDirectory());

        if (parent == nullptr)
            return;

        // Asked first: a scan that has finished adds nothing more, so the entries read below are
        // then all there are.
        const auto scanFinished = ! list.isStillLoading();
        std::set<juce::File> listedFiles;

        for (int i = 0; i < list.getNumFiles(); ++i)
        {
            juce::DirectoryContentsList::FileInfo info;

            // The scan thread may have started the list again since it was counted.
            if (! list.getFileInfo (i, info))
                break;

            const auto file = list.getDirectory().getChildFile (info.filename);
            listedFiles.insert (file);

            auto* item = findItem (file);

            if (item == nullptr)
            {
                item = createNewItem (file);
                parent->addSubItem (item);
            }

            item->update (info);
        }

        // Entries are added as the scan finds them; only a finished scan tells what has gone.
        if (scanFinished)
        {
            for (int i = parent->getNumSubItems(); --i >= 0;)
            {
                auto* item = static_cast<FileListTreeItem*> (parent->getSubItem (i));

                if (listedFiles.count (item->getFile()) == 0)
                {
                    forgetItems (*item);
                    parent->removeSubItem (i);
                }
            }
        }

        ItemComparator comparator;
        parent->sortSubItems (comparator);

        tryToSelectPendingFile();
    }

    FileListTreeItem* createNewItem (const juce::File& file)
    {
        auto* item = new FileListTreeItem (owner, file, [this] (FileListTreeItem& changedItem, bool isNowOpen)
                                           { openOrCloseItem (changedItem, isNowOpen); });

        // The item's row also covers the margin where its open/close button stands.
        item->setDrawsInLeftMargin (true);
        treeItemForFile[file] = item;
        return item;
    }

    void openOrCloseItem (FileListTreeItem& item, bool isNowOpen)
    {
        if (&item == owner.getRootItem())
        {
            if (isNowOpen)
                directoryChanged (scanner.getRootList());

            return;
        }

        if (isNowOpen)
        {
            scanner.open (item.getFile());
            return;
        }

        // A closed folder forgets its contents, so opening it again shows the folder as it is then.
        for (int i = item.getNumSubItems(); --i >= 0;)
            forgetItems (*static_cast<FileListTreeItem*> (item.getSubItem (i)));

        item.clearSubItems();
        scanner.close (item.getFile());
    }

    // Drops the item and everything below it from the index, and stops their scans.
    void forgetItems (FileListTreeItem& item)
    {
        for (int i = item.getNumSubItems(); --i >= 0;)
            forgetItems (*static_cast<FileListTreeItem*> (item.getSubItem (i)));

        treeItemForFile.erase (item.getFile());
        scanner.close (item.getFile());
    }

    FileListTreeItem* findItem (const juce::File& file) const
    {
        const auto it = treeItemForFile.find (file);
        return it != treeItemForFile.end() ? it->second : nullptr;
    }

    // Opens the folders on the way to the file one scan at a time; gives up, deselecting
    // everything, once a finished scan shows that the file is not there.
    void tryToSelectPendingFile()
    {
        if (! pendingSelection.has_value() || scanner.isRootChangePending())
            return;

        const auto target = *pendingSelection;

        if (auto* item = findItem (target))
        {
            pendingSelection.reset();
            item->setSelected (true, true);
            owner.scrollToKeepItemVisible (item);
            return;
        }

        FileListTreeItem* nearest = nullptr;

        for (auto folder = target.getParentDirectory(); nearest == nullptr; folder = folder.getParentDirectory())
        {
            nearest = findItem (folder);

            if (folder.isRoot())
                break;
        }

        if (nearest != nullptr && nearest->isFolder())
        {
            const auto* list = scanner.findList (nearest->getFile());

            if (list == nullptr)
            {
                nearest->setOpen (true);
                return;
            }

            // The scan may have found the next folder on the way before its news has arrived.
            auto nextLevel = target;

            while (nextLevel.getParentDirectory() != nearest->getFile())
                nextLevel = nextLevel.getParentDirectory();

            if (list->isStillLoading() || list->contains (nextLevel))
                return;
        }

        pendingSelection.reset();
        owner.clearSelectedItems();
    }

    struct ItemComparator
    {
        int compareElements (juce::TreeViewItem* first, juce::TreeViewItem* second) const
        {
            const auto* a = static_cast<FileListTreeItem*> (first);
            const auto* b = static_cast<FileListTreeItem*> (second);
            return compareItems (a->getFile(), a->isFolder(), b->getFile(), b->isFolder(), getSystemItemOrder());
        }
    };

    FileTreeComponent& owner;
    std::map<juce::File, FileListTreeItem*> treeItemForFile;
    DirectoryScanner scanner;
    std::optional<juce::File> pendingSelection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Controller)
};

//==============================================================================
FileTreeComponent::ItemOrder FileTreeComponent::getSystemItemOrder()
{
    static const auto order = (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0
                                ? ItemOrder::foldersFirstIgnoringCase
                                : ItemOrder::byFullPath;
    return order;
}

int FileTreeComponent::compareItems (const juce::File& first, bool firstIsFolder,
                                     const juce::File& second, bool secondIsFolder,
                                     ItemOrder order)
{
    if (order == ItemOrder::foldersFirstIgnoringCase)
    {
        if (firstIsFolder != secondIsFolder)
            return firstIsFolder ? -1 : 1;

        return first.getFullPathName().toLowerCase().compare (second.getFullPathName().toLowerCase());
    }

    if (first < second)
        return -1;

    return second < first ? 1 : 0;
}

FileTreeComponent::FileTreeComponent (juce::DirectoryContentsList& listToShow)
    : juce::DirectoryContentsDisplayComponent (listToShow)
{
    setRootItemVisible (false);
    controller = std::make_unique<Controller> (*this);
}

FileTreeComponent::~FileTreeComponent()
{
    controller.reset();
}

juce::File FileTreeComponent::getSelectedFile (int index) const
{
    if (const auto* item = dynamic_cast<const FileListTreeItem*> (getSelectedItem (index)))
        return item->getFile();

    return {};
}

void FileTreeComponent::deselectAllFiles()
{
    clearSelectedItems();
}

void FileTreeComponent::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTreeComponent::setSelectedFile (const juce::File& file)
{
    controller->selectFile (file);
}

bool FileTreeComponent::isScanning() const
{
    return controller->isScanning();
}

void FileTreeComponent::refresh()
{
    controller->refresh();
}

void FileTreeComponent::setDragAndDropDescription (const juce::String& description)
{
    dragAndDropDescription = description;
}

void FileTreeComponent::setItemHeight (int newHeight)
{
    if (itemHeight == newHeight)
        return;

    itemHeight = newHeight;

    if (auto* root = getRootItem())
        root->treeHasChanged();
}

} // namespace mk::sharedKit
