# The window keys test closes the window as a window manager does, through Xlib.
if(TARGET platform_window_keys_test)
  find_package(X11 REQUIRED)
  target_link_libraries(platform_window_keys_test PRIVATE X11::X11)
endif()
# The window test reads the window back from the X server itself.
if(TARGET platform_window_test)
  find_package(X11 REQUIRED)
  target_sources(platform_window_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/x_capture.cpp)
  target_link_libraries(platform_window_test PRIVATE X11::X11)
endif()
