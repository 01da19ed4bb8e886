# End-to-end tests: the real program (and keyshow) in tmux, one script per
# group of workflows; each skips itself (exit 77) when tmux is missing.
set(e2e_scripts marking wordlist rules print mouse wrongfile resize folders mishaps copies)
foreach(name ${e2e_scripts})
  add_test(NAME e2e_${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_${name}.sh $<TARGET_FILE:lacunier>)
  set_tests_properties(e2e_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS e2e)
endforeach()

# The program and keyshow under the terminal types tmux can give its pane;
# each one skips itself when the system has no terminfo entry for it.
set(e2e_terms tmux-256color xterm-256color xterm screen screen-256color linux
    rxvt-unicode rxvt-unicode-256color)
foreach(term ${e2e_terms})
  add_test(NAME e2e_terminal_${term}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_terminal.sh ${term}
                   $<TARGET_FILE:lacunier> $<TARGET_FILE:keyshow>)
  set_tests_properties(e2e_terminal_${term} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS e2e)
endforeach()
