# The picture-file tests read and write GIF files with giflib, an independent reader and
# writer, and the peer test suite in place.
foreach(t files_decoder_test files_version_test files_encoder_test files_loadsymb_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
