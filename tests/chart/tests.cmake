# The symbol table test reads Debian's font map with zlib.
if(TARGET chart_symbols_test)
  target_link_libraries(chart_symbols_test PRIVATE gifcht_symbols ZLIB::ZLIB)
endif()
