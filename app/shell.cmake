# Start-up, splash, exit, settings at start and exit, Config, About, the program, installing.
include(GNUInstallDirs)

target_sources(quorvane_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/boot_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_arguments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_up.cpp
    ${CMAKE_CURRENT_LIST_DIR}/version_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
)

add_executable(quorvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvane PRIVATE quorvane_app)
quorvane_warnings(quorvane)

# The desktop icon is drawn by the program's own icon code, so the installed PNGs and the
# windows' icon cannot drift apart.
add_executable(quorvane-render-icon ${CMAKE_CURRENT_LIST_DIR}/render_icon.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/program_icon.cpp)
target_include_directories(quorvane-render-icon PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quorvane-render-icon PRIVATE Qt6::Gui)
quorvane_warnings(quorvane-render-icon)

set(QUORVANE_ICON_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(QUORVANE_ICON_SIZES 16 24 32 48 64 128 256)
set(QUORVANE_ICON_FILES)
foreach(size IN LISTS QUORVANE_ICON_SIZES)
    list(APPEND QUORVANE_ICON_FILES ${QUORVANE_ICON_FOLDER}/${size}x${size}/quorvane.png)
endforeach()
add_custom_command(
    OUTPUT ${QUORVANE_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:quorvane-render-icon> ${QUORVANE_ICON_FOLDER}
    DEPENDS quorvane-render-icon
    COMMENT "Drawing the program icon")
add_custom_target(quorvane_icons ALL DEPENDS ${QUORVANE_ICON_FILES})

install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size IN LISTS QUORVANE_ICON_SIZES)
    install(FILES ${QUORVANE_ICON_FOLDER}/${size}x${size}/quorvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
