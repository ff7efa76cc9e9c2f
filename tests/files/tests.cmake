# The picture-file tests read and write GIF files with giflib, an independent reader and
# writer, and the peer test suite in place.
foreach(t files_reading_test files_header_test files_encoder_test files_loadsymb_test
    files_chart_adapter_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()

# The headless runs of the open and save commands read the files they write with giflib.
foreach(t files_commands_test files_full_disk_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
