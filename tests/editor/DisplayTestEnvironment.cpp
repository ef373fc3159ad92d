// Before X11's headers, whose macros (None, Bool...) clash with names in GoogleTest's.
#include <gtest/gtest.h>

// JUCE's X11 declarations are only visible with this set before its GUI module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

// The X libraries keep some memory for the life of the process. JUCE loads them at run time and
// unloads them at exit, after which the leak checker can no longer tell whose memory it was: they
// are kept loaded so that their own allocations can be told apart from ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n"
           "leak:libXext.so\n"
           "leak:libXcursor.so\n"
           "leak:libXinerama.so\n"
           "leak:libXrender.so\n"
           "leak:libXrandr.so\n";
}

namespace mk::test
{

namespace
{
// Inside a plug-in the host decides how X errors are handled. JUCE installs a forgiving handler
// only for standalone applications; without one Xlib ends the process at the first error, such as
// JUCE asking about a window manager's frame that has just been destroyed. The tests stand in for
// a host that forgives them.
struct DisplayTestEnvironment : public ::testing::Environment
{
    DisplayTestEnvironment()
    {
        for (const auto* library : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2" })
            ::dlopen (library, RTLD_NOW | RTLD_NODELETE);
    }

    void SetUp() override
    {
        if (juce::XWindowSystem::getInstance()->isX11Available())
            juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayTestEnvironment());
} // namespace

} // namespace mk::test
