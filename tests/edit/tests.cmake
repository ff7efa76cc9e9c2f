# The edit tests answer the dialogs themselves (tests/edit/spies.h): the dialog calls are
# wrapped at link time.
set(EDIT_WRAPPED _Z7Do_menui _Z13Error_messageii _Z10Get_numberi _Z11Info_choiceiif
  _Z9View_gridiii _Z6Colorsi _Z12Set_up_pagesi _Z9set_mousei)
foreach(t edit_editmenu_test edit_infostuf_test)
  if(TARGET ${t})
    foreach(sym ${EDIT_WRAPPED})
      target_link_options(${t} PRIVATE "LINKER:--wrap=${sym}")
    endforeach()
  endif()
endforeach()

# The script test runs the program itself on a sample picture and reads the saved file
# back with giflib.
if(TARGET edit_script_test)
  target_link_libraries(edit_script_test PRIVATE gif)
endif()
