# The editor's benchmarks: screen updates, keystrokes, flattening and cutting.
find_package(benchmark REQUIRED)
add_executable(lacunier_editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(lacunier_editor_bench PRIVATE lacunier_core benchmark::benchmark)
