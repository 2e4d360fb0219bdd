# The scenario tests use the compiler's own code and the compiled data files.
target_link_libraries(test_tools PRIVATE korvanne_scenario)
