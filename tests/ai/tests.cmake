# The shipped history files and the scenario files are built before the
# tests that read them.
if(TARGET korvanne-history-files)
  add_dependencies(test_ai korvanne-history-files)
endif()
if(TARGET scenario_data)
  add_dependencies(test_ai scenario_data)
endif()
# The whole-campaign tests play with every rule of the game.
target_link_libraries(test_ai PRIVATE rules)
# The campaigns played with the plain contact and town control.
target_link_libraries(test_ai PRIVATE test_reference_control)
