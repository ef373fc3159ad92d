/*
 * Shows a folder's entries in a TableListBox whose cells are TableLabels. The folder is scanned by
 * a DirectoryContentsList on its own DirectoryScanThread, held in ScannedFolder, and every change
 * the list broadcasts makes the table reload its rows. The labels cover the cells, so this
 * component listens to their mouse events itself: a left or double click selects and reports the
 * row, and a right click opens a menu that can reveal the file. Clicks, selection changes and
 * Return all end in fileChosen, which passes the row's file to onFileChosen.
 */
#include "FileTableComponent.h"

#include "DirectoryScanThread.h"
#include "TableLabel.h"

namespace mk::sharedKit
{

namespace
{
// A table 300 pixels high gets a 30-pixel header.
constexpr float headerHeightPerTableHeight = 0.1f;
// A row height of 24 gives menu items 18 pixels high.
constexpr double menuItemHeightPerRowHeight = 0.75;
constexpr float selectedRowBrightening = 0.1f; // each channel: 255 - (255 - c) / 1.1
// A row 20 pixels high gets corners of radius 5.
constexpr float rowCornerSizePerRowHeight = 0.25f;
// Must not be 0: showMenuAsync reports 0 when the menu is dismissed without a choice.
constexpr int revealItemId = 1;

} // namespace

//==============================================================================
struct FileTableComponent::ScannedFolder
{
    ScannedFolder (const juce::File& folder, int fileTypeFlags)
    {
        // Set before setDirectory, so the scan it starts already applies the hidden-files rule.
        list.setIgnoresHiddenFiles ((fileTypeFlags & juce::File::ignoreHiddenFiles) != 0);
        list.setDirectory (folder,
                           (fileTypeFlags & juce::File::findDirectories) != 0,
                           (fileTypeFlags & juce::File::findFiles) != 0);
    }

    // Declared before list, so the thread exists when the list is given it and is destroyed after
    // the list.
    DirectoryScanThread thread;
    juce::DirectoryContentsList list { nullptr, thread };
};

//==============================================================================
FileTableComponent::FileTableComponent (const juce::File& folder, int fileTypeFlags)
    : FileTableComponent (std::make_unique<ScannedFolder> (folder, fileTypeFlags))
{
}

// The base class is built before scannedFolder, so it takes the list from folderToShow while that
// pointer still owns it.
FileTableComponent::FileTableComponent (std::unique_ptr<ScannedFolder> folderToShow)
    : juce::DirectoryContentsDisplayComponent (folderToShow->list),
      scannedFolder (std::move (folderToShow))
{
    // The columns come from the concrete table, which does not exist yet: its header is
    // installed with the first layout.
    table.setModel (this);
    // Each broadcast from the scan reaches changeListenerCallback, which reloads the table.
    directoryContentsList.addChangeListener (this);
    addAndMakeVisible (table);
}

FileTableComponent::~FileTableComponent()
{
    // Both links are cut in the destructor body, before the members go, so neither the list nor
    // the table calls back into a half-destroyed object.
    directoryContentsList.removeChangeListener (this);
    table.setModel (nullptr);
}

//==============================================================================
int FileTableComponent::getNumRows()
{
    // The count grows while the scan is still running.
    return directoryContentsList.getNumFiles();
}

void FileTableComponent::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->drawFileTableRowBackground (*this, g, rowNumber, width, height, rowIsSelected);
        return;
    }

    const auto background = findColour (juce::ListBox::backgroundColourId);
    g.fillAll (background);

    if (rowIsSelected)
    {
        g.setColour (background.brighter (selectedRowBrightening));
        // The selected row is drawn over the plain fill as a brighter rounded rectangle.
        g.fillRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), rowCornerSizePerRowHeight * (float) height);
    }
}

// Left empty because each cell's TableLabel draws its own text.
void FileTableComponent::paintCell (juce::Graphics&, int, int, int, int, bool)
{
}

juce::Component* FileTableComponent::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                              juce::Component* existingComponentToUpdate)
{
    // A cell's existing TableLabel is reused. Anything else is deleted and replaced. The mouse
    // listener is added only at creation, so each label reports to this component exactly once.
    auto* label = dynamic_cast<TableLabel*> (existingComponentToUpdate);

    if (label == nullptr)
    {
        delete existingComponentToUpdate;
        label = new TableLabel();
        label->addMouseListener (this, false);
    }

    label->rowNumber = rowNumber;
    label->columnId = columnId;

    juce::DirectoryContentsList::FileInfo info;
    juce::String text;

    // A row the list no longer has, for example after a rescan, gets empty text.
    if (directoryContentsList.getFileInfo (rowNumber, info))
        text = getCellText (directoryContentsList.getDirectory().getChildFile (info.filename).getFullPathName(), info, columnId);

    label->setText (text, juce::dontSendNotification);
    return label;
}

void FileTableComponent::cellClicked (int rowNumber, int, const juce::MouseEvent&)
{
    fileChosen (rowNumber);
}

void FileTableComponent::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    fileChosen (rowNumber);
}

void FileTableComponent::selectedRowsChanged (int lastRowSelected)
{
    fileChosen (lastRowSelected);
}

void FileTableComponent::returnKeyPressed (int lastRowSelected)
{
    fileChosen (lastRowSelected);
}

void FileTableComponent::fileChosen (int rowNumber)
{
    if (onFileChosen)
        onFileChosen (directoryContentsList.getFile (rowNumber));
}

//==============================================================================
int FileTableComponent::getNumSelectedFiles() const
{
    const auto selectedRows = table.getSelectedRows();
    auto numSelected = 0;

    // Sums the selected ranges. Rows 2–4 and 7 give 3 + 1 = 4.
    for (int i = 0; i < selectedRows.getNumRanges(); ++i)
        numSelected += selectedRows.getRange (i).getLength();

    return numSelected;
}

juce::File FileTableComponent::getSelectedFile (int index) const
{
    return directoryContentsList.getFile (table.getSelectedRow (index));
}

void FileTableComponent::deselectAllFiles()
{
    table.deselectAllRows();
}

void FileTableComponent::scrollToTop()
{
    table.getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTableComponent::setSelectedFile (const juce::File& file)
{
    // Nothing here retries once the scan finishes.
    if (directoryContentsList.isStillLoading())
        return;

    const auto path = file.getFullPathName();

    for (int row = directoryContentsList.getNumFiles(); --row >= 0;)
    {
        if (directoryContentsList.getFile (row).getFullPathName() == path)
        {
            // Brings the table's row count up to the list's, so the row exists before it is
            // selected.
            table.updateContent();
            table.selectRow (row);
            return;
        }
    }
}

//==============================================================================
void FileTableComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    table.updateContent();
}

void FileTableComponent::lookAndFeelChanged()
{
    // The row menu is drawn with the same look-and-feel as the table.
    rowMenu.setLookAndFeel (&getLookAndFeel());
}

void FileTableComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ListBox::backgroundColourId));
}

void FileTableComponent::resized()
{
    table.setBounds (getLocalBounds());
    // Column heights are derived from the height, so the header is rebuilt here; the explicit
    // resized call lays the table out with the new header height.
    table.setHeader (createHeader());
    table.setHeaderHeight ((int) (headerHeightPerTableHeight * (float) getHeight()));
    table.resized();
}

void FileTableComponent::mouseEnter (const juce::MouseEvent&)
{
}

void FileTableComponent::mouseExit (const juce::MouseEvent&)
{
}

void FileTableComponent::colourChanged()
{
}

void FileTableComponent::mouseDown (const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<TableLabel*> (e.eventComponent);

    // Events arrive here from every label the table created; anything else, or a label outside a
    // table, is ignored.
    if (label == nullptr || label->findParentComponentOfClass<juce::TableListBox>() == nullptr)
        return;

    if (e.mods.isRightButtonDown())
        showRowMenu (label->rowNumber);
    else
        chooseRowOfLabel (*label, e);
}

void FileTableComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<TableLabel*> (e.eventComponent);

    if (label != nullptr && label->findParentComponentOfClass<juce::TableListBox>() != nullptr)
        chooseRowOfLabel (*label, e);
}

// The label covers its cell, so the row never sees the click: the table selects the row here.
void FileTableComponent::chooseRowOfLabel (TableLabel& label, const juce::MouseEvent& e)
{
    const auto row = label.rowNumber;

    if (row != table.getSelectedRow())
    {
        table.selectRow (row, false, true);
        // Forwards the press to the table, converted into its coordinates.
        table.mouseDown (e.getEventRelativeTo (&table));
    }

    fileChosen (row);
}

void FileTableComponent::showRowMenu (int rowNumber)
{
    // The file is read now, while the row still refers to it.
    const auto file = directoryContentsList.getFile (rowNumber);

    // The menu is rebuilt on every right click, so getRowMenu shows the last one.
    rowMenu.clear();
    rowMenu.addItem (revealItemId, TRANS ("Reveal in the explorer"));

    // A row height of 24 gives menu items 18 pixels high.
    const auto options = juce::PopupMenu::Options()
                             .withStandardItemHeight (juce::roundToInt (menuItemHeightPerRowHeight * table.getRowHeight()));

    // The file is copied: the table may be gone by the time the menu closes.
    rowMenu.showMenuAsync (options, [file] (int result)
                           {
                               // A dismissed menu reports 0, so only the reveal item acts.
                               if (result == revealItemId)
                                   file.revealToUser();
                           });
}

} // namespace mk::sharedKit
