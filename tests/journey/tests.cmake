# The journey test runs the program twice on a sample picture and reads what it wrote (the
# chart file, the print image) with giflib; it needs the program, the ready directory, the
# sample pictures and the glyph file.
if(TARGET journey_journey_test)
  target_link_libraries(journey_journey_test PRIVATE gif)
  add_dependencies(journey_journey_test gifcht ready_dir glyph_file)
  if(TARGET sample_pictures)
    add_dependencies(journey_journey_test sample_pictures)
  endif()
endif()
