# The import tests link the import library alone; pictures are made at test time with
# ImageMagick (rose:, wizard:, logo:, granite:) and read back with libvips. The symbol
# order is checked against the screen font's glyphs, the font tables' data.
if(TARGET import_symbol_choice_test)
  target_link_libraries(import_symbol_choice_test PRIVATE gifcht_font_data)
endif()
# The GIF reader's tests write their files with giflib.
if(TARGET import_gif_load_test)
  target_link_libraries(import_gif_load_test PRIVATE gif)
endif()
