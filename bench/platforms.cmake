# The platform commands on a folder of 50 ten-page exercises: --scorm for
# each, and --site for the folder.
find_package(benchmark REQUIRED)
add_executable(lacunier_platforms_bench ${CMAKE_CURRENT_LIST_DIR}/platforms_bench.cpp)
target_link_libraries(lacunier_platforms_bench PRIVATE lacunier_platforms benchmark::benchmark)
