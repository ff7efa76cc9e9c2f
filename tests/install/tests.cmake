# The installed tree and the Debian package, started from outside the ready directory.
add_test(NAME install.tree
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh tree ${CMAKE_BINARY_DIR})
add_test(NAME install.package
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh package ${CMAKE_BINARY_DIR})
set_tests_properties(install.tree install.package PROPERTIES LABELS install TIMEOUT 600)
