# Builds the fuzzing targets with clang in a configuration of their own and makes the
# shared seed corpus. Without clang or its fuzzer runtime the fuzzing steps are skipped
# (exit 77, and a mark the runs see).
# Variables: SOURCE (tests/fuzz), WORK (a build directory).
file(REMOVE ${WORK}/skipped)
find_program(CLANGXX clang++)
if(NOT CLANGXX)
  message("clang++ is missing: the fuzzing targets cannot be built")
  file(WRITE ${WORK}/skipped "")
  cmake_language(EXIT 77)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/targets
  -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the fuzzing configuration failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/targets -j 4
  RESULT_VARIABLE built OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
if(NOT built EQUAL 0)
  if(build_log MATCHES "libclang_rt.fuzzer|fsanitize=fuzzer")
    message("clang's fuzzer runtime is missing (libclang-rt-14-dev): skipped\n${build_log}")
    file(WRITE ${WORK}/skipped "")
    cmake_language(EXIT 77)
  endif()
  message(FATAL_ERROR "the fuzzing targets did not build:\n${build_log}")
endif()
file(REMOVE_RECURSE ${WORK}/seeds)
file(MAKE_DIRECTORY ${WORK}/seeds)
execute_process(COMMAND ${WORK}/targets/make_seeds ${WORK}/seeds RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "the seed corpus could not be made")
endif()
