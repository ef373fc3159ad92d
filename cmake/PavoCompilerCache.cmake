# ccache, when the machine has it. juce_core expands __DATE__ and __TIME__, so cached objects are
# only reused with time_macros sloppiness; the base directory keeps hits across build folders.
find_program (PAVO_CCACHE ccache)

if (PAVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set (CMAKE_C_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${PAVO_CCACHE})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
