# The pupils' page: its writer, and its web files made into one template
# inside the program at build time.
set(pupils_web ${CMAKE_SOURCE_DIR}/pupils/page.html ${CMAKE_SOURCE_DIR}/pupils/page.css
               ${CMAKE_SOURCE_DIR}/pupils/exercise.js ${CMAKE_SOURCE_DIR}/pupils/wording.js
               ${CMAKE_SOURCE_DIR}/pupils/page.js
               ${CMAKE_SOURCE_DIR}/pupils/platform.js ${CMAKE_SOURCE_DIR}/pupils/results.js ${CMAKE_SOURCE_DIR}/pupils/keep.js
               ${CMAKE_SOURCE_DIR}/pupils/sheet.css)
set(pupils_template ${CMAKE_BINARY_DIR}/pupils/pagetemplate.cpp)
add_custom_command(OUTPUT ${pupils_template}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/pupils -DOUTPUT=${pupils_template}
          -P ${CMAKE_SOURCE_DIR}/pupils/embed.cmake
  DEPENDS ${pupils_web} ${CMAKE_SOURCE_DIR}/pupils/embed.cmake
  COMMENT "Embedding the pupils' page")
file(GLOB pupils_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pupils/*.cpp)
add_library(lacunier_pupils STATIC ${pupils_sources} ${pupils_template})
target_link_libraries(lacunier_pupils PUBLIC lacunier_core)
target_link_libraries(lacunier PRIVATE lacunier_pupils)
