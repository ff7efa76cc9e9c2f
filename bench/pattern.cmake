# The pattern benchmark links the pattern library.
if(TARGET pattern_bench)
  target_link_libraries(pattern_bench PRIVATE gifcht_pattern)
endif()
