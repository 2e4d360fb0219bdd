# The window's tests run the whole game: every subsystem's rules, and Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_ui PRIVATE Qt6::Test rules)
if(TARGET scenario_data)
  add_dependencies(test_ui scenario_data)
endif()
