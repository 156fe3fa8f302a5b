# Tests of the outside editors, the list of written pages, the run's end, the help viewer.
quorvane_gui_test(editors_launcher_test editors_launcher_test.cpp editors_recorder_script.cpp
                  LIBS quorvane_app)
quorvane_gui_test(editors_gio_test editors_gio_test.cpp editors_recorder_script.cpp
                  LIBS quorvane_app)
quorvane_gui_test(editors_run_end_test editors_run_end_test.cpp LIBS quorvane_app)
quorvane_gui_test(help_viewer_test help_viewer_test.cpp LIBS quorvane_app)
