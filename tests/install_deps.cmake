# .ci/install-deps for a user without sudo, or whom sudo refuses.
add_test(NAME install_deps COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install_deps.sh ${CMAKE_SOURCE_DIR})
