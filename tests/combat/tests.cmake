# The campaign test plays the compiled "1806" scenario when it is built.
if(TARGET scenario_data)
  add_dependencies(test_combat scenario_data)
endif()
