# The picture import: its helper for the comparison scripts (compare_quality.sh,
# compare_speed.sh) and the reduction steps' benchmark.
add_executable(chart_quality ${CMAKE_CURRENT_SOURCE_DIR}/chart_quality.cpp)
target_link_libraries(chart_quality PRIVATE gifcht_import gifcht_bench_headers)
if(TARGET import_bench)
  target_link_libraries(import_bench PRIVATE gifcht_import)
endif()
if(TARGET colourwork_bench)
  target_link_libraries(colourwork_bench PRIVATE gifcht_import)
endif()
