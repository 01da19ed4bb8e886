# The pupils' page: writing it for a 10-page exercise.
find_package(benchmark REQUIRED)
add_executable(lacunier_pupils_bench ${CMAKE_CURRENT_LIST_DIR}/pupils_bench.cpp)
target_link_libraries(lacunier_pupils_bench PRIVATE lacunier_pupils benchmark::benchmark)
