# The open benchmark writes its pictures with giflib and runs giflib's decoder beside the
# program's open command.
if(TARGET open_bench)
  target_link_libraries(open_bench PRIVATE gif)
endif()
