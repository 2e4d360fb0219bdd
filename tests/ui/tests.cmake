# The window's tests run the whole game: every subsystem's rules, and Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_ui PRIVATE Qt6::Test rules)
# The tests read the scenario files and the pictures of the data folder.
add_dependencies(test_ui art_data)
# The network windows' tests play the shipped scenarios on two machines of
# one process, set up as the network tests set them up.
target_sources(test_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/net/net_fixture.cpp)
if(TARGET scenario_data)
  add_dependencies(test_ui scenario_data)
endif()
