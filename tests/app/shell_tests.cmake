# Tests of start-up, exit, settings wiring, Config, About, F1, the language of the window.
quorvane_gui_test(shell_dialogs_test ${CMAKE_CURRENT_LIST_DIR}/shell_dialogs_test.cpp
                  LIBS quorvane_app)
quorvane_gui_test(shell_program_picker_test ${CMAKE_CURRENT_LIST_DIR}/shell_program_picker_test.cpp
                  LIBS quorvane_ui)
quorvane_gui_test(shell_start_test ${CMAKE_CURRENT_LIST_DIR}/shell_start_test.cpp
                  LIBS quorvane_app)
quorvane_gui_test(shell_language_test ${CMAKE_CURRENT_LIST_DIR}/shell_language_test.cpp
                  LIBS quorvane_app)
quorvane_gui_test(file_dialog_language_test
                  ${CMAKE_CURRENT_LIST_DIR}/file_dialog_language_test.cpp LIBS quorvane_app)
