# Controls of the framework: collections, streams, help files, path forms, input lines, history,
# clusters, scroll bars, list viewers, file lists, the file dialog and the help window.
target_sources(zelmo_tui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format_str.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scroll_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cluster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
)

# The help compiler runs on the build machine; it needs the help file format and the streams,
# not the screen.
add_executable(zelmo_helpc
  ${CMAKE_CURRENT_LIST_DIR}/help_compiler/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream.cpp
)
target_link_libraries(zelmo_helpc PRIVATE zelmo_dos)

# zelmo_compile_help(<target> <source> <output>): a target that compiles a help source into a
# help file whenever the source changes.
function(zelmo_compile_help target source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND zelmo_helpc ${source} ${output}
    DEPENDS zelmo_helpc ${source}
    COMMENT "Compiling help ${source}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
