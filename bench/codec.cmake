# The codec benchmarks run giflib side by side with the chart library's reader and writer
# (codec_bench, the library alone) and with the open and save commands (files_bench).
foreach(t codec_bench files_bench)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE gif)
  endif()
endforeach()
