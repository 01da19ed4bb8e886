# The exercise in the formats other platforms import: Moodle XML, H5P, and
# the zip those packages come in.
file(GLOB platforms_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platforms/*.cpp)
add_library(lacunier_platforms STATIC ${platforms_sources})
target_link_libraries(lacunier_platforms PUBLIC lacunier_core lacunier_pupils)
target_link_libraries(lacunier PRIVATE lacunier_platforms)
