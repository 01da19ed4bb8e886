# The real program end to end in tmux.
add_test(NAME lacunier_in_tmux
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/lacunier_tmux.sh $<TARGET_FILE:lacunier>)
set_tests_properties(lacunier_in_tmux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS e2e)
