# The script test runs the program on pictures it writes with giflib and looks at the
# screenshots of the picture view.
if(TARGET grid_viewscripts_test)
  target_link_libraries(grid_viewscripts_test PRIVATE gif)
endif()
