/*
 * Starts a named low-priority time-slice thread as soon as it is constructed.
 */
#include "DirectoryScanThread.h"

namespace mk::sharedKit
{

DirectoryScanThread::DirectoryScanThread()
    : juce::TimeSliceThread ("Directory Scanner")
{
    startThread (juce::Thread::Priority::low);
}

} // namespace mk::sharedKit
