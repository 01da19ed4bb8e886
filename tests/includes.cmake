# The include-loop check of .ci/test, on trees made to hold a loop.
add_test(NAME check_includes COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_includes.sh ${CMAKE_SOURCE_DIR})
