# The ThreadSanitizer tree runs only the tests of the code that runs threads of its own, and the
# soak; it builds only their programs, through the target palvo_tests.
set(PALVO_THREAD_SANITIZER_TESTS tst_pcmring tst_cdaudio tst_cdaudio_playback tst_closing_while_busy tst_soak)
if(PALVO_SANITIZER STREQUAL "thread")
  set(PALVO_TESTS_RUN ${PALVO_THREAD_SANITIZER_TESTS})
  # The same tests of another tree may run in the same ctest run.
  set(PALVO_TEST_PREFIX tsan_)
endif()
add_custom_target(palvo_tests)

# Each tree's tests wait, in a run of several trees' tests, for the test that builds the tree
# (below); run on their own, the fixture has no test that sets it up, and they start at once.
get_filename_component(PALVO_TREE ${CMAKE_BINARY_DIR} NAME)

# Registers a test with what every test of this tree shares: its place in the tree's list of tests
# to run, the prefix of its name, the sanitizer's options, the fixture of the tree's build, and one
# of the machine's cores. The cores count only where ctest is given a resource file (the test
# command gives it one of two): a test that builds a tree holds none, so that two tests still run
# beside it. The programs that the test runs (TARGETS) become part of palvo_tests.
# A test that finds a tool missing ends with status 77 and shows as skipped.
# Usage: palvo_add_test(NAME name COMMAND command... [TARGETS list] [ENVIRONMENT list] [TIMEOUT s]
#                       [LOCKS list])
function(palvo_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;TIMEOUT" "COMMAND;TARGETS;ENVIRONMENT;LOCKS")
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
    RESOURCE_GROUPS cores:1
    FIXTURES_REQUIRED built_${PALVO_TREE}
    SKIP_RETURN_CODE 77)
  if(test_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${test_LOCKS}")
  endif()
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
