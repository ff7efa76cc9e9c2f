# The script test runs the program itself on a sample picture and reads the saved file
# back with giflib.
if(TARGET edit_script_test)
  target_link_libraries(edit_script_test PRIVATE gif)
endif()
