# The campaign test plays the compiled "1806" scenario when it is built.
if(TARGET scenario_data)
  add_dependencies(test_combat scenario_data)
endif()
# The campaign test plays with every rule of the game.
target_link_libraries(test_combat PRIVATE rules)
