# The text-mode application framework: terminal backends, views, application, menus, status
# line, dialogs and message boxes. controls.cmake adds the controls to the same target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)

set(ZELMO_TUI_HEAP_BUDGET 4194304 CACHE STRING "Heap budget of the text-mode framework in bytes")

add_library(zelmo_tui
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curses_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curses_terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/static_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
)
target_include_directories(zelmo_tui PUBLIC ${PROJECT_SOURCE_DIR}/platform)
target_compile_definitions(zelmo_tui PUBLIC ZELMO_TUI_HEAP_BUDGET=${ZELMO_TUI_HEAP_BUDGET})
target_link_libraries(zelmo_tui PUBLIC zelmo_dos PRIVATE PkgConfig::NCURSESW)
