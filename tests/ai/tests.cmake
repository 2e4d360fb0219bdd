# The whole-campaign tests play with every rule of the game.
target_link_libraries(test_ai PRIVATE rules)
# The campaigns played with the plain contact and town control.
target_link_libraries(test_ai PRIVATE test_reference_control)
