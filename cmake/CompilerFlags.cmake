# Every compiler flag of the project lives here.
option(KEM_SANITIZE "Build with -fsanitize=address,undefined" OFF)
option(KEM_TSAN "Build with -fsanitize=thread (tools/run-tsan.sh)" OFF)
option(KEM_TEST_BUILD "Test build: checks of the standard library's preconditions" OFF)

add_library(kem_flags INTERFACE)
target_compile_features(kem_flags INTERFACE cxx_std_20)
set_target_properties(kem_flags PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)
target_compile_options(kem_flags INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wdouble-promotion -Wfloat-conversion -Werror
  -ffp-contract=off -fno-fast-math)
# g++ leaves the signedness of integer conversions out of -Wconversion in C++; clang++
# counts it in, where every int index of a std::vector would warn. Both compilers check
# the same conversions: those that can lose a value's magnitude or precision.
target_compile_options(kem_flags INTERFACE
  $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
# g++ 12 at -O3 reports -Wrestrict on std::string concatenation inside libstdc++ (a false
# positive of that release), which -Werror turns into a failed build.
target_compile_options(kem_flags INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
# Release builds optimise across object files (the model's per-slot steps call one
# another thousands of times a year). The objects keep their ordinary code as well, so
# libkem.a links in projects that do not use link-time optimisation.
option(KEM_LTO "Link-time optimisation in Release builds" ON)
if(KEM_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT KEM_SANITIZE AND NOT KEM_TSAN)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _kem_ipo OUTPUT _kem_ipo_why LANGUAGES CXX)
  if(_kem_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(kem_flags INTERFACE -ffat-lto-objects)
    endif()
  endif()
endif()
if(KEM_TEST_BUILD)
  target_compile_definitions(kem_flags INTERFACE _GLIBCXX_ASSERTIONS)
endif()
if(KEM_SANITIZE)
  target_compile_options(kem_flags INTERFACE -fsanitize=address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kem_flags INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz targets of fuzz/ (clang only): every object built with coverage for libFuzzer
# and the address and undefined-behaviour sanitizers, findings fatal; the targets link
# libFuzzer's main through kem_fuzz_flags.
option(KEM_BUILD_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang++)" OFF)
if(KEM_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KEM_BUILD_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  target_compile_options(kem_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kem_flags INTERFACE -fsanitize=address,undefined)
  add_library(kem_fuzz_flags INTERFACE)
  target_link_options(kem_fuzz_flags INTERFACE -fsanitize=fuzzer)
endif()
# The coverage build of tools/coverage.sh: gcov's counters, updated atomically because
# the sweeps and the run API's tests run assessments on several threads at once.
option(KEM_COVERAGE "Build with gcov's line and branch counters (tools/coverage.sh)" OFF)
if(KEM_COVERAGE)
  target_compile_options(kem_flags INTERFACE --coverage -fprofile-update=atomic)
  target_link_options(kem_flags INTERFACE --coverage)
endif()
if(KEM_TSAN)
  if(KEM_SANITIZE)
    message(FATAL_ERROR "KEM_TSAN and KEM_SANITIZE exclude each other")
  endif()
  target_compile_options(kem_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kem_flags INTERFACE -fsanitize=thread)
endif()
