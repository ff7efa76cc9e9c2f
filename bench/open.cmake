# The open benchmark writes its pictures with giflib and runs giflib's decoder beside the
# program's open command.
if(TARGET open_bench)
  target_link_libraries(open_bench PRIVATE gif)
endif()
# The recording benchmark opens a picture it writes with giflib.
if(TARGET record_bench)
  target_link_libraries(record_bench PRIVATE gif)
endif()
