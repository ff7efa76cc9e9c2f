# The coverage scripts run the whole program on pictures the test writes with giflib
# and read back the pictures, print images and printer streams it writes.
if(TARGET coverage_coverage_test)
  target_link_libraries(coverage_coverage_test PRIVATE gif)
  add_dependencies(coverage_coverage_test gifcht ready_dir)
  if(TARGET sample_pictures)
    add_dependencies(coverage_coverage_test sample_pictures)
  endif()
  if(TARGET glyph_file)
    add_dependencies(coverage_coverage_test glyph_file)
  endif()
endif()
