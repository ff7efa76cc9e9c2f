# The print tests read glyph files and print images with giflib, and need the glyph file
# that the build makes in the ready directory.
foreach(t print_printer_test print_initprt_test print_printent_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
    add_dependencies(${t} glyph_file ready_dir)
  endif()
endforeach()
