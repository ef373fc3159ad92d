#pragma once

#include <juce_core/juce_core.h>

namespace mk::sharedKit
{

/** The thread a file browser's directory lists scan on, running from construction. Scans wait
    for the disk, so it runs below the audio and analysis threads, and the message thread never
    waits for a folder.
*/
class DirectoryScanThread : public juce::TimeSliceThread
{
public:
    DirectoryScanThread();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryScanThread)
};

} // namespace mk::sharedKit
