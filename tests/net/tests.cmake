# The network tests play the shipped scenarios.
if(TARGET scenario_data)
  add_dependencies(test_net scenario_data)
endif()
target_sources(test_net PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/net/net_fixture.cpp)
# Two campaign runners play each other over TCP.
if(TARGET korvanne-campaign)
  add_dependencies(test_net korvanne-campaign)
endif()
target_link_libraries(test_net PRIVATE rules)
