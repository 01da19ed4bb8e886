# End-to-end tests: the real program (and keyshow) in tmux, one script per
# group of workflows; each skips itself (exit 77) when tmux is missing.
set(e2e_scripts marking wordlist rules print mouse wrongfile)
foreach(name ${e2e_scripts})
  add_test(NAME e2e_${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_${name}.sh $<TARGET_FILE:lacunier>)
  set_tests_properties(e2e_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS e2e)
endforeach()
