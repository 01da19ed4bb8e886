# The sample files .ci/try puts into the teacher's work folder.
add_test(NAME fill_work COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fill_work.sh ${CMAKE_SOURCE_DIR})
