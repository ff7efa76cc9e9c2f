# The print tests read glyph files and print images with giflib.
foreach(t print_printer_test print_initprt_test print_printent_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
