#pragma once
// The need thresholds of the group "TASK" of the game-play constants, read once at start-up: the levels at
// which animals start to eat, drink, sleep or mate, the three levels at which a visitor looks for a drink,
// food, a rest room or rest, and the two derived levels a third and two thirds of the way from the
// animals' eating and drinking levels to 100. (The rate factors of the same group are read with the
// catalogue constants, which the species catalogue needs while it loads.)
struct TaskConstants {
    float drink = 0, eat = 0, or_c = 0, sleep = 0, mating = 0;
    float drink_level2 = 0, drink_level3 = 0, eat_level2 = 0, eat_level3 = 0;
    float visitor_drink[3] = {}, visitor_eat[3] = {}, visitor_pee[3] = {}, visitor_rest[3] = {};
};

extern TaskConstants task_constants;

// Reads the group from game_play_res; a missing key is fatal, naming the group and the key.
void load_task_constants();
