# PAVO_COMPACT_DEBUG_INFO keeps only line tables, compressed. Sanitizer reports and backtraces
# still name file and line, and the three test builds need a fraction of the disk (and of the
# compiler cache) that full debug information takes: every test executable links all of JUCE.
option (PAVO_COMPACT_DEBUG_INFO "Compressed line-table debug information only" OFF)

if (PAVO_COMPACT_DEBUG_INFO)
    # JUCE's recommended flags add "-g" for Debug after the build type's own flags; ours must come
    # after that, and the last -g level given is the one that holds.
    target_compile_options (juce_recommended_config_flags INTERFACE -g1 -gz)
    add_compile_options (-g1 -gz)
    add_link_options (-gz)
endif()
