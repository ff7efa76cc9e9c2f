# Builds the reader's fuzzing target with clang in a configuration of its own, makes the
# seed corpus and runs the fuzzer for a bounded time over the seeds and the kept
# regression inputs. Any crash, sanitizer report, hang or input slower than the per-input
# limit (2 s; the slowest seed, hostile image data of 60 KB, takes some 20 ms) fails the
# test; the input that caused it is left in the artifact directory to be kept in
# tests/files/regressions.
# Variables: SOURCE (tests/files), WORK (a build directory), SECONDS.
find_program(CLANGXX clang++)
if(NOT CLANGXX)
  message("clang++ is missing: the fuzzing target cannot be built")
  file(WRITE ${WORK}/skipped "")
  cmake_language(EXIT 77)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/fuzz -B ${WORK}/build
  -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the fuzzing configuration failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build -j 4
  RESULT_VARIABLE built OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
if(NOT built EQUAL 0)
  if(build_log MATCHES "libclang_rt.fuzzer|fsanitize=fuzzer")
    message("clang's fuzzer runtime is missing (libclang-rt-14-dev): skipped\n${build_log}")
    cmake_language(EXIT 77)
  endif()
  message(FATAL_ERROR "the fuzzing target did not build:\n${build_log}")
endif()
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(COMMAND ${WORK}/build/make_seeds ${WORK}/corpus RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "the seed corpus could not be made")
endif()
execute_process(COMMAND ${WORK}/build/reader_fuzz -max_total_time=${SECONDS} -timeout=2
  -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
  -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SOURCE}/regressions
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  file(GLOB found ${WORK}/artifacts/*)
  message(FATAL_ERROR "the fuzzer found a fault; its input: ${found}")
endif()
