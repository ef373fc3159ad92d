/*
 * Builds a folder browser from a filter, a directory list and a FileTreeComponent, all scanning on
 * one shared thread, and turns the tree's selection into folderSelected calls. The constructor
 * points the list at the root with folders included and files left out, skipping hidden items. The
 * component listens to the tree from construction and unregisters on destruction. Selecting a
 * folder that still exists opens it, records its path and then notifies the listeners.
 */
#include "FolderTreeComponent.h"

#include "DirectoryScanThread.h"

namespace mk::sharedKit
{

FolderTreeComponent::FolderFilter::FolderFilter (const juce::String& fileWildcard)
    : juce::FileFilter (fileWildcard),
      wildcard (fileWildcard)
{
}

bool FolderTreeComponent::FolderFilter::isFileSuitable (const juce::File& file) const
{
    // The name is matched ignoring case, so with the default "*" every file name matches.
    return file.getFileName().matchesWildcard (wildcard, true);
}

bool FolderTreeComponent::FolderFilter::isDirectorySuitable (const juce::File& folder) const
{
    return ! folder.isHidden();
}

//==============================================================================
FolderTreeComponent::FolderTreeComponent (const juce::File& rootFolder, const juce::String& fileWildcard)
    : scanThread (std::make_unique<DirectoryScanThread>()),
      filter (fileWildcard),
      directoryList (&filter, *scanThread),
      fileTree (directoryList)
{
    directoryList.setIgnoresHiddenFiles (true);
    directoryList.setDirectory (rootFolder, true, false);

    fileTree.addListener (this);
    addAndMakeVisible (fileTree);
}

FolderTreeComponent::~FolderTreeComponent()
{
    fileTree.removeListener (this);
}

void FolderTreeComponent::paint (juce::Graphics&)
{
}

void FolderTreeComponent::paintOverChildren (juce::Graphics&)
{
}

void FolderTreeComponent::resized()
{
    // One pixel stays free on each side; jmax keeps the tree's size at zero when this component is
    // narrower or shorter than 2 pixels.
    fileTree.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void FolderTreeComponent::selectionChanged()
{
    const auto folder = fileTree.getSelectedFile (0);

    // Also a folder deleted since the tree showed it.
    if (! folder.exists())
        return;

    // Opening the selected item lets the tree scan it and show its sub-folders.
    if (auto* item = fileTree.getSelectedItem (0))
        item->setOpen (true);

    currentFolder = folder.getFullPathName();
    listeners.call ([this, &folder] (Listener& l) { l.folderSelected (*this, folder); });
}

} // namespace mk::sharedKit
