# PAVO_SANITIZE=address (with undefined behaviour) or thread builds everything, JUCE included,
# with that sanitizer so that its reports cover the whole process.
set (PAVO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if (PAVO_SANITIZE STREQUAL "address")
    # Thread-locals in static TLS: GCC 12's LeakSanitizer guesses the bounds of a thread-local
    # block that glibc 2.36 allocated at dlopen time (the hosted plug-in's) from a header that is
    # not there, and its exit-time scan then crashes whenever the block lands at 16 mod 4096.
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -ftls-model=initial-exec)
    # Every undefined-behaviour check keeps a static record the loader relocates; packed, those
    # relocations take a third less disk per test executable (glibc 2.36 reads them).
    add_link_options (-fsanitize=address,undefined -Wl,-z,pack-relative-relocs)
elseif (PAVO_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT PAVO_SANITIZE STREQUAL "")
    message (FATAL_ERROR "PAVO_SANITIZE must be empty, address or thread")
endif()
