# The sanitizer a tree is built with. "address" is AddressSanitizer with LeakSanitizer and
# UndefinedBehaviorSanitizer; where the fuzz targets are built too (clang), the layers they fuzz
# also carry libFuzzer's coverage (palvo_fuzzed), so that one compilation serves the tests and
# the fuzzers alike: only the fuzz targets link libFuzzer's main(), and the other programs take
# the runtime's empty coverage hooks. "thread" is ThreadSanitizer. Either links with lld, in a
# third of the system linker's time.
set(PALVO_SANITIZER "" CACHE STRING "address, thread, or empty for none")
set_property(CACHE PALVO_SANITIZER PROPERTY STRINGS "" address thread)

# What every test of the tree is given: the sanitizers' options, from the one file that
# scripts/fuzz.sh reads too.
set(PALVO_SANITIZER_ENVIRONMENT)
if(PALVO_SANITIZER STREQUAL "address")
  set(checks address,undefined)
  add_compile_options(-fsanitize=${checks} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${checks} -fuse-ld=lld)
elseif(PALVO_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread -fuse-ld=lld)
elseif(PALVO_SANITIZER)
  message(FATAL_ERROR "PALVO_SANITIZER is address, thread or empty, not ${PALVO_SANITIZER}")
endif()
if(PALVO_SANITIZER)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tests/sanitizers.env lines REGEX "^[A-Z]+_OPTIONS=")
  foreach(line ${lines})
    string(REPLACE "$root" "${PROJECT_SOURCE_DIR}" line "${line}")
    list(APPEND PALVO_SANITIZER_ENVIRONMENT "${line}")
  endforeach()
endif()

# Gives a target's objects libFuzzer's coverage where the fuzz targets are built: the layers that
# the fuzz targets reach, and the targets themselves. The windows and the tests go without, as
# the hooks on every comparison and branch would slow every test for no finding.
function(palvo_fuzzed target)
  if(PALVO_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
