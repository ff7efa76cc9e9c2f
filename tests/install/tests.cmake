# The installed tree and the Debian package, started from outside the ready directory.
add_test(NAME install.tree
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh tree ${CMAKE_BINARY_DIR})
add_test(NAME install.package
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh package ${CMAKE_BINARY_DIR})
set_tests_properties(install.tree install.package PROPERTIES LABELS install TIMEOUT 600)
# cpack builds the preinstall target (everything) in the build tree before it installs:
# in a tree older than its sources that remakes the programs, the install rules and the
# ready directory's samples under the feet of the tests running beside it. It runs alone.
set_tests_properties(install.package PROPERTIES RUN_SERIAL TRUE)
