# The pattern tests link the pattern library; the PDF tests read its files back with
# poppler-utils (pdftotext, pdffonts, pdfinfo, pdftoppm) and qpdf.
foreach(t pattern_key_test pattern_layout_test pattern_pdf_test pattern_fonts_test
          pattern_extras_test pattern_reading_test pattern_distinct_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gifcht_pattern)
  endif()
endforeach()
# The symbols' measure is checked against the converter's symbol order.
if(TARGET pattern_distinct_test)
  target_link_libraries(pattern_distinct_test PRIVATE gifcht_import)
endif()
