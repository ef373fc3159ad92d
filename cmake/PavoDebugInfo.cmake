# PAVO_COMPACT_DEBUG_INFO keeps only line tables, compressed. Sanitizer reports and backtraces
# still name file and line, and the three test builds need a fraction of the disk (and of the
# compiler cache) that full debug information takes: every test executable links all of JUCE.
option (PAVO_COMPACT_DEBUG_INFO "Compressed line-table debug information only" OFF)

if (PAVO_COMPACT_DEBUG_INFO)
    # JUCE's recommended flags, which all our code links, add "-g" for Debug after the build
    # type's own flags, and the last -g level given is the one that holds: ours follow theirs.
    # (Given once more through add_compile_options, CMake would keep only that earlier copy.)
    target_compile_options (juce_recommended_config_flags INTERFACE -g1 -gz)
    add_link_options (-gz)
endif()
