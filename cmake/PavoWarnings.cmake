# Warnings apply to our own files only: JUCE's module sources compile inside the same target and
# are not ours to fix.
set (PAVO_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wunused -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
    -Wno-missing-field-initializers
    # g++ 12 reports false dangling pointers inside juce::ListenerList when optimising.
    -Wno-dangling-pointer
    # JUCE's headers are not ours either: reading them as system headers silences them.
    -isystem ${JUCE_MODULES_DIR})

option (PAVO_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)

if (PAVO_WARNINGS_AS_ERRORS)
    list (APPEND PAVO_WARNING_FLAGS -Werror)
endif()

# Adds sources (relative to the calling folder) to a target, with our warnings on.
function (pavo_add_sources target)
    set (files)

    foreach (file IN LISTS ARGN)
        list (APPEND files "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endforeach()

    target_sources (${target} PRIVATE ${files})
    set_source_files_properties (${files} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${PAVO_WARNING_FLAGS}")
endfunction()
