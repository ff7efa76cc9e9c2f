# Sample charts and pictures for the ready directory, made at build time from
# ImageMagick's built-in pictures: charts with DMC thread keys (.cht, opened with F2) made
# by gifcht-convert, white backgrounds left as empty stitches, and a knitting motif at a
# knitting gauge in free yarn colours, numbered for flat knitting; and plain GIF pictures
# (F1) made by ImageMagick.
find_program(IMAGEMAGICK_CONVERT NAMES convert PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT IMAGEMAGICK_CONVERT)
  find_program(IMAGEMAGICK_CONVERT convert)
endif()
if(IMAGEMAGICK_CONVERT AND TARGET gifcht-convert)
  set(SAMPLE_WORK ${CMAKE_BINARY_DIR}/samples)
  # output|built-in picture|gifcht-convert options
  set(SAMPLE_RECIPES
    "rose.cht|rose:|--colours 14 --threads dmc"
    "logo.cht|logo:|--stitches 160 --colours 14 --threads dmc --empty #FFFFFF"
    "wizard.cht|wizard:|--stitches 105 --rows 140 --colours 14 --threads dmc --empty #FFFFFF"
    "granite.cht|granite:|--stitches 96 --colours 6 --clean 1 --threads dmc"
    "motif.cht|rose:|--stitches 40 --gauge 5,7 --colours 5 --threads none --knitting flat")
  set(SAMPLE_OUTPUTS "")
  foreach(recipe ${SAMPLE_RECIPES})
    string(REPLACE "|" ";" parts "${recipe}")
    list(GET parts 0 out)
    list(GET parts 1 input)
    list(GET parts 2 option_text)
    separate_arguments(options UNIX_COMMAND "${option_text}")
    string(REPLACE ":" "" source_name "${input}")
    set(source ${SAMPLE_WORK}/${source_name}.png)
    if(NOT TARGET sample_source_${source_name})
      add_custom_command(OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${SAMPLE_WORK}
        COMMAND ${IMAGEMAGICK_CONVERT} ${input} -strip PNG24:${source}
        COMMENT "Taking ImageMagick's ${input}")
      add_custom_target(sample_source_${source_name} DEPENDS ${source})
    endif()
    add_custom_command(OUTPUT ${RUN_DIR}/${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR}
      COMMAND $<TARGET_FILE:gifcht-convert> ${options} ${source} ${RUN_DIR}/${out}
      DEPENDS gifcht-convert ${source}
      COMMENT "Making the sample ${out}"
      VERBATIM)
    list(APPEND SAMPLE_OUTPUTS ${RUN_DIR}/${out})
  endforeach()
  # The pictures for F1, plain GIF87a files of at most 16 colours made by ImageMagick.
  # Pictures with a white background have it moved to the empty stitches
  # (white_to_empty.sh), since the program cannot show white from a picture's table.
  set(PICTURE_RECIPES
    "rose.gif|rose:|-colors|14"
    "logo.gif|logo:|-resize|160x120|-colors|14"
    "wizard.gif|wizard:|-resize|110x140|-colors|14"
    "checks.gif|pattern:checkerboard|-resize|40x30!|-colors|4")
  set(WHITE_BACKGROUND logo.gif wizard.gif)
  foreach(recipe ${PICTURE_RECIPES})
    string(REPLACE "|" ";" parts "${recipe}")
    list(POP_FRONT parts out input)
    set(finish "")
    set(made ${RUN_DIR}/${out})
    if(out IN_LIST WHITE_BACKGROUND)
      set(made ${SAMPLE_WORK}/${out})
      set(finish COMMAND ${CMAKE_CURRENT_LIST_DIR}/white_to_empty.sh ${made} ${RUN_DIR}/${out})
    endif()
    add_custom_command(OUTPUT ${RUN_DIR}/${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR} ${SAMPLE_WORK}
      COMMAND ${IMAGEMAGICK_CONVERT} ${input} ${parts} +dither -strip GIF87:${made}
      ${finish}
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/white_to_empty.sh
      COMMENT "Making the sample picture ${out}")
    list(APPEND SAMPLE_OUTPUTS ${RUN_DIR}/${out})
  endforeach()
  add_custom_target(sample_pictures ALL DEPENDS ${SAMPLE_OUTPUTS})
  install(FILES ${SAMPLE_OUTPUTS} DESTINATION share/gifcht)
  add_dependencies(sample_pictures ready_dir)
endif()
