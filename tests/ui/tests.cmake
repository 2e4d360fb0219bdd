# The window's tests run the whole game: every subsystem's rules, and Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_sources(test_ui PRIVATE ${PROJECT_SOURCE_DIR}/tools/korvanne-campaign/rules.cpp)
target_link_libraries(test_ui PRIVATE Qt6::Test operations combat ai)
