#pragma once

#include <juce_core/juce_core.h>

namespace mk::sharedKit
{

/** Whether a folder holds anything of the kind asked for (whatToLookFor is a combination of
    juce::File::TypesOfFileToFind). A wildcard other than "*" with files asked for matches by file
    extension and follows links at every level; otherwise the wildcard is matched as JUCE's
    directory iterator matches it. Each folder is visited once however many links lead to it, so
    a link that points back up the tree ends the search instead of looping.
*/
bool findFirstMatchingFile (const juce::File& folder, int whatToLookFor, bool recursive, const juce::String& wildcard);

/** The target of a link (a shortcut on other systems), else the file itself. */
juce::File resolveShortcut (const juce::File& file);

} // namespace mk::sharedKit
