# The picture-file tests read and write GIF files with giflib, an independent reader and
# writer, and the peer test suite in place. The command tests answer the file list, the
# messages and the screen frame themselves: those calls are wrapped at link time.
foreach(t files_reading_test files_header_test files_encoder_test files_loadsymb_test
    files_chart_adapter_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
if(TARGET files_loadsymb_test)
  foreach(sym _Z13Error_messageii _Z12Set_up_pagesi _Z14Show_file_nameiiPcm)
    target_link_options(files_loadsymb_test PRIVATE "LINKER:--wrap=${sym}")
  endforeach()
endif()
if(TARGET files_chart_adapter_test)
  foreach(sym _Z13Error_messageii _Z12Set_up_pagesi)
    target_link_options(files_chart_adapter_test PRIVATE "LINKER:--wrap=${sym}")
  endforeach()
endif()

# The headless run of the open and save commands reads the files it writes with giflib.
if(TARGET files_commands_test)
  target_link_libraries(files_commands_test PRIVATE gif)
endif()
