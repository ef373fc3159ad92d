#include "PluginGlobalSettings.h"

#include "Platform.h"

#include <atomic>
#include <thread>

namespace mk::sharedKit
{

namespace
{
constexpr auto settingsKey = "settings";

struct Holder
{
    juce::SpinLock lock;
    std::weak_ptr<PluginGlobalSettings::InnerData> current;

    // Counts the stores that exist or are still writing their file. A new store must not read the
    // file while the previous one is between "last handle gone" and "file written", or that
    // write would be lost.
    std::atomic<int> liveStores { 0 };
};

Holder& getHolder()
{
    static Holder holder;
    return holder;
}
} // namespace

PluginGlobalSettings::InnerData::InnerData()
    : file (getSettingsFile(), getFileOptions())
{
    if (auto xml = juce::parseXML (file.getValue (settingsKey)))
        settings = juce::ValueTree::fromXml (*xml);

    if (! settings.isValid())
        settings = juce::ValueTree ("settings");
}

PluginGlobalSettings::InnerData::~InnerData()
{
    file.setValue (settingsKey, settings.isValid() ? settings.toXmlString() : juce::String());
    file.getFile().getParentDirectory().createDirectory();
    file.saveIfNeeded();
}

PluginGlobalSettings::PluginGlobalSettings()
{
    auto& holder = getHolder();
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    data = holder.current.lock();

    if (data != nullptr)
        return;

    while (holder.liveStores.load() > 0)
        std::this_thread::yield();

    holder.liveStores.fetch_add (1);

    data = std::shared_ptr<InnerData> (new InnerData(), [] (InnerData* d)
    {
        delete d;
        getHolder().liveStores.fetch_sub (1);
    });

    holder.current = data;
}

juce::PropertiesFile::Options PluginGlobalSettings::getFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Pavo";
    options.folderName = "Morvek" + juce::String (juce::File::getSeparatorString()) + "Pavo";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File PluginGlobalSettings::getSettingsFile()
{
    // JUCE's own Linux location for these options would be ~/Morvek/Pavo; place it where the
    // desktop keeps per-user configuration instead.
    return platform::getUserApplicationDataFolder()
        .getChildFile ("Morvek")
        .getChildFile ("Pavo")
        .getChildFile ("Pavo.settings");
}

} // namespace mk::sharedKit
