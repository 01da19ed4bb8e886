# The terminal back end's own checks: keyshow (a tool to see what a terminal
# sends), its end-to-end run in tmux, and the renderer compared with libvterm.

add_executable(keyshow ${CMAKE_CURRENT_SOURCE_DIR}/keyshow.cpp)
target_link_libraries(keyshow PRIVATE lacunier_core)

add_test(NAME keyshow_in_tmux
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/keyshow_tmux.sh $<TARGET_FILE:keyshow>)
set_tests_properties(keyshow_in_tmux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS e2e)

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
endif()
if(VTERM_FOUND)
  target_link_libraries(lacunier_tests PRIVATE PkgConfig::VTERM)
  target_compile_definitions(lacunier_tests PRIVATE LACUNIER_HAVE_VTERM=1)
else()
  message(STATUS "libvterm not found: the terminal rendering tests are skipped")
endif()
