# Dependencies of the Windows build. Debian has no mingw builds of ICU,
# libcurl or libsodium, so:
# - JSON: nlohmann's header-only library, taken from the host's headers;
# - ICU: the system's own icu.dll (Windows 10 1903+), which exports the
#   stable C API under unversioned names; compiled against the host's ICU
#   headers with renaming off and linked through an import library made here;
# - HTTP: WinHTTP (see src/core/net/win/);
# - the page's asset runtime belongs to the web view and is not built: its
#   headers alone serve the built-in configuration.

# Only the wanted folders of /usr/include are exposed, never the host's C
# library headers.
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir nlohmann unicode)
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${host_include}/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is needed for the Windows build")
endif()
if(NOT EXISTS ${host_include}/unicode/ucasemap.h)
  message(FATAL_ERROR "libicu-dev is needed for the Windows build")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_include})

set(icu_import ${CMAKE_BINARY_DIR}/libicu-system.a)
execute_process(
  COMMAND ${CMAKE_DLLTOOL} --dllname icu.dll --input-def ${CMAKE_CURRENT_LIST_DIR}/icu-system.def
          --output-lib ${icu_import}
  RESULT_VARIABLE dlltool_result)
if(NOT dlltool_result EQUAL 0)
  message(FATAL_ERROR "Could not make the icu.dll import library")
endif()
add_library(PkgConfig::ICU INTERFACE IMPORTED)
set_target_properties(PkgConfig::ICU PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${host_include}
  INTERFACE_COMPILE_DEFINITIONS "U_DISABLE_RENAMING=1;U_SHOW_CPLUSPLUS_API=0"
  INTERFACE_LINK_LIBRARIES ${icu_import})

# Static libraries leave their references open; linking every one of them
# whole into one program shows a function missing from the import libraries
# (icu-system.def, WinHTTP, the shell) at build time rather than on a user's
# machine.
function(ostrel_windows_link_check)
  get_property(libraries GLOBAL PROPERTY OSTREL_LIBRARIES)
  set(main ${CMAKE_BINARY_DIR}/link_check_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_executable(ostrel_windows_link_check ${main})
  set(archives)
  foreach(library IN LISTS libraries)
    list(APPEND archives $<TARGET_FILE:${library}>)
  endforeach()
  # The whole archives come first; the ordinary links after them bring
  # what they depend on.
  target_link_options(ostrel_windows_link_check PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive)
  target_link_libraries(ostrel_windows_link_check PRIVATE ${libraries})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ostrel_windows_link_check)

# Tests of the Windows implementations, to run under wine (tests/wine).
option(OSTREL_BUILD_WINE_TESTS "Build the Windows tests that run under wine" OFF)
if(OSTREL_BUILD_WINE_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "libgtest-dev (its sources in /usr/src/googletest) is needed for the wine tests")
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
