#include "PresetsManager.h"

#include "PluginProcessor.h"

namespace mk::sharedKit
{

PresetsManager::PresetsManager (PluginProcessor& ownerProcessor, const PresetLocations& presetLocations)
    : processor (ownerProcessor),
      locations (presetLocations)
{
    for (const auto& folder : { locations.factoryFolder, locations.userFolder, locations.designerFolder })
        if (folder != juce::File())
            folder.createDirectory();
}

PresetsManager::~PresetsManager()
{
    cancelPendingUpdate();
}

void PresetsManager::setDirty (bool shouldBeDirty)
{
    if (dirty.exchange (shouldBeDirty) == shouldBeDirty)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        notifyDirtyListeners();
    else
        triggerAsyncUpdate();
}

void PresetsManager::handleAsyncUpdate()
{
    notifyDirtyListeners();
}

void PresetsManager::notifyDirtyListeners()
{
    const auto isNowDirty = dirty.load();

    if (isNowDirty == lastNotifiedDirty)
        return;

    lastNotifiedDirty = isNowDirty;
    listeners.call ([isNowDirty] (Listener& l) { l.presetDirtyStateChanged (isNowDirty); });
}

} // namespace mk::sharedKit
