# Hosts of the trading centre's web servers. They are build-time settings and
# default to the local machine, where the simulated centre under tests/ serves
# them. Override with -D on the cmake command line.
set(ORVO_WEB_HOST_REAL "127.0.0.1" CACHE STRING "Web server of real accounts")
set(ORVO_WEB_HOST_SIMULATED "127.0.0.1" CACHE STRING "Web server of simulated accounts")
set(ORVO_UPDATE_HOST "127.0.0.1" CACHE STRING "Update server (manifest and downloads)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/CentreHosts.h.in
               ${CMAKE_BINARY_DIR}/generated/CentreHosts.h @ONLY)
