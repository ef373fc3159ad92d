include (GoogleTest)

find_package (GTest REQUIRED)

# A target that compiles against the plug-in's shared code without compiling JUCE again: JUCE's
# modules are private to the shared-code library, so take its include paths and definitions.
function (pavo_use_shared_code target)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Pavo,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Pavo,COMPILE_DEFINITIONS>)
    target_link_libraries (${target} PRIVATE Pavo)
endfunction()

# One test executable per area. The first of LABELS names the area, which ctest reports for every
# test it holds; a sanitizer build (PAVO_SANITIZE=address or thread) builds and runs only the
# executables labelled with the name of its sanitizer. Tests of executables that name the same
# RESOURCE_LOCK never run at the same time (for example tests that move the display's one
# pointer). Tests of a RUN_SERIAL executable, and those of its tests that the GoogleTest filter
# SERIAL_TESTS names, run while no other test runs: a pop-up menu closes itself as soon as another
# test's new window takes the display's focus.
function (pavo_add_test_executable name)
    cmake_parse_arguments (ARG "RUN_SERIAL" "RESOURCE_LOCK;SERIAL_TESTS" "SOURCES;LABELS;DEPENDS;DEFINITIONS" ${ARGN})

    if (PAVO_SANITIZE AND NOT PAVO_SANITIZE IN_LIST ARG_LABELS)
        return()
    endif()

    add_executable (${name})
    pavo_add_sources (${name} ${ARG_SOURCES})
    pavo_use_shared_code (${name})
    target_link_libraries (${name} PRIVATE PavoTestSupport GTest::gtest GTest::gmock)

    if (ARG_DEPENDS)
        add_dependencies (${name} ${ARG_DEPENDS})
    endif()

    if (ARG_DEFINITIONS)
        target_compile_definitions (${name} PRIVATE ${ARG_DEFINITIONS})
    endif()

    set (lock)

    if (ARG_RESOURCE_LOCK)
        set (lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()

    if (ARG_RUN_SERIAL)
        list (APPEND lock RUN_SERIAL TRUE)
    endif()

    # The discovered tests' properties travel as one flat list of names and values, where a list
    # value would come apart: ctest gets the area label alone.
    list (GET ARG_LABELS 0 area)
    set (discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    set (properties LABELS ${area} TIMEOUT 600 ${lock})
    set (filter)

    if (ARG_SERIAL_TESTS)
        gtest_discover_tests (${name} ${discovery} TEST_FILTER "${ARG_SERIAL_TESTS}" PROPERTIES ${properties} RUN_SERIAL TRUE)
        set (filter TEST_FILTER "-${ARG_SERIAL_TESTS}")
    endif()

    gtest_discover_tests (${name} ${discovery} ${filter} PROPERTIES ${properties})
endfunction()
