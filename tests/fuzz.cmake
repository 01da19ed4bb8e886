# The libFuzzer targets of tests/fuzz, built with clang whatever compiles the
# rest (a project of its own, built as part of this one), and a short run of
# each as a test labelled "fuzz". Skipped, with a note, when no clang with
# libFuzzer and the sanitizer runtimes is found. Long runs: tests/fuzz/run-long.sh.
option(LACUNIER_FUZZ "Build the fuzz targets and run them briefly as tests (needs clang)" ON)
set(LACUNIER_FUZZ_SECONDS 20 CACHE STRING "Length of each fuzz target's run in the tests")

if(LACUNIER_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(fuzz_cxx ${CMAKE_CXX_COMPILER})
  else()
    find_program(fuzz_cxx NAMES clang++ clang++-14 clang++-15 clang++-16)
  endif()
  set(fuzz_ok FALSE)
  if(fuzz_cxx)
    # libFuzzer and the sanitizer runtimes come in a package of their own.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) { return 0; }\n")
    execute_process(
      COMMAND ${fuzz_cxx} -fsanitize=fuzzer,address,undefined ${probe} -o ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe
      RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(fuzz_ok TRUE)
    endif()
  endif()

  if(NOT fuzz_ok)
    message(STATUS "No clang with libFuzzer (packages clang and libclang-rt-dev): the fuzz tests are skipped")
  else()
    include(ExternalProject)
    set(fuzz_dir ${CMAKE_BINARY_DIR}/fuzz)
    file(GLOB fuzz_target_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    set(fuzz_binaries)
    foreach(src ${fuzz_target_sources})
      get_filename_component(name ${src} NAME_WE)
      list(APPEND fuzz_binaries ${fuzz_dir}/${name})
    endforeach()
    ExternalProject_Add(lacunier_fuzzers
      SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
      BINARY_DIR ${fuzz_dir}
      CMAKE_ARGS -DCMAKE_CXX_COMPILER=${fuzz_cxx} -DCMAKE_BUILD_TYPE=RelWithDebInfo
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${fuzz_binaries}
      INSTALL_COMMAND "")
    foreach(src ${fuzz_target_sources})
      get_filename_component(name ${src} NAME_WE)
      string(REGEX REPLACE "_fuzz$" "" target ${name})
      # Token streams need room to get anywhere: longer inputs from the start.
      set(extra)
      if(target STREQUAL "edittext" OR target STREQUAL "program" OR target STREQUAL "roundtrip")
        set(extra -max_len=4096 -len_control=10)
      endif()
      add_test(NAME fuzz_${target}
               COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run-short.sh ${fuzz_dir}/${name}
                       ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target} ${fuzz_dir}/artifacts
                       ${LACUNIER_FUZZ_SECONDS} ${extra})
      set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 300)
    endforeach()
  endif()
endif()
