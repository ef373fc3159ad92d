#pragma once

#include <juce_core/juce_core.h>

/** The few places where this framework needs something the operating system answers differently
    from JUCE's own portable calls. Everything else calls these and never tests the platform.
*/
namespace mk::sharedKit::platform
{

/** The user's own application-data folder: $XDG_CONFIG_HOME when it holds an absolute path,
    else ~/.config. JUCE 7 ignores the environment variable, so the settings file and the user's
    presets would not follow it.
*/
juce::File getUserApplicationDataFolder();

/** The folder shared by every user for product data: the first absolute entry of $XDG_DATA_DIRS,
    else /usr/local/share.
*/
juce::File getCommonApplicationDataFolder();

/** The file with every symbolic link on its path resolved, as the system will reach it. Levels
    that do not exist yet are appended unchanged to the resolved part that does.
*/
juce::File getCanonicalFile (const juce::File& file);

/** Where a link points (what a shortcut is on other systems): the final target of a symbolic
    link, else the file itself.
*/
juce::File resolveLink (const juce::File& file);

/** The user's interface language as "language-REGION" ("fr-CA"), from LC_ALL, then LC_MESSAGES,
    then LANG, as the C library would choose it. Empty when none is set or the locale is "C" or
    "POSIX". (JUCE's own call returns language names on Linux, not codes.)
*/
juce::String getSystemLanguageCode();

/** Turns a locale name such as "fr_CA.UTF-8@euro" into "fr-CA"; "C" and "POSIX" give "". */
juce::String localeNameToLanguageCode (const juce::String& localeName);

} // namespace mk::sharedKit::platform
