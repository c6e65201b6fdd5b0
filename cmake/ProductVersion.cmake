# The product version of the programs, from the project's version. The client
# program carries it in a block the launcher reads, and the simulated centre's
# update manifest names the same value, so a fresh build needs no update.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/ProductVersion.h @ONLY)
