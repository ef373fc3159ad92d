#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace mk::sharedKit
{

class TableLabel;

/** The entries of a folder as a table, one label per cell, scanned on a thread of its own. A
    click, a double click, a selection change or Return reports the row's file through
    onFileChosen; a right click offers to show the file in the system's file browser. A concrete
    table gives the columns (createHeader) and the cells' texts (getCellText).
*/
class FileTableComponent : public juce::Component,
                           public juce::TableListBoxModel,
                           public juce::DirectoryContentsDisplayComponent,
                           public juce::ChangeListener
{
public:
    /** A look-and-feel that implements this draws the rows' backgrounds itself. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void drawFileTableRowBackground (FileTableComponent& table,
                                                 juce::Graphics& g,
                                                 int rowNumber,
                                                 int width,
                                                 int height,
                                                 bool rowIsSelected) = 0;
    };

    /** fileTypeFlags: which entries to list, as juce::File::TypesOfFileToFind (files, folders,
        or both, and whether hidden ones are left out).
    */
    FileTableComponent (const juce::File& folder, int fileTypeFlags);
    ~FileTableComponent() override;

    /** The table's columns; a fresh header is installed on every resize. */
    virtual std::unique_ptr<juce::TableHeaderComponent> createHeader() = 0;

    /** The text of one cell. */
    virtual juce::String getCellText (const juce::String& filePath,
                                      const juce::DirectoryContentsList::FileInfo& fileInfo,
                                      int columnId) = 0;

    /** The file the user picked; an empty file for a row outside the list. */
    std::function<void (const juce::File&)> onFileChosen;

    juce::TableListBox& getTable() noexcept { return table; }

    /** The menu of the last right click. */
    const juce::PopupMenu& getRowMenu() const noexcept { return rowMenu; }

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& e) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    //==============================================================================
    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;

    /** Selects the row of exactly that path; nothing while the folder is still being scanned or
        when the file is not listed.
    */
    void setSelectedFile (const juce::File& file) override;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void colourChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    struct ScannedFolder;

    explicit FileTableComponent (std::unique_ptr<ScannedFolder> folderToShow);

    void fileChosen (int rowNumber);
    void chooseRowOfLabel (TableLabel& label, const juce::MouseEvent& e);
    void showRowMenu (int rowNumber);

    // Declared first: the directory list, and the thread it scans on, outlive the table.
    std::unique_ptr<ScannedFolder> scannedFolder;
    juce::TableListBox table;
    juce::PopupMenu rowMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTableComponent)
};

} // namespace mk::sharedKit
