# The converter's tests: its option parsing and outputs as a library, and the command
# itself run on pictures made at test time, its outputs read back by libvips, giflib and
# ImageMagick, and its charts opened in gifcht.
foreach(t convert_options_test convert_outputs_test convert_command_test convert_pattern_options_test
          convert_owned_threads_test
          convert_oxs_test convert_oxs_pdf_test convert_colourwork_options_test
          convert_colourwork_command_test convert_hostile_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gifcht_convert_lib gif)
    add_dependencies(${t} gifcht-convert)
  endif()
endforeach()
