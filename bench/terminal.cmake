# The terminal back end: bytes sent per screen update, CPU used while waiting
# for a key, and the input decoder's speed on a long paste.
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
add_executable(lacunier_terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/pty.cpp)
target_include_directories(lacunier_terminal_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(lacunier_terminal_bench PRIVATE lacunier_core benchmark::benchmark
                      Threads::Threads)
