# Loading and saving documents: the text file and the exercise file.
find_package(benchmark REQUIRED)
add_executable(lacunier_documents_bench ${CMAKE_CURRENT_LIST_DIR}/documents_bench.cpp)
target_link_libraries(lacunier_documents_bench PRIVATE lacunier_core benchmark::benchmark)
