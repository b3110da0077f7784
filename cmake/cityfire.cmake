# One static library per source folder. Every *.cpp in the folder (recursively) belongs to the
# library, every *_test.cpp to its test binary, so adding a file needs no edit here.
#
#   cf_module(cf_core DEPS glm::glm ...)
# GoogleTest and GoogleMock are the heaviest headers of every test file; each test binary parses
# them once. With them precompiled, g++ 12 at -O2 reports out-of-bounds copies inside ordinary
# std::string concatenations of test code (known false positives of that compiler's string
# inlining), so test binaries do without those three warnings; the game and engine keep them.
function(cf_test_pch target)
  target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <string> <vector> <memory>)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
endfunction()

# The browser build: most of each file's compile is the standard library's headers, parsed
# again by every file, so each library parses them once into a precompiled header. (The desktop
# builds keep ccache's hits and every file's own include list honest.)
function(cf_web_pch target)
  if(EMSCRIPTEN AND CITYFIRE_WEB_PCH)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <deque> <filesystem>
      <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
      <tuple> <unordered_map> <unordered_set> <utility> <variant> <vector>)
  endif()
endfunction()

# A file named *_desktop.cpp, *_web.cpp or *_android.cpp is one target's backend: only the build
# for that target compiles it.
function(cf_target_sources listvar)
  set(files ${${listvar}})
  if(EMSCRIPTEN)
    list(FILTER files EXCLUDE REGEX "_(desktop|android)(_test)?\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_(web|android)(_test)?\\.cpp$")
  endif()
  set(${listvar} ${files} PARENT_SCOPE)
endfunction()

function(cf_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  cf_target_sources(all_sources)
  set(sources ${all_sources})
  set(tests ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  if(sources)
    add_library(${name} STATIC ${sources})
    cf_web_pch(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    target_compile_definitions(${name} PUBLIC CITYFIRE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    target_compile_definitions(${name} INTERFACE CITYFIRE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()

  if(tests AND CITYFIRE_TESTS)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gmock_main)
    cf_test_pch(${name}_tests)
    # The tests run through `cmake -E env` so every one of them sees the whole environment
    # (a list-valued ENVIRONMENT property does not survive test discovery).
    set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;CITYFIRE_BIN_DIR=${PROJECT_BINARY_DIR}/app")
    # Every test case runs in its own process, so static state starts clean.
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
