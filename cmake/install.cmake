# What `cmake --install` puts under the prefix: the stripped executable, its desktop
# entry and the icon in every hicolor size, so desktops list the application.
include(GNUInstallDirs)

if(NOT TARGET ostrel)
  return()
endif()

find_program(OSTREL_RSVG_CONVERT rsvg-convert REQUIRED)

set(OSTREL_APP_ID com.tandrevik.ostrel)
set(OSTREL_ICON_SVG ${PROJECT_SOURCE_DIR}/web/icons/app-icon.svg)
set(OSTREL_ICON_SIZES 16 32 48 64 128 256 512)

set(icon_files)
foreach(size IN LISTS OSTREL_ICON_SIZES)
  set(dir ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  set(png ${dir}/${OSTREL_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${OSTREL_RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${png} ${OSTREL_ICON_SVG}
    DEPENDS ${OSTREL_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} application icon"
    VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(ostrel_icons ALL DEPENDS ${icon_files})

# The build keeps its debug information for the tests; the installed program
# goes without, as `cmake --install --strip` would leave it.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS ostrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${OSTREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
