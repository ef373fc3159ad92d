/*
 * Finds the user and shared data folders from the XDG environment variables, resolves paths and
 * links through realpath, and reads the interface language from the locale variables.
 */
#include "Platform.h"

#include <climits>
#include <cstdlib>

namespace mk::sharedKit::platform
{

namespace
{
juce::String getEnvironment (const char* name)
{
    if (const auto* value = std::getenv (name))
        return juce::String::fromUTF8 (value);

    return {};
}
} // namespace

juce::File getUserApplicationDataFolder()
{
    const auto configHome = getEnvironment ("XDG_CONFIG_HOME");

    // An unset or relative value is ignored in favour of ~/.config.
    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File getCommonApplicationDataFolder()
{
    // The first absolute entry of the colon-separated list is used; with none, /usr/local/share.
    for (const auto& entry : juce::StringArray::fromTokens (getEnvironment ("XDG_DATA_DIRS"), ":", {}))
        if (juce::File::isAbsolutePath (entry))
            return juce::File (entry);

    return juce::File ("/usr/local/share");
}

namespace
{
juce::String getRealPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved);

    return {};
}
} // namespace

juce::File getCanonicalFile (const juce::File& file)
{
    if (file == juce::File())
        return {};

    juce::StringArray missingLevels;

    // Climbs until realpath succeeds, then appends the missing names again in order: for
    // /a/link/new/f where only /a/link exists, the real path of /a/link gets "new" and then "f".
    for (auto level = file;; level = level.getParentDirectory())
    {
        if (const auto real = getRealPath (level); real.isNotEmpty())
        {
            auto result = juce::File (real);

            for (int i = missingLevels.size(); --i >= 0;)
                result = result.getChildFile (missingLevels[i]);

            return result;
        }

        // If not even the root resolves, the path is returned unchanged.
        if (level.isRoot())
            return file;

        missingLevels.add (level.getFileName());
    }
}

juce::File resolveLink (const juce::File& file)
{
    if (! file.isSymbolicLink())
        return file;

    if (const auto real = getRealPath (file); real.isNotEmpty())
        return juce::File (real);

    // A dangling link: its target does not exist, but that is still where it points.
    return file.getLinkedTarget();
}

juce::String localeNameToLanguageCode (const juce::String& localeName)
{
    // "fr_CA.UTF-8@euro" becomes "fr_CA" and then "fr-CA".
    const auto name = localeName.upToFirstOccurrenceOf (".", false, false)
                                .upToFirstOccurrenceOf ("@", false, false)
                                .trim();

    // "C" and "POSIX" name no language, so they give an empty code.
    if (name == "C" || name == "POSIX")
        return {};

    return name.replaceCharacter ('_', '-');
}

juce::String getSystemLanguageCode()
{
    // Checked in order of precedence; the first non-empty variable decides, even when it holds
    // "C".
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = getEnvironment (variable);

        if (value.isNotEmpty())
            return localeNameToLanguageCode (value);
    }

    return {};
}

} // namespace mk::sharedKit::platform
