# The fuzzing targets in the test command: one step builds them with clang in a build of
# their own (fuzz.build) and makes the seed corpus; then each target runs for a short time
# (GIFCHT_FUZZ_SECONDS, 10 by default) over the seeds and its kept regression inputs, with
# the per-input time limit. The long run is a target of its own, not a test:
#   cmake --build build --target fuzz_long   (GIFCHT_FUZZ_LONG_SECONDS each, 600 by default)
# Only in the build without sanitizers: the fuzzing build has its own.
set(GIFCHT_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzzing target runs in the test command")
set(GIFCHT_FUZZ_LONG_SECONDS 600 CACHE STRING "Seconds each fuzzing target runs in fuzz_long")
set(FUZZ_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(FUZZ_WORK ${CMAKE_BINARY_DIR}/fuzz)

# The targets as targets.cmake lists them: a test each, and a step of the long run.
set(FUZZ_LONG_STEPS "")
function(gifcht_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  set(run ${CMAKE_COMMAND} -DSOURCE=${FUZZ_SOURCE} -DWORK=${FUZZ_WORK} -DTARGET=${name}
    "-DSEEDS=${F_SEEDS}")
  if(NOT GIFCHT_SANITIZE)
    add_test(NAME fuzz.${name}
      COMMAND ${run} -DSECONDS=${GIFCHT_FUZZ_SECONDS} -P ${FUZZ_SOURCE}/run_fuzz.cmake)
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
      FIXTURES_REQUIRED fuzz_build LABELS fuzz)
  endif()
  set(FUZZ_LONG_STEPS ${FUZZ_LONG_STEPS}
    COMMAND ${run} -DSECONDS=${GIFCHT_FUZZ_LONG_SECONDS} -P ${FUZZ_SOURCE}/run_fuzz.cmake
    PARENT_SCOPE)
endfunction()
include(${FUZZ_SOURCE}/targets.cmake)

set(FUZZ_BUILD ${CMAKE_COMMAND} -DSOURCE=${FUZZ_SOURCE} -DWORK=${FUZZ_WORK}
  -P ${FUZZ_SOURCE}/build_fuzz.cmake)
if(NOT GIFCHT_SANITIZE)
  add_test(NAME fuzz.build COMMAND ${FUZZ_BUILD})
  set_tests_properties(fuzz.build PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    FIXTURES_SETUP fuzz_build LABELS fuzz)
endif()
add_custom_target(fuzz_long COMMAND ${FUZZ_BUILD} ${FUZZ_LONG_STEPS} USES_TERMINAL
  COMMENT "Running every fuzzing target for ${GIFCHT_FUZZ_LONG_SECONDS} s")
