/*
 * Answers whether a folder holds anything matching a search, walking it one level at a time
 * through FolderSearch. findFirstMatchingFile builds one FolderSearch per query and calls run. run
 * resolves links and records each folder in a visited set that lives as long as that one search.
 * It then picks a strategy: an extension match when a wildcard other than "*" asks for files, a
 * test for any subfolder when only directories are asked for, or JUCE's wildcard match otherwise.
 * Every descent goes back through run, so each folder meets the visited test first.
 */
#include "PresetFileSearch.h"

#include "Platform.h"

#include <set>

namespace mk::sharedKit
{

namespace
{
class FolderSearch
{
public:
    FolderSearch (int whatToLookForToUse, bool isRecursive, const juce::String& wildcardToUse)
        : whatToLookFor (whatToLookForToUse), recursive (isRecursive), wildcard (wildcardToUse)
    {
    }

    bool run (const juce::File& folder)
    {
        const auto dir = resolveShortcut (folder);

        // A folder already in visited answers false, which ends a link loop; keying on the
        // platform::getCanonicalFile path lets two links to one folder count once.
        if (! dir.isDirectory() || ! visited.insert (platform::getCanonicalFile (dir).getFullPathName()).second)
            return false;

        // For example, "*.preset" becomes ".preset" and is matched with hasFileExtension.
        if (wildcard != "*" && (whatToLookFor & juce::File::findFiles) != 0)
            return findByExtension (dir, wildcard.removeCharacters ("*"));

        // The masked flags equal findDirectories only when directories are asked for without
        // files; any subfolder then answers true, whatever the wildcard.
        if ((whatToLookFor & juce::File::findFilesAndDirectories) == juce::File::findDirectories)
            return containsFolder (dir);

        return findWithWildcard (dir);
    }

private:
    bool findByExtension (const juce::File& dir, const juce::String& extension)
    {
        // Listing everything with "*" brings subfolders along, so one pass both tests files and
        // finds where to descend.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = resolveShortcut (entry.getFile());

            if (file.hasFileExtension (extension))
                return true;

            if (recursive && file.isDirectory() && run (file))
                return true;
        }

        return false;
    }

    static bool containsFolder (const juce::File& dir)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
            if (resolveShortcut (entry.getFile()).isDirectory())
                return true;

        return false;
    }

    // What a recursive juce::RangedDirectoryIterator would find, walked level by level so that
    // the visited folders are known.
    bool findWithWildcard (const juce::File& dir)
    {
        // The loop only tests that the iterator yields something: the first entry answers true.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, wildcard, whatToLookFor))
        {
            juce::ignoreUnused (entry);
            return true;
        }

        if (! recursive)
            return false;

        // Hidden subfolders are skipped only when the caller asked to ignore hidden files.
        const auto subFolders = juce::File::findDirectories | (whatToLookFor & juce::File::ignoreHiddenFiles);

        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", subFolders))
            if (run (entry.getFile()))
                return true;

        return false;
    }

    const int whatToLookFor;
    const bool recursive;
    const juce::String wildcard;
    std::set<juce::String> visited;
};
} // namespace

bool findFirstMatchingFile (const juce::File& folder, int whatToLookFor, bool recursive, const juce::String& wildcard)
{
    return FolderSearch (whatToLookFor, recursive, wildcard).run (folder);
}

juce::File resolveShortcut (const juce::File& file)
{
    return platform::resolveLink (file);
}

} // namespace mk::sharedKit
