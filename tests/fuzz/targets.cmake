# quorvane_fuzzer(...) lines, one per fuzz target.
