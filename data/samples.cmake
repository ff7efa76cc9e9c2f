# Sample pictures for the ready directory, made at build time from ImageMagick's
# built-in images as plain GIF87a files of at most 16 colours.
find_program(IMAGEMAGICK_CONVERT NAMES convert PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT IMAGEMAGICK_CONVERT)
  find_program(IMAGEMAGICK_CONVERT convert)
endif()
if(IMAGEMAGICK_CONVERT)
  set(SAMPLE_RECIPES
    "rose.gif|rose:|-colors|14"
    "logo.gif|logo:|-resize|160x120|-colors|14"
    "wizard.gif|wizard:|-resize|110x140|-colors|14"
    "checks.gif|pattern:checkerboard|-resize|40x30!|-colors|4")
  set(SAMPLE_OUTPUTS "")
  foreach(recipe ${SAMPLE_RECIPES})
    string(REPLACE "|" ";" parts "${recipe}")
    list(POP_FRONT parts out input)
    add_custom_command(OUTPUT ${RUN_DIR}/${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR}
      COMMAND ${IMAGEMAGICK_CONVERT} ${input} ${parts} +dither -strip GIF87:${RUN_DIR}/${out}
      COMMENT "Making the sample picture ${out}")
    list(APPEND SAMPLE_OUTPUTS ${RUN_DIR}/${out})
  endforeach()
  add_custom_target(sample_pictures ALL DEPENDS ${SAMPLE_OUTPUTS})
  install(FILES ${SAMPLE_OUTPUTS} DESTINATION share/gifcht)
  add_dependencies(sample_pictures ready_dir)
endif()
