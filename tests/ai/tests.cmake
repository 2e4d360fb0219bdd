# The whole-campaign tests play with every rule of the game.
target_link_libraries(test_ai PRIVATE rules)
