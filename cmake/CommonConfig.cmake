# One place for the compiler settings every target of the project links.
add_library(formsmith_common INTERFACE)
target_compile_features(formsmith_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(formsmith_common INTERFACE
  -Wall -Wextra -pedantic -Wnon-virtual-dtor)
target_include_directories(formsmith_common INTERFACE ${CMAKE_SOURCE_DIR})

if(SANITIZE)
  include(CheckCXXCompilerFlag)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
  check_cxx_compiler_flag(-fsanitize=address,undefined FORMSMITH_HAS_SANITIZERS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT FORMSMITH_HAS_SANITIZERS)
    message(FATAL_ERROR "SANITIZE=ON, but the compiler cannot build with -fsanitize=address,undefined")
  endif()
  target_compile_options(formsmith_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(formsmith_common INTERFACE -fsanitize=address,undefined)
endif()

option(FUZZ "Build the libFuzzer targets of fuzz/ (clang only)" OFF)
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FUZZ=ON needs clang: configure with CC=clang CXX=clang++")
  endif()
  target_compile_options(formsmith_common INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(formsmith_common INTERFACE -fsanitize=address,undefined)
endif()

# A library target made of every source file of one folder.
function(formsmith_folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A layer whose first file has not arrived yet still offers its target.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE formsmith_common ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC formsmith_common ${ARGN})
endfunction()

# One GoogleTest program made of every test file of one folder, registered with CTest.
function(formsmith_folder_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE formsmith_common GTest::gtest GTest::gmock GTest::gtest_main ${ARGN})
  target_compile_definitions(${name} PRIVATE
    FORMSMITH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    FORMSMITH_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    FORMSMITH_DIST_DIR="${FORMSMITH_DIST_DIR}")
  add_test(NAME ${name} COMMAND ${name})
endfunction()
