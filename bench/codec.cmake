# The codec benchmark runs giflib side by side with the program's reader and writer.
if(TARGET codec_bench)
  target_link_libraries(codec_bench PRIVATE gif)
endif()
