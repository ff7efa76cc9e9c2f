# The monkey regressions run the whole program on scripts that once made it crash, hang
# or trip a sanitizer.
if(TARGET monkey_monkey_test)
  add_dependencies(monkey_monkey_test gifcht ready_dir)
  if(TARGET sample_pictures)
    add_dependencies(monkey_monkey_test sample_pictures)
  endif()
  if(TARGET glyph_file)
    add_dependencies(monkey_monkey_test glyph_file)
  endif()
endif()
