# Warnings for our own targets only; third-party headers come in as SYSTEM. CI builds (make test
# with CI=true) turn them into errors.
option(TANKS_WERROR "Treat warnings as errors" OFF)
function(tanks_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                            -Wold-style-cast -Woverloaded-virtual)
  if(TANKS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 false positives around coroutines, std::variant and inlined string concatenation.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-dangling-pointer
                                              -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()

# Adds a library of one engine or game module with warnings and the module's include root.
function(tanks_module target)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
  tanks_warnings(${target})
  tanks_precompile(${target})
  # Sources are many and small: compiling them in batches saves much of the build's time. Keep
  # file-level helper names distinct from the neighbours' (or keep such a file out of the batches).
  # Not in the fuzz build (the sanitizer build of make test): there each source is compiled on
  # its own, which shows an include a batch would hide; batching saved it little.
  if(TANKS_BATCH_TESTS AND NOT TANKS_FUZZ)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# The JSON library is by far the heaviest header and the test framework comes next: they are
# precompiled twice in all, once for every library and program (tanks_pch_code) and once for every
# test (tanks_pch_tests), not once per target, which cost several seconds each. A shared header
# is only taken by a target compiled with the same options, so every user gets its options from
# the same functions as the host (tanks_warnings, tanks_test_options). Definitions may differ
# only in macros the precompiled headers never name (ASIO_STANDALONE, B2_SHARED, the paths the
# tests run); a differing one makes the compiler refuse the header, an error with -Werror.
option(TANKS_PCH "Precompile the heavy third-party headers" ON)
option(TANKS_BATCH_TESTS "Compile the sources of each library and test in batches" ON)
set(TANKS_PCH_CODE_HEADERS <string> <vector> <memory> <functional> <nlohmann/json.hpp>)

# Makes the two hosts of the shared headers; called once the build's global options are set.
function(tanks_precompiled_hosts)
  if(NOT TANKS_PCH)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/pch_host.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiled only to make a shared precompiled header.\n")
  add_library(tanks_pch_code OBJECT ${source})
  target_include_directories(tanks_pch_code PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(tanks_pch_code PRIVATE nlohmann_json::nlohmann_json)
  tanks_warnings(tanks_pch_code)
  target_precompile_headers(tanks_pch_code PRIVATE ${TANKS_PCH_CODE_HEADERS})
  add_library(tanks_pch_tests OBJECT ${source})
  target_include_directories(tanks_pch_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(tanks_pch_tests PRIVATE nlohmann_json::nlohmann_json)
  tanks_test_options(tanks_pch_tests)
  target_precompile_headers(tanks_pch_tests PRIVATE ${TANKS_PCH_CODE_HEADERS} <gtest/gtest.h>
                                                    <gmock/gmock.h>)
endfunction()

# A library or program takes the shared header of the code (a test takes the tests' one in
# tanks_test_settings).
function(tanks_precompile target)
  if(TANKS_PCH)
    target_precompile_headers(${target} REUSE_FROM tanks_pch_code)
  endif()
endfunction()

# The options every test binary is compiled with (the host of their shared header too).
function(tanks_test_options target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  tanks_warnings(${target})
  if(TANKS_FUZZ)
    # Tests need no fuzzer coverage (and clang 14 fails on it in some coroutine code).
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  target_compile_definitions(${target} PRIVATE TANKS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# What every test binary shares: those options, the precompiled header and batches.
function(tanks_test_settings target)
  tanks_test_options(${target})
  if(TANKS_PCH)
    target_precompile_headers(${target} REUSE_FROM tanks_pch_tests)
  endif()
  # Test files are many and small: compiling them in batches saves most of the build's time.
  # Keep names in a test file's anonymous namespace distinct from its neighbours'.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TANKS_BATCH_TESTS}
                                             UNITY_BUILD_BATCH_SIZE 6)
endfunction()

# Adds a GoogleTest binary and registers its tests with CTest.
function(tanks_test target)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_DEPS})
  tanks_test_settings(${target})
  # Soak tests are the long ones: a parallel run starts them first (a higher cost), so that it
  # does not end waiting on one that began last. Runs after the first take the measured times.
  set(cost 0)
  if("soak" IN_LIST T_LABELS)
    set(cost 100)
  endif()
  # Parameterised cases are named by index: printed values of pointers differ from run to run.
  # A store left without a folder lands in the build tree, never in the user's data folder.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;TANKS_ASSETS=${PROJECT_SOURCE_DIR}/assets;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-user-data"
               LABELS "${T_LABELS}" COST ${cost})
endfunction()

# Adds a libFuzzer target (only in the fuzz build: TANKS_FUZZ with clang). Every fuzz target
# joins `fuzz_all`; scripts/fuzz.sh runs each one over its corpus folder beside its sources.
# The fuzz build instruments every library for coverage, so a target links the code it feeds
# from the libraries rather than compiling those sources a second time.
function(tanks_fuzz target)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${F_SOURCES})
  target_link_libraries(${target} PRIVATE ${F_DEPS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${target})
endfunction()
