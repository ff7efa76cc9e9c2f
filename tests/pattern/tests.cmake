# The pattern tests link the pattern library; the PDF tests read its files back with
# poppler-utils (pdftotext, pdffonts, pdfinfo, pdftoppm) and qpdf.
foreach(t pattern_key_test pattern_layout_test pattern_pdf_test pattern_fonts_test
          pattern_extras_test pattern_reading_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gifcht_pattern)
  endif()
endforeach()
