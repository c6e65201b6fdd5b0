# Fuzzing needs a compiler with libFuzzer (clang's -fsanitize=fuzzer). With
# one and ORVO_FUZZ on (tools/fuzz.sh turns it on in its own build folder),
# the whole tree is instrumented for coverage and with the sanitizers in
# ORVO_FUZZ_SANITIZERS, and tests/fuzz builds a libFuzzer program per parser;
# an ordinary clang build stays an ordinary build. Without one (g++), nothing changes: the seed
# tests of tests/fuzz still run every seed through each target's entry.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
]] ORVO_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)

option(ORVO_FUZZ "Instrument the tree and build the libFuzzer programs under tests/fuzz" OFF)
set(ORVO_FUZZ_SANITIZERS "address,undefined" CACHE STRING "Sanitizers of a fuzzing build")
if(ORVO_FUZZ AND NOT ORVO_HAVE_LIBFUZZER)
  message(WARNING "ORVO_FUZZ needs a compiler with libFuzzer (clang); the fuzz programs are not built")
  set(ORVO_FUZZ OFF)
endif()
if(ORVO_FUZZ)
  message(STATUS "Fuzzing build: coverage and ${ORVO_FUZZ_SANITIZERS} everywhere, fuzz_* programs in tests/fuzz")
  add_compile_options(-fsanitize=fuzzer-no-link,${ORVO_FUZZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVO_FUZZ_SANITIZERS})
endif()
