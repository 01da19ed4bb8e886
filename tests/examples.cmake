# The sample work folder examples/ is written by the program's own writers:
# `ninja -C build examples` regenerates it, and examples_test.cpp checks that
# the committed files are what the writers produce.
add_executable(make_examples
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/make_examples.cpp)
target_link_libraries(make_examples PRIVATE lacunier_core)
target_sources(lacunier_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/examples/make_examples.cpp)
add_custom_target(examples
  COMMAND make_examples ${CMAKE_SOURCE_DIR}/examples
  COMMENT "Writing the sample documents into examples/")
