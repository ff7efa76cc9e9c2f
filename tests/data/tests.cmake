# The sample pictures are read back with giflib.
if(TARGET data_samples_test)
  target_link_libraries(data_samples_test PRIVATE gif)
endif()
