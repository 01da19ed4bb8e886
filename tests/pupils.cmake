# The pupils' page: its exercise logic under Node's test runner, and the page
# written by the program and played in headless Chromium (playwright-core
# from tests/pupils/package-lock.json, installed by `npm ci` in .ci/test).
target_link_libraries(lacunier_tests PRIVATE lacunier_pupils)
find_program(NODE_EXECUTABLE node)
if(NODE_EXECUTABLE)
  add_test(NAME pupils_page_logic
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/pupils/exercise.test.js
                   ${CMAKE_CURRENT_SOURCE_DIR}/pupils/wording.test.js)
  add_test(NAME pupils_platform_logic
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/pupils/platform.test.js)
  add_test(NAME pupils_page_in_chromium
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/pupils/page.test.js)
  add_test(NAME pupils_platforms_in_chromium
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/pupils/platforms.test.js)
  set_tests_properties(pupils_platforms_in_chromium PROPERTIES
    ENVIRONMENT "LACUNIER_BINARY=$<TARGET_FILE:lacunier>;LACUNIER_SCREENSHOTS=${CMAKE_BINARY_DIR}/pupils-screenshots"
    TIMEOUT 300 LABELS e2e)
  set_tests_properties(pupils_page_in_chromium PROPERTIES
    ENVIRONMENT "LACUNIER_BINARY=$<TARGET_FILE:lacunier>;LACUNIER_SCREENSHOTS=${CMAKE_BINARY_DIR}/pupils-screenshots"
    TIMEOUT 300 LABELS e2e)
endif()
