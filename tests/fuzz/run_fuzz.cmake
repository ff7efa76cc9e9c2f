# Runs one fuzzing target (built by build_fuzz.cmake) for a bounded time over the shared
# seeds, its own seed folders and its kept regression inputs. Any crash, sanitizer report,
# hang or input slower than the per-input limit (2 s; the slowest seed, hostile image data
# of 60 KB, takes some 20 ms) fails the run; the input that caused it is left in the
# artifact directory, to be kept in tests/fuzz/regressions/TARGET. New inputs the fuzzer
# finds go to a corpus folder of the target's own, made afresh each run.
# Variables: SOURCE (tests/fuzz), WORK (the build directory of build_fuzz.cmake), TARGET,
# SECONDS, SEEDS (folders, relative to SOURCE or absolute; may be empty).
if(EXISTS ${WORK}/skipped)
  message("the fuzzing targets were not built: skipped")
  cmake_language(EXIT 77)
endif()
set(corpus ${WORK}/corpus/${TARGET})
set(artifacts ${WORK}/artifacts/${TARGET})
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus} ${artifacts})
set(inputs ${corpus} ${WORK}/seeds)
foreach(s ${SEEDS})
  if(NOT IS_ABSOLUTE ${s})
    set(s ${SOURCE}/${s})
  endif()
  # Outside material (the GIF test suite) may be missing from a checkout: then not used.
  if(IS_DIRECTORY ${s})
    list(APPEND inputs ${s})
  endif()
endforeach()
if(EXISTS ${SOURCE}/regressions/${TARGET})
  list(APPEND inputs ${SOURCE}/regressions/${TARGET})
endif()
execute_process(COMMAND ${WORK}/targets/${TARGET} -max_total_time=${SECONDS} -timeout=2
  -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
  -artifact_prefix=${artifacts}/ ${inputs}
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  file(GLOB found ${artifacts}/*)
  message(FATAL_ERROR "the fuzzer found a fault in ${TARGET}; its input: ${found}")
endif()
