# Start-up, splash, exit, settings at start and exit, Config, About, the program, installing.
