# The window's tests run the whole game: every subsystem's rules, and Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_ui PRIVATE Qt6::Test rules)
# The tests read the scenario files and the pictures of the data folder.
add_dependencies(test_ui art_data)
