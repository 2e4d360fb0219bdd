# The shipped history files are built before the tests that read them.
if(TARGET korvanne-history-files)
  add_dependencies(test_ai korvanne-history-files)
endif()
