# LACUNIER next to nano and vim on a pseudo-terminal (bench/peers.sh runs it).
# libvterm plays the terminal; without it the driver is not built.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(BENCH_VTERM QUIET IMPORTED_TARGET vterm)
endif()
if(BENCH_VTERM_FOUND)
  add_executable(lacunier_ptysession ${CMAKE_CURRENT_LIST_DIR}/ptysession.cpp)
  target_link_libraries(lacunier_ptysession PRIVATE lacunier_core PkgConfig::BENCH_VTERM util)
else()
  message(STATUS "libvterm not found: lacunier_ptysession is not built")
endif()
