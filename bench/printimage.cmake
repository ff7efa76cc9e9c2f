# The print image benchmark runs giflib's encoder on the same pixels beside the program.
if(TARGET printimage_bench)
  target_link_libraries(printimage_bench PRIVATE gif)
endif()
