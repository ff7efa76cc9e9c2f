# The picture view tests answer the view's dialogs themselves and watch the display
# start (tests/grid/view_fixture.h): those calls are wrapped at link time.
set(VIEW_WRAPPED _Z7Do_menui _Z9New_ratioi _Z13Error_messageii _Z17Scale_informationii
  _Z22crtc_set_display_startt)
foreach(t grid_viewit_test grid_viewbox_test grid_viewscale_test)
  if(TARGET ${t})
    foreach(sym ${VIEW_WRAPPED})
      target_link_options(${t} PRIVATE "LINKER:--wrap=${sym}")
    endforeach()
  endif()
endforeach()

# The script test runs the program on pictures it writes with giflib and looks at the
# screenshots of the picture view.
if(TARGET grid_viewscripts_test)
  target_link_libraries(grid_viewscripts_test PRIVATE gif)
endif()
