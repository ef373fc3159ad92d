#include "Platform.h"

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

    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File getCommonApplicationDataFolder()
{
    for (const auto& entry : juce::StringArray::fromTokens (getEnvironment ("XDG_DATA_DIRS"), ":", {}))
        if (juce::File::isAbsolutePath (entry))
            return juce::File (entry);

    return juce::File ("/usr/local/share");
}

juce::String localeNameToLanguageCode (const juce::String& localeName)
{
    const auto name = localeName.upToFirstOccurrenceOf (".", false, false)
                                .upToFirstOccurrenceOf ("@", false, false)
                                .trim();

    if (name == "C" || name == "POSIX")
        return {};

    return name.replaceCharacter ('_', '-');
}

juce::String getSystemLanguageCode()
{
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = getEnvironment (variable);

        if (value.isNotEmpty())
            return localeNameToLanguageCode (value);
    }

    return {};
}

} // namespace mk::sharedKit::platform
