#pragma once

#include "FileTreeComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mk::sharedKit
{

/** The folders below a root folder as a tree, scanned off the message thread. Selecting a folder
    opens it and tells the listeners.
*/
class FolderTreeComponent : public juce::Component,
                            public juce::FileBrowserListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void folderSelected (FolderTreeComponent& folderTree, const juce::File& folder) = 0;
    };

    /** fileWildcard: the files that would count, should the tree also be asked to list files. */
    explicit FolderTreeComponent (const juce::File& rootFolder, const juce::String& fileWildcard = "*");
    ~FolderTreeComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The full path of the folder selected last; empty before the first selection. */
    const juce::String& getCurrentFolder() const noexcept { return currentFolder; }

    FileTreeComponent& getFileTree() noexcept { return fileTree; }
    juce::DirectoryContentsList& getDirectoryList() noexcept { return directoryList; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void selectionChanged() override;

    // Clicks and root changes need no answer of their own: the selection tells all.
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

private:
    /** Hidden folders stay out of the tree; files count when their name matches the wildcard. */
    class FolderFilter : public juce::FileFilter
    {
    public:
        explicit FolderFilter (const juce::String& fileWildcard);

        bool isFileSuitable (const juce::File& file) const override;
        bool isDirectorySuitable (const juce::File& folder) const override;

    private:
        juce::String wildcard;
    };

    // Declared first: every directory list of the tree scans on it, so it must outlive them.
    std::unique_ptr<juce::TimeSliceThread> scanThread;
    juce::ListenerList<Listener> listeners;
    FolderFilter filter;
    juce::DirectoryContentsList directoryList;
    juce::String currentFolder;
    FileTreeComponent fileTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeComponent)
};

} // namespace mk::sharedKit
