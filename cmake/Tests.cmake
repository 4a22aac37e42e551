# Registers a test with what every test of this tree shares: its place in the tree's list of tests
# to run, the prefix of its name, the tree's environment, the fixture it may have to wait for,
# and one of the machine's cores. The cores count only where ctest is given a resource file
# (scripts/test.sh gives it one of two): a test that waits for other trees to be built holds
# none, so that two tests still run beside it.
# Usage: palvo_add_test(NAME name COMMAND command... [ENVIRONMENT list] [TIMEOUT s] [LOCKS list])
function(palvo_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT;LOCKS")
  if(PALVO_TESTS_RUN AND NOT test_NAME IN_LIST PALVO_TESTS_RUN)
    return()
  endif()
  set(name ${PALVO_TEST_PREFIX}${test_NAME})
  add_test(NAME ${name} COMMAND ${test_COMMAND})
  if(NOT test_TIMEOUT)
    set(test_TIMEOUT 300)
  endif()
  set(environment ${test_ENVIRONMENT} ${PALVO_TEST_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT ${test_TIMEOUT}
    RESOURCE_GROUPS cores:1)
  if(test_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${test_LOCKS}")
  endif()
  if(PALVO_TEST_FIXTURE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${PALVO_TEST_FIXTURE})
  endif()
endfunction()
