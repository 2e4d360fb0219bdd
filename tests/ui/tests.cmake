# The window's tests run the whole game: every subsystem's rules, and Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_ui PRIVATE Qt6::Test rules)
# The network windows' tests play the shipped scenarios on two machines of
# one process, set up as the network tests set them up.
target_sources(test_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/net/net_fixture.cpp)
# The map painting tests read what the map painter drew from a recording.
target_sources(test_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/recording_map_canvas.cpp)
# The boxes' tests read the texts a widget drew from a recording.
target_sources(test_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/drawn_text.cpp)
