# The print tests read glyph files and print images with giflib.
foreach(t print_printer_test print_initprt_test print_printent_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
# The PDF pattern test makes a chart with threads with the converter.
if(TARGET print_pdfprint_test AND TARGET gifcht-convert)
  add_dependencies(print_pdfprint_test gifcht-convert)
endif()
