# The symbol table test reads Debian's font map with zlib; the codec test reads the files
# the library writes with giflib as well, an independent reader.
if(TARGET chart_symbols_test)
  target_link_libraries(chart_symbols_test PRIVATE ZLIB::ZLIB)
endif()
if(TARGET chart_codec_test)
  target_link_libraries(chart_codec_test PRIVATE gif)
endif()
if(TARGET chart_stitches_test)
  target_link_libraries(chart_stitches_test PRIVATE gif)
endif()
