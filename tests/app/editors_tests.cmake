# Tests of the outside editors, the list of written pages, the run's end, the help viewer.
