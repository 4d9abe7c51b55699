# Read by ctest as it starts (see CMakeLists.txt): lists the tests of
# ${program} and adds a ctest test for each shard of ${per_shard} of them,
# named ${name}-<index>, run in ${directory} with ${environment}.
set(per_shard 4)
execute_process(COMMAND "${program}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 300)
if(NOT listed EQUAL 0)
  # A test that fails, saying why: the program could not list its tests.
  add_test(${name}-list "${program}" --gtest_list_tests)
  return()
endif()
# A test is an indented line of the listing, its suite a line of its own.
string(REGEX MATCHALL "\n  [^\n]+" tests "\n${listing}")
list(LENGTH tests count)
math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
# A shard's limit only catches a hang: two minutes for each of its tests.
# A test takes at most two CPU-seconds under the sanitizers, some 15 s of
# wall time at a load of 60 on eight cores, and a shard starts in a few.
set(per_test_limit 120)
set(i 0)
while(i LESS shards)
  # Google Test deals the tests out to the shards in turn: the first shards
  # hold one test more than the rest when they do not come out even.
  math(EXPR held "${count} / ${shards}")
  math(EXPR more "${count} % ${shards}")
  if(i LESS more)
    math(EXPR held "${held} + 1")
  endif()
  math(EXPR limit "${held} * ${per_test_limit}")
  add_test(${name}-${i} "${program}")
  set_tests_properties(${name}-${i} PROPERTIES
    ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
    WORKING_DIRECTORY "${directory}" TIMEOUT ${limit})
  math(EXPR i "${i} + 1")
endwhile()
