# Tests of start-up, exit, settings wiring, Config, About, F1.
