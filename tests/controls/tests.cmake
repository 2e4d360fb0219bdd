# The controls tests drive the widgets with QTest; the art tests call the
# art tool's drawing and read the scenario files it draws from.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_controls PRIVATE Qt6::Test engine)
if(TARGET korvanne_art)
  target_link_libraries(test_controls PRIVATE korvanne_art)
endif()
target_sources(test_controls PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/controls/leak_suppressions.cpp)
target_sources(test_controls PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/controls/recording_canvas.cpp)
