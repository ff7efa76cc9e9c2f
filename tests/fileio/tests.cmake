# The careful writer's faults are made by building it again for its test against stand-ins
# of the system calls it makes (fault_calls.h, defined in the test): a full disk after so
# many bytes, a failed reservation, a kill at the n-th call. A stand-in that no longer
# matches the writer's calls fails to build.
add_library(gifcht_fileio_faults STATIC ${CMAKE_SOURCE_DIR}/fileio/safe_write.cpp)
gifcht_headers(gifcht_fileio_faults fileio)
target_include_directories(gifcht_fileio_faults PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(gifcht_fileio_faults PRIVATE GIFCHT_FILEIO_CALLS="fault_calls.h")
