# Hosts of the trading centre's web servers, all in this one place. They are
# build-time settings and default to the local machine, where the simulated
# centre under tests/ serves them. Override with -D on the cmake command line.
set(ORVO_WEB_HOST_REAL "127.0.0.1" CACHE STRING "Web server of real accounts (port 8091: centre page, announcements, account pages)")
set(ORVO_WEB_HOST_SIMULATED "127.0.0.1" CACHE STRING "Web server of simulated accounts (port 8091)")
set(ORVO_UPDATE_HOST "127.0.0.1" CACHE STRING "Update server (manifest and downloads)")
set(ORVO_WEB_HOST_PAYMENT "127.0.0.1" CACHE STRING "Payment web server (deposits)")
set(ORVO_WEB_HOST_LISTING "127.0.0.1" CACHE STRING "Listing web server (port 8088: listings, price details, supply and purchase)")
set(ORVO_WEB_HOST_WEALTH "127.0.0.1" CACHE STRING "Wealth-management web server (port 8090)")
set(ORVO_BANK_HOST_PAYMENT "127.0.0.1" CACHE STRING "Payment gateway of the bank window (port 8088)")
set(ORVO_BANK_HOST_ORDER "127.0.0.1" CACHE STRING "Bank-order gateway of the bank window (port 8098)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/CentreHosts.h.in
               ${CMAKE_BINARY_DIR}/generated/CentreHosts.h @ONLY)
