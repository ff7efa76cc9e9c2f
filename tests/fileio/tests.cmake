# The careful writer's faults are made by wrapping the system calls it makes: a full disk
# after so many bytes, a failed reservation, a kill at the n-th call.
if(TARGET fileio_safe_write_test)
  target_link_options(fileio_safe_write_test PRIVATE
    -Wl,--wrap=pwrite -Wl,--wrap=fallocate -Wl,--wrap=ftruncate -Wl,--wrap=fsync
    -Wl,--wrap=linkat -Wl,--wrap=link -Wl,--wrap=unlink -Wl,--wrap=rename -Wl,--wrap=fchmod)
endif()
