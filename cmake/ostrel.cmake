# Shared build helpers. A module is one folder whose sources are globbed, so
# adding a file never means editing a list elsewhere.

set(OSTREL_WARNINGS -Wall -Wextra)

# Adds every direct sub-folder of DIR that carries a CMakeLists.txt.
function(ostrel_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(path ${dir}/${child})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${path}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/CMakeLists.txt
       AND NOT child STREQUAL "support")
      add_subdirectory(${path})
    endif()
  endforeach()
endfunction()

# Sources of the calling folder; files under win/ build only for Windows and
# files under posix/ only elsewhere.
function(ostrel_glob_sources out)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    list(FILTER srcs EXCLUDE REGEX "/posix/")
  else()
    list(FILTER srcs EXCLUDE REGEX "/win/")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# ostrel_library(name DEPS dep...): a static library of the calling folder.
# Headers are included as "core/json/reader.h" relative to src/.
function(ostrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  ostrel_glob_sources(srcs)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${OSTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY OSTREL_LIBRARIES ${name})
endfunction()

# ostrel_test(name DEPS dep... LONG test...): one GoogleTest binary from the
# calling folder, registered with CTest. Its main isolates HOME and Git's
# global file. The LONG tests are started before all others, so a parallel
# run does not end waiting for them alone.
function(ostrel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LONG" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${OSTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ostrel_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "unit")
  if(ARG_LONG)
    # Read by CTest after the discovered tests, which only then exist.
    set(order ${CMAKE_CURRENT_BINARY_DIR}/${name}_long.cmake)
    file(WRITE ${order} "set_tests_properties(${ARG_LONG} PROPERTIES COST 100000)\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${order})
  endif()
endfunction()

# ostrel_bench(name DEPS dep...): one Google Benchmark binary from the calling folder.
function(ostrel_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_compile_options(${name} PRIVATE ${OSTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

include(GoogleTest)
