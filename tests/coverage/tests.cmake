# The coverage scripts run the whole program on pictures the test writes with giflib
# and read back the pictures, print images and printer streams it writes.
if(TARGET coverage_coverage_test)
  target_link_libraries(coverage_coverage_test PRIVATE gif)
endif()
