# The real program stopped or ended by signals in tmux, in several screens:
# the terminal's modes put back, the emergency copy on disk.
add_test(NAME signals_in_tmux
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/signals_tmux.sh $<TARGET_FILE:lacunier>
                 ${CMAKE_SOURCE_DIR}/examples)
set_tests_properties(signals_in_tmux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS e2e)

