# The glyph file prtgif.dta: the printed symbol of every colour index, made at build time
# from the screen's 8 x 8 font by tools/mkglyphs with the chart library's GIF encoder.
add_executable(mkglyphs ${CMAKE_SOURCE_DIR}/tools/mkglyphs.cpp)
target_link_libraries(mkglyphs PRIVATE gifcht_chart gifcht_font_data)
add_custom_command(OUTPUT ${RUN_DIR}/prtgif.dta
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR}
  COMMAND mkglyphs ${RUN_DIR}/prtgif.dta
  DEPENDS mkglyphs
  COMMENT "Making the glyph file prtgif.dta")
add_custom_target(glyph_file ALL DEPENDS ${RUN_DIR}/prtgif.dta)
install(FILES ${RUN_DIR}/prtgif.dta DESTINATION share/gifcht)
