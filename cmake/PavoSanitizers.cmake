# PAVO_SANITIZE=address (with undefined behaviour) or thread builds everything, JUCE included,
# with that sanitizer so that its reports cover the whole process.
set (PAVO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if (PAVO_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (PAVO_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT PAVO_SANITIZE STREQUAL "")
    message (FATAL_ERROR "PAVO_SANITIZE must be empty, address or thread")
endif()
