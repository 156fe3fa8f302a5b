# quorvane_fuzzer(...) lines, one per fuzz target.
quorvane_fuzzer(profile_reader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/profile_reader_fuzzer.cpp
    LIBS quorvane_settings)
quorvane_fuzzer(sources_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/sources_fuzzer.cpp
    LIBS quorvane_sources)
quorvane_fuzzer(line_engine_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/line_engine_fuzzer.cpp
    LIBS quorvane_engine quorvane_settings)
