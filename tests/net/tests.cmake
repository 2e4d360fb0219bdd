target_sources(test_net PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/net/net_fixture.cpp)
target_link_libraries(test_net PRIVATE rules)
