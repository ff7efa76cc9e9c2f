# The import tests link the import library; pictures are made at test time with
# ImageMagick (rose:, wizard:, logo:, granite:) and read back with libvips.
foreach(t import_colour_test import_reduce_test import_picture_test import_make_chart_test
    import_screen_colours_test import_symbol_choice_test import_threads_test
    import_gif_suite_test import_gif_load_test import_stranded_test import_intarsia_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gifcht_import)
  endif()
endforeach()
# The GIF reader's tests write their files with giflib.
if(TARGET import_gif_load_test)
  target_link_libraries(import_gif_load_test PRIVATE gif)
endif()
