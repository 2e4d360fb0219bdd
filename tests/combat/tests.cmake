# The campaign test plays with every rule of the game.
target_link_libraries(test_combat PRIVATE rules)
