# The ThreadSanitizer tree runs only the tests of the code that runs threads of its own, and the
# soak; it builds only their programs, through the target palvo_tests.
set(PALVO_THREAD_SANITIZER_TESTS tst_pcmring tst_cdaudio tst_cdaudio_playback tst_closing_while_busy tst_soak)
if(PALVO_SANITIZER STREQUAL "thread")
  set(PALVO_TESTS_RUN ${PALVO_THREAD_SANITIZER_TESTS})
  # The same tests of another tree may run in the same ctest run.
  set(PALVO_TEST_PREFIX tsan_)
endif()

# What the test command's one ctest run, which holds every tree's tests, needs to know of a test
# to run it beside others on a machine of two cores (tests/two-cores.json gives them as eight
# quarters):
# - the tests that compare a recording of the sound server's sink with the disc bit for bit take
#   the lock "recording", and those that time how long something takes the lock "timing", so that
#   no two of either run together;
# - a test takes a core, or the quarters of one that it keeps busy where it mostly waits (on a
#   disc that does not answer, on sound played in real time, on a display, on the program's own
#   timers), as measured on such a machine: its processor time over its time, rounded up to a
#   quarter, and half a core at least for a recording;
# - the long tests start first, longest first: a fresh clone has no record of earlier runs for
#   ctest to order them by. The seconds are those of a run on such a machine.
set(PALVO_RECORDING_TESTS tst_cdaudio_playback tst_disc_owner e2e_play_pulseaudio e2e_play_pipewire)
set(PALVO_TIMED_TESTS tst_about tst_cdaudio tst_closing_while_busy tst_disc_wait tst_hostile_folders tst_startup
    e2e_startup)
set(PALVO_TEST_QUARTERS tst_about:1 tst_disc_owner:1 tst_disc_wait:1 tst_unanswering_disc:1 tst_cdaudio_playback:2
    tst_closing_while_busy:2 tst_pcmring:2 e2e_close_while_waiting:2 e2e_dead_share:2 e2e_play_pulseaudio:2
    e2e_wayland:2 tst_cdaudio:3 tst_console:3 tst_console_text:3 tst_disc_model:3 tst_imageaudio:3 e2e_dialogs:3
    e2e_help:3 e2e_hostile_sheet:3 e2e_screenreader:3 e2e_startup:3 e2e_play_pipewire:2 tsan_tst_cdaudio:2
    tsan_tst_soak:2)
set(PALVO_LONG_TESTS tst_soak:60 tst_unanswering_disc:58 e2e_play_pulseaudio:58 tst_startup:42
    e2e_play_pipewire:40 tst_console:35 tst_disc_model:34 tst_cdaudio_playback:32 e2e_dead_share:27
    e2e_close_while_waiting:25 tst_disc_wait:17 tst_cdaudio:17 e2e_startup:12 tst_imageaudio:12 tst_disc_owner:11
    package:19)

add_custom_target(palvo_tests)

# Each tree's tests wait, in a run of several trees' tests, for the test that builds the tree
# (below); run on their own, the fixture has no test that sets it up, and they start at once.
get_filename_component(PALVO_TREE ${CMAKE_BINARY_DIR} NAME)

# The lists above, and the fuzz targets' list, are of name:value pairs.
function(palvo_split_pair entry name_var value_var)
  string(FIND ${entry} ":" colon)
  string(SUBSTRING ${entry} 0 ${colon} name)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING ${entry} ${after} -1 value)
  set(${name_var} ${name} PARENT_SCOPE)
  set(${value_var} ${value} PARENT_SCOPE)
endfunction()

# Sets value_var to the value that pairs gives the first of the names after it that pairs holds;
# leaves value_var as it is when it holds none of them.
function(palvo_pair_value pairs value_var)
  foreach(wanted ${ARGN})
    foreach(entry ${pairs})
      palvo_split_pair(${entry} name value)
      if(name STREQUAL wanted)
        set(${value_var} ${value} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# Gives a test what the lists above say of it: by its whole name (tsan_tst_soak), as a test of
# another tree may keep the processor busier or less than its namesake, or else by its name
# without the tree's prefix (tst_soak).
function(palvo_schedule_test name test)
  set(quarters 4)
  palvo_pair_value("${PALVO_TEST_QUARTERS}" quarters ${test} ${name})
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS quarter_cores:${quarters})
  set(locks)
  if(name IN_LIST PALVO_RECORDING_TESTS)
    list(APPEND locks recording)
  endif()
  if(name IN_LIST PALVO_TIMED_TESTS)
    list(APPEND locks timing)
  endif()
  if(locks)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
  set(seconds)
  palvo_pair_value("${PALVO_LONG_TESTS}" seconds ${name})
  if(seconds)
    set_tests_properties(${test} PROPERTIES COST ${seconds})
  endif()
endfunction()

# Registers a test with what every test of this tree shares: its place in the tree's list of tests
# to run, the prefix of its name, the sanitizer's options, the fixture of the tree's build, and its
# share of the machine and its locks (above), which count only where ctest is given the resource
# file: a test that builds a tree holds none, so that the tests still run beside it. The programs
# that the test runs (TARGETS) become part of palvo_tests.
# A test that finds a tool missing ends with status 77 and shows as skipped.
# Usage: palvo_add_test(NAME name COMMAND command... [TARGETS list] [ENVIRONMENT list] [TIMEOUT s])
function(palvo_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;TIMEOUT" "COMMAND;TARGETS;ENVIRONMENT")
  if(PALVO_TESTS_RUN AND NOT test_NAME IN_LIST PALVO_TESTS_RUN)
    return()
  endif()
  set(name ${PALVO_TEST_PREFIX}${test_NAME})
  add_test(NAME ${name} COMMAND ${test_COMMAND})
  if(NOT test_TIMEOUT)
    set(test_TIMEOUT 300)
  endif()
  # Qt Test's stack dump on a failure by time-out attaches a debugger, which waits for ever on a
  # thread held by a file system that stopped answering: the time-out's message is enough.
  set(environment ${test_ENVIRONMENT} ${PALVO_SANITIZER_ENVIRONMENT} QTEST_DISABLE_STACK_DUMP=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT ${test_TIMEOUT}
    FIXTURES_REQUIRED built_${PALVO_TREE}
    SKIP_RETURN_CODE 77)
  palvo_schedule_test(${test_NAME} ${name})
  if(test_TARGETS)
    add_dependencies(palvo_tests ${test_TARGETS})
  endif()
endfunction()

# The trees that build while this tree's tests run: for each, a test that builds it with its
# preset at the lowest priority for processor and disk, on what the running tests leave of the
# processors, one tree after the other, and sets up the fixture its tests wait for; and the tree's
# own tests, in this run, so that the locks of the tests that start sound servers or time
# something hold across all trees.
set(beside "# The trees that build and test in this tree's run (PALVO_TREES_BESIDE).\n")
set(previous)
foreach(preset ${PALVO_TREES_BESIDE})
  add_test(NAME build_${preset}
    COMMAND chrt --idle 0 ionice -c 3 ${CMAKE_COMMAND} --build --preset ${preset}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(build_${preset} PROPERTIES
    FIXTURES_SETUP built_${preset} RESOURCE_LOCK tree_build DEPENDS "${previous}" TIMEOUT 3600)
  set(previous build_${preset})
  string(APPEND beside "subdirs(\"${PROJECT_SOURCE_DIR}/build/${preset}\")\n")
endforeach()
if(PALVO_TREES_BESIDE)
  file(WRITE ${CMAKE_BINARY_DIR}/TreesBeside.cmake "${beside}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_BINARY_DIR}/TreesBeside.cmake)
endif()
