#include "EditorTestSupport.h"

#include <sharedKit/editor/DirectoryScanThread.h>
#include <sharedKit/editor/FileTableComponent.h>
#include <sharedKit/editor/FileTreeComponent.h>
#include <sharedKit/editor/FolderTreeComponent.h>
#include <sharedKit/editor/TableLabel.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using sharedKit::FileTableComponent;
using sharedKit::FileTreeComponent;
using sharedKit::FolderTreeComponent;
using sharedKit::TableLabel;

constexpr int scanTimeoutMs = 5000;

void makeLink (const juce::File& link, const juce::File& target)
{
    ASSERT_TRUE (target.createSymbolicLink (link, true)) << link.getFullPathName();
}

/** Runs the message loop until the tree's scans and questions are all answered and the answers
    have been shown.
*/
bool waitForScans (FileTreeComponent& tree)
{
    const auto done = pumpMessagesUntil ([&] { return ! tree.isScanning(); }, scanTimeoutMs);
    pumpMessages (30);
    return done;
}

juce::StringArray namesOfSubItems (juce::TreeViewItem& parent)
{
    juce::StringArray names;

    for (int i = 0; i < parent.getNumSubItems(); ++i)
        names.add (juce::File (parent.getSubItem (i)->getUniqueName()).getFileName());

    return names;
}

juce::TreeViewItem* findSubItem (juce::TreeViewItem& parent, const juce::String& name)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
        if (juce::File (parent.getSubItem (i)->getUniqueName()).getFileName() == name)
            return parent.getSubItem (i);

    return nullptr;
}

/** Listens to a folder tree and keeps what it reported. */
struct FolderRecorder : public FolderTreeComponent::Listener
{
    void folderSelected (FolderTreeComponent&, const juce::File& folder) override { folders.push_back (folder); }

    std::vector<juce::File> folders;
};

/** A preset folder with sub-folders, files, links, a link back up the tree and a hidden folder:
    root/
        Bass/            Sub/, a.mkpreset
        Leads/           l1.mkpreset (files only)
        cycle/           back -> root
        linkToBass -> Bass
        zeta/            (empty)
        .hidden/         Inner/
        file.mkpreset
*/
struct PresetTreeTest : public ::testing::Test
{
    PresetTreeTest()
    {
        folder ("Bass/Sub").createDirectory();
        folder ("Bass/a.mkpreset").create();
        folder ("Leads/l1.mkpreset").create();
        folder ("cycle").createDirectory();
        makeLink (folder ("cycle/back"), root.get());
        makeLink (folder ("linkToBass"), folder ("Bass"));
        folder ("zeta").createDirectory();
        folder (".hidden/Inner").createDirectory();
        folder ("file.mkpreset").create();
    }

    juce::File folder (const juce::String& path) const { return root.getChildFile (path); }

    TemporaryFolder root;
};
} // namespace

TEST (FileTreeOrder, FollowsTheRuleOfTheSystem)
{
    using Order = FileTreeComponent::ItemOrder;

    const struct
    {
        const char* first;
        bool firstIsFolder;
        const char* second;
        bool secondIsFolder;
        Order order;
        int expectedSign;
    } cases[] = {
        // Folders first, then lower-cased paths code point by code point.
        { "/p/zeta", true, "/p/alpha.txt", false, Order::foldersFirstIgnoringCase, -1 },
        { "/p/alpha.txt", false, "/p/zeta", true, Order::foldersFirstIgnoringCase, 1 },
        { "/p/Bass", true, "/p/bass", true, Order::foldersFirstIgnoringCase, 0 },
        { "/p/a10", false, "/p/a9", false, Order::foldersFirstIgnoringCase, -1 }, // not natural
        { "/p/B", false, "/p/a", false, Order::foldersFirstIgnoringCase, 1 },
        // This system's file order: full paths as juce::File compares them, kinds mixed.
        { "/p/B", false, "/p/a", false, Order::byFullPath, juce::File ("/p/B") < juce::File ("/p/a") ? -1 : 1 },
        { "/p/b.txt", false, "/p/c", true, Order::byFullPath, -1 },
        { "/p/same", true, "/p/same", false, Order::byFullPath, 0 },
    };

    for (const auto& c : cases)
    {
        const auto result = FileTreeComponent::compareItems (juce::File (c.first), c.firstIsFolder,
                                                             juce::File (c.second), c.secondIsFolder, c.order);
        EXPECT_EQ ((result > 0) - (result < 0), c.expectedSign) << c.first << " / " << c.second;
    }

    const auto expectedOrder = (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0
                                 ? Order::foldersFirstIgnoringCase
                                 : Order::byFullPath;
    EXPECT_EQ (FileTreeComponent::getSystemItemOrder(), expectedOrder);
}

TEST_F (PresetTreeTest, FolderTreeShowsTheFoldersSortedAndOffersToOpenOnlyThoseWithSubFolders)
{
    FolderTreeComponent tree (root.get(), "*.mkpreset");
    tree.setSize (300, 400);
    ASSERT_TRUE (waitForScans (tree.getFileTree()));

    auto* rootItem = tree.getFileTree().getRootItem();
    ASSERT_NE (rootItem, nullptr);

    // Folders only, hidden ones left out, in the system's order.
    juce::Array<juce::File> expected { folder ("Bass"), folder ("Leads"), folder ("cycle"), folder ("linkToBass"), folder ("zeta") };
    struct SystemOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return FileTreeComponent::compareItems (a, true, b, true, FileTreeComponent::getSystemItemOrder());
        }
    } order;
    expected.sort (order);

    juce::StringArray expectedNames;

    for (const auto& file : expected)
        expectedNames.add (file.getFileName());

    EXPECT_EQ (namesOfSubItems (*rootItem), expectedNames);

    const std::pair<const char*, bool> opensCases[] = {
        { "Bass", true },        // holds a sub-folder
        { "Leads", false },      // holds only files
        { "zeta", false },       // empty
        { "linkToBass", true },  // a link to a folder that holds a sub-folder
        { "cycle", true },       // holds a link to a folder
    };

    for (const auto& [name, opens] : opensCases)
    {
        auto* item = findSubItem (*rootItem, name);
        ASSERT_NE (item, nullptr) << name;
        EXPECT_EQ (item->mightContainSubItems(), opens) << name;
    }

    // A row also covers the margin of its open/close button: a selected row's highlight starts
    // at the tree's left edge.
    ScopedFrameworkLookAndFeel lookAndFeel;
    auto& fileTree = tree.getFileTree();
    fileTree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    fileTree.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colours::red);
    auto* firstItem = rootItem->getSubItem (0);
    firstItem->setSelected (true, true);

    const auto row = firstItem->getItemPosition (false);
    const auto image = renderComponent (fileTree);
    EXPECT_GT (row.getX(), 4);
    EXPECT_EQ (image.getPixelAt (4, row.getCentreY()), juce::Colours::red);
}

TEST_F (PresetTreeTest, ALinkBackUpTheTreeOpensOneLevelAtATime)
{
    FolderTreeComponent tree (root.get());
    tree.setSize (300, 400);
    ASSERT_TRUE (waitForScans (tree.getFileTree()));

    auto* item = tree.getFileTree().getRootItem();

    // Each level through the link shows the root's folders again, and opening stops where the
    // user stops.
    for (const auto* name : { "cycle", "back", "cycle", "back" })
    {
        item = findSubItem (*item, name);
        ASSERT_NE (item, nullptr) << name;
        EXPECT_TRUE (item->mightContainSubItems()) << name;
        item->setOpen (true);
        ASSERT_TRUE (pumpMessagesUntil ([item] { return item->getNumSubItems() > 0; }, scanTimeoutMs)) << name;
        ASSERT_TRUE (waitForScans (tree.getFileTree()));
    }

    EXPECT_NE (findSubItem (*item, "Bass"), nullptr);

    // Closing a folder forgets what lay below it.
    auto* cycle = findSubItem (*tree.getFileTree().getRootItem(), "cycle");
    cycle->setOpen (false);
    EXPECT_EQ (cycle->getNumSubItems(), 0);
}

TEST_F (PresetTreeTest, SelectingAFolderOpensItAndReportsItUnlessItHasGone)
{
    FolderTreeComponent tree (root.get());
    FolderRecorder recorder;
    tree.addListener (&recorder);
    tree.setSize (300, 400);
    ASSERT_TRUE (waitForScans (tree.getFileTree()));

    auto* rootItem = tree.getFileTree().getRootItem();
    auto* bass = findSubItem (*rootItem, "Bass");
    ASSERT_NE (bass, nullptr);

    bass->setSelected (true, true);
    EXPECT_EQ (recorder.folders, std::vector<juce::File> { folder ("Bass") });
    EXPECT_EQ (tree.getCurrentFolder(), folder ("Bass").getFullPathName());
    EXPECT_TRUE (bass->isOpen());
    ASSERT_TRUE (waitForScans (tree.getFileTree()));
    EXPECT_EQ (namesOfSubItems (*bass), juce::StringArray ("Sub"));

    // A folder deleted since the tree showed it: nothing changes, nobody hears of it.
    auto* zeta = findSubItem (*rootItem, "zeta");
    ASSERT_TRUE (folder ("zeta").deleteRecursively());
    zeta->setSelected (true, true);
    EXPECT_EQ (recorder.folders.size(), 1u);
    EXPECT_EQ (tree.getCurrentFolder(), folder ("Bass").getFullPathName());

    tree.removeListener (&recorder);
}

TEST_F (PresetTreeTest, SetSelectedFileOpensTheWayToItOrDeselectsWhenItIsNotThere)
{
    FolderTreeComponent tree (root.get());
    FolderRecorder recorder;
    tree.addListener (&recorder);
    tree.setSize (300, 400);
    auto& fileTree = tree.getFileTree();

    // Asked before the root has been scanned: the selection waits for the scans.
    fileTree.setSelectedFile (folder ("Bass/Sub"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fileTree.getSelectedFile (0) == folder ("Bass/Sub"); }, scanTimeoutMs));
    EXPECT_EQ (fileTree.getNumSelectedFiles(), 1);
    EXPECT_EQ (recorder.folders.back(), folder ("Bass/Sub"));

    fileTree.setSelectedFile (folder ("Bass/Missing"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fileTree.getNumSelectedFiles() == 0; }, scanTimeoutMs));

    fileTree.setSelectedFile (folder ("Leads"));
    EXPECT_EQ (fileTree.getSelectedFile (0), folder ("Leads"));

    fileTree.setSelectedFile (juce::File ("/somewhere/else"));
    EXPECT_EQ (fileTree.getNumSelectedFiles(), 0);

    tree.removeListener (&recorder);
}

TEST_F (PresetTreeTest, ATreeThatListsFilesNeverOffersToOpenAFolder)
{
    sharedKit::DirectoryScanThread thread;
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (root.get(), true, true);
    FileTreeComponent tree (list);
    tree.setSize (300, 400);
    ASSERT_TRUE (waitForScans (tree));

    auto* rootItem = tree.getRootItem();
    juce::StringArray names = namesOfSubItems (*rootItem);
    EXPECT_TRUE (names.contains ("file.mkpreset"));
    EXPECT_TRUE (names.contains ("Bass"));

    for (int i = 0; i < rootItem->getNumSubItems(); ++i)
        EXPECT_FALSE (rootItem->getSubItem (i)->mightContainSubItems()) << rootItem->getSubItem (i)->getUniqueName();

    // Sorted as the system sorts them, folders and files alike.
    for (int i = 1; i < rootItem->getNumSubItems(); ++i)
    {
        const juce::File previous (rootItem->getSubItem (i - 1)->getUniqueName());
        const juce::File next (rootItem->getSubItem (i)->getUniqueName());
        EXPECT_LE (FileTreeComponent::compareItems (previous, previous.isDirectory(), next, next.isDirectory(),
                                                    FileTreeComponent::getSystemItemOrder()),
                   0)
            << previous.getFileName() << " / " << next.getFileName();
    }

    // The tree follows its list to another root.
    list.setDirectory (folder ("Bass"), true, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getRootItem() != nullptr && namesOfSubItems (*tree.getRootItem()) == juce::StringArray ("Sub", "a.mkpreset"); },
                                    scanTimeoutMs))
        << namesOfSubItems (*tree.getRootItem()).joinIntoString (", ");
}

TEST (FileTreeScanning, IconsAskedForWhileTheScanThreadFinishesAnItemAreAllLoaded)
{
    // Every folder holds a sub-folder, so each item's last time slice also posts its answer to
    // the message thread: the moment when the scan thread lets go of an item lasts a little
    // longer. The tree is painted after every message, so the first icons are asked for while
    // the scan thread is busy answering the new items.
    constexpr auto numFolders = 150;
    constexpr auto numRounds = 200;
    constexpr auto rowHeight = 2;

    TemporaryFolder root;

    for (int i = 0; i < numFolders; ++i)
        ASSERT_TRUE (root.getChildFile ("f" + juce::String (i) + "/sub").createDirectory());

    sharedKit::DirectoryScanThread thread;
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (root.get(), true, false);
    FileTreeComponent tree (list);
    tree.setItemHeight (rowHeight);
    tree.setSize (100, numFolders * rowHeight);

    for (int round = 0; round < numRounds; ++round)
    {
        tree.refresh();

        // The root list reports its last entries after it has stopped loading.
        const auto answered = [&] { return tree.getRootItem()->getNumSubItems() == numFolders && ! tree.isScanning(); };
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scanTimeoutMs);

        while (! answered() && juce::Time::getMillisecondCounter() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            renderComponent (tree);
        }

        ASSERT_TRUE (answered()) << "round " << round << " of " << numRounds << ": "
                                 << tree.getRootItem()->getNumSubItems() << " items";
    }
}

} // namespace mk::test

namespace mk::test
{

namespace
{
/** The simplest concrete table: the entry's name and whether it is a folder. */
struct NameTable : public FileTableComponent
{
    static constexpr int nameColumn = 1;
    static constexpr int kindColumn = 2;

    explicit NameTable (const juce::File& folder)
        : FileTableComponent (folder, juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles)
    {
    }

    std::unique_ptr<juce::TableHeaderComponent> createHeader() override
    {
        auto header = std::make_unique<juce::TableHeaderComponent>();
        header->addColumn ("Name", nameColumn, 150);
        header->addColumn ("Kind", kindColumn, 100);
        return header;
    }

    juce::String getCellText (const juce::String& filePath, const juce::DirectoryContentsList::FileInfo& info, int columnId) override
    {
        return columnId == nameColumn ? juce::File (filePath).getFileName() : juce::String (info.isDirectory ? "folder" : "file");
    }
};

/** Holds the scan thread inside one time slice until released. */
struct ScanBlocker : public juce::TimeSliceClient
{
    int useTimeSlice() override
    {
        entered.signal();
        release.wait();
        return -1;
    }

    juce::WaitableEvent entered, release;
};

/** A folder of two presets, a sub-folder and a hidden preset, shown in a table. */
struct FileTableTest : public ::testing::Test
{
    FileTableTest()
    {
        table.onFileChosen = [this] (const juce::File& file) { chosen.add (file); };
        table.setSize (300, 300);
    }

    /** The scan has ended and the table shows its three rows. The list counts what the scan thread
        found at once, but the table takes it in only with the list's change message, which may
        still be on its way: rows shown before it are those of an earlier message.
    */
    bool waitUntilListed()
    {
        return pumpMessagesUntil ([this]
                                  {
                                      return ! table.directoryContentsList.isStillLoading() && table.getNumRows() == 3
                                             && cell (2, NameTable::kindColumn) != nullptr;
                                  },
                                  scanTimeoutMs);
    }

    TableLabel* cell (int row, int columnId)
    {
        return dynamic_cast<TableLabel*> (table.getTable().getCellComponent (columnId, row));
    }

    static juce::File populate (const TemporaryFolder& folder)
    {
        folder.getChildFile ("b.mkpreset").create();
        folder.getChildFile ("a.mkpreset").create();
        folder.getChildFile ("Sub").createDirectory();
        folder.getChildFile (".hidden.mkpreset").create();
        return folder.get();
    }

    TemporaryFolder root;
    NameTable table { populate (root) };
    juce::Array<juce::File> chosen;
};
} // namespace

TEST_F (FileTableTest, ListsTheFolderWithOneLabelPerCell)
{
    ASSERT_TRUE (waitUntilListed());

    // JUCE's list order on this system; hidden entries left out.
    const char* expected[][2] = { { "a.mkpreset", "file" }, { "b.mkpreset", "file" }, { "Sub", "folder" } };

    for (int row = 0; row < 3; ++row)
    {
        for (const auto columnId : { NameTable::nameColumn, NameTable::kindColumn })
        {
            auto* label = cell (row, columnId);
            ASSERT_NE (label, nullptr) << row << " " << columnId;
            EXPECT_EQ (label->getText(), juce::String (expected[row][columnId - 1]));
            EXPECT_EQ (label->rowNumber, row);
            EXPECT_EQ (label->columnId, columnId);
        }
    }

    // The header takes a tenth of the height, truncated.
    EXPECT_EQ (table.getTable().getHeader().getHeight(), 30);
    EXPECT_EQ (table.getTable().getHeader().getNumColumns (true), 2);
    table.setSize (300, 25);
    EXPECT_EQ (table.getTable().getHeader().getHeight(), 2);

    // A cell's font follows its height.
    TableLabel label;
    label.setSize (100, 20);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
}

TEST_F (FileTableTest, ClicksReportTheFileOfTheRow)
{
    ASSERT_TRUE (waitUntilListed());
    const auto a = root.getChildFile ("a.mkpreset");
    const auto b = root.getChildFile ("b.mkpreset");
    const auto sub = root.getChildFile ("Sub");
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // A click on a row that is not selected reports it twice: through the selection, and as a
    // click. A click on the selected row reports it once.
    table.mouseDown (makeMouseEvent (*cell (1, NameTable::nameColumn), left));
    EXPECT_EQ (chosen, (juce::Array<juce::File> { b, b }));
    EXPECT_EQ (table.getTable().getSelectedRow(), 1);

    chosen.clear();
    table.mouseDown (makeMouseEvent (*cell (1, NameTable::kindColumn), left));
    EXPECT_EQ (chosen, juce::Array<juce::File> { b });
    EXPECT_EQ (table.getTable().getSelectedRow(), 1);

    // A right click selects nothing and offers only to show the file.
    chosen.clear();
    table.mouseDown (makeMouseEvent (*cell (0, NameTable::nameColumn), right));
    EXPECT_TRUE (chosen.isEmpty());
    EXPECT_EQ (table.getTable().getSelectedRow(), 1);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }, 3000));

    juce::StringArray menuTexts;

    for (juce::PopupMenu::MenuItemIterator it (table.getRowMenu()); it.next();)
        menuTexts.add (it.getItem().text);

    EXPECT_EQ (menuTexts, juce::StringArray ("Reveal in the explorer"));

    // A double click is a click.
    table.mouseDoubleClick (makeMouseEvent (*cell (2, NameTable::nameColumn), left, 2));
    EXPECT_EQ (chosen, (juce::Array<juce::File> { sub, sub }));
    EXPECT_EQ (table.getSelectedFile (0), sub);
    EXPECT_EQ (table.getNumSelectedFiles(), 1);

    // The model's own notifications report the row too; no row gives no file.
    chosen.clear();
    table.returnKeyPressed (0);
    table.cellDoubleClicked (0, NameTable::nameColumn, makeMouseEvent (table, left));
    table.deselectAllFiles();
    EXPECT_EQ (chosen, (juce::Array<juce::File> { a, a, juce::File() }));
    EXPECT_EQ (table.getNumSelectedFiles(), 0);

    // Events from anything but a cell are not the table's concern.
    chosen.clear();
    table.mouseDown (makeMouseEvent (table, left));
    EXPECT_TRUE (chosen.isEmpty());
}

TEST_F (FileTableTest, SetSelectedFileWaitsForTheScanAndMatchesExactPaths)
{
    ASSERT_TRUE (waitUntilListed());
    const auto b = root.getChildFile ("b.mkpreset");

    ScanBlocker blocker;
    auto& thread = table.directoryContentsList.getTimeSliceThread();
    thread.addTimeSliceClient (&blocker);
    ASSERT_TRUE (blocker.entered.wait (scanTimeoutMs));

    table.directoryContentsList.refresh();
    ASSERT_TRUE (table.directoryContentsList.isStillLoading());
    table.setSelectedFile (b);
    EXPECT_EQ (table.getNumSelectedFiles(), 0);

    blocker.release.signal();
    ASSERT_TRUE (waitUntilListed());
    EXPECT_EQ (table.getNumSelectedFiles(), 0);

    for (const auto& notListed : { root.getChildFile ("B.mkpreset"), root.getChildFile ("c.mkpreset"), root.getChildFile (".hidden.mkpreset") })
    {
        table.setSelectedFile (notListed);
        EXPECT_EQ (table.getNumSelectedFiles(), 0) << notListed.getFullPathName();
    }

    chosen.clear();
    table.setSelectedFile (b);
    EXPECT_EQ (table.getTable().getSelectedRow(), 1);
    EXPECT_EQ (table.getSelectedFile (0), b);
    EXPECT_EQ (chosen, juce::Array<juce::File> { b });
}

TEST_F (FileTableTest, SelectedRowIsALighterRoundedBar)
{
    const juce::Colour background (0xFF202020);
    table.setColour (juce::ListBox::backgroundColourId, background);

    const auto paintRow = [this] (bool selected)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        table.paintRowBackground (g, 0, 100, 20, selected);
        return image;
    };

    const auto plain = paintRow (false);
    EXPECT_EQ (plain.getPixelAt (50, 10), background);
    EXPECT_EQ (plain.getPixelAt (0, 0), background);

    // Each channel: 255 - (255 - 32) x 0.9090909 = 52.27, truncated.
    const auto selected = paintRow (true);
    EXPECT_EQ (selected.getPixelAt (50, 10), juce::Colour (0xFF343434));
    EXPECT_EQ (selected.getPixelAt (0, 0), background); // a corner of radius 5 leaves it out

    struct OwnRows : public juce::LookAndFeel_V4,
                     public FileTableComponent::LookAndFeelMethods
    {
        void drawFileTableRowBackground (FileTableComponent&, juce::Graphics&, int row, int width, int height, bool isSelected) override
        {
            calls.add (juce::String (row) + " " + juce::String (width) + "x" + juce::String (height) + (isSelected ? " selected" : ""));
        }

        juce::StringArray calls;
    } ownRows;

    table.setLookAndFeel (&ownRows);
    const auto drawnByLookAndFeel = paintRow (true);
    EXPECT_EQ (ownRows.calls, juce::StringArray ("0 100x20 selected"));
    EXPECT_EQ (drawnByLookAndFeel.getPixelAt (50, 10), juce::Colours::transparentBlack);
    table.setLookAndFeel (nullptr);
}

} // namespace mk::test

namespace mk::test
{

TEST_F (PresetTreeTest, ScreenshotOfAFolderTreeBesideAFileTable)
{
    ScopedFrameworkLookAndFeel lookAndFeel;

    struct Browser : public juce::Component
    {
        explicit Browser (const juce::File& rootFolder)
            : folders (rootFolder, "*.mkpreset"),
              files (rootFolder)
        {
            addAndMakeVisible (folders);
            addAndMakeVisible (files);
            setSize (560, 260);
        }

        // As an editor would: the tree itself is transparent.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        }

        void resized() override
        {
            folders.setBounds (0, 0, 220, getHeight());
            files.setBounds (220, 0, getWidth() - 220, getHeight());
        }

        FolderTreeComponent folders;
        NameTable files;
    } browser (root.get());

    browser.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    browser.setTopLeftPosition (120, 120);
    browser.setVisible (true);

    auto& tree = browser.folders.getFileTree();
    tree.setSelectedFile (folder ("Bass/Sub"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getSelectedFile (0) == folder ("Bass/Sub"); }, scanTimeoutMs));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.files.getNumRows() == 6; }, scanTimeoutMs));
    browser.files.setSelectedFile (folder ("file.mkpreset"));
    ASSERT_TRUE (waitForScans (tree));
    pumpMessages (200);

    const auto snapshot = browser.createComponentSnapshot (browser.getLocalBounds());
    ASSERT_TRUE (saveScreenshot (snapshot, "preset-browser.png"));

    // The selected folder's row is highlighted across the tree's width.
    const auto* selected = tree.getSelectedItem (0);
    ASSERT_NE (selected, nullptr);
    const auto row = selected->getItemPosition (true).translated (browser.folders.getX() + tree.getX(), tree.getY());
    const auto highlight = tree.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);
    EXPECT_EQ (snapshot.getPixelAt (row.getRight() - 8, row.getCentreY()), highlight);
}

} // namespace mk::test
