# The input script test runs the program itself and reads the saved picture back with
# giflib.
if(TARGET shell_input_script_test)
  target_link_libraries(shell_input_script_test PRIVATE gif)
endif()
