#pragma once
// The elephant: a herd led by the oldest elephant of its enclosure. The leader picks where the herd walks,
// bathes, plays in mud or covers itself with sand; the others follow its target. Elephants touch heads,
// calves play-fight and play with their mothers, and an elephant eats with its mouth, swings logs and tires,
// takes lamps and benches near its enclosure and sprays water at visitors who watch it.
#include "animals/animal.h"

class UElephan : public UAnimal {
public:
    static constexpr int factory_id = 12;
    static constexpr uint32_t record_size = 4;

    UElephan() : UAnimal(species_class(factory_id)) {}

    UElephan* as_UElephan() override { return this; }
    // Lightning and the start of snow flap the ears and raise the trunk when the gate lets it; other events go
    // to the unit.
    int32_t on_event(uint32_t event, const void* args) override;
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    int16_t* herd_walk_target() override { return herd_target; }

    // The oldest elephant of the cage (on equal birth dates the one nearest the list's end); the elephant
    // itself outside a cage.
    UAnimal* find_leader() { return herd_leader(); }
    bool is_own_leader() {
        UAnimal* l = find_leader();
        return !l || l == this;
    }
    // The leader's herd target when another elephant leads; null when this one leads.
    const int16_t* leaders_target();

    // The tasks with states of their own, rows of elephant.cpp's table with the idles and the swings. Herd
    // tasks (elephant.cpp).
    void process_herd_walk();
    void herd_walk_finished(int16_t result);
    void process_bathing();
    void bathing_finished(int16_t result);
    void end_bathing();
    void process_mud();
    void mud_finished(int16_t result);
    void process_sand();
    void sand_finished(int16_t result);
    void end_sand();
    void end_herd_task();
    // Paired plays: touching heads (both elephants), a calves' play fight, and a mother with her calf.
    void process_touch_heads();
    void touch_heads_finished(int16_t result);
    void process_play_fight();
    void play_fight_finished(int16_t result);
    void process_play_with_calf();
    void play_with_calf_finished(int16_t result);
    void process_calf_play();
    void calf_play_finished(int16_t result);

    // Feeding, items and visitors (elephant_items.cpp).
    void process_eat_with_mouth();
    void eat_with_mouth_finished(int16_t result);
    void process_pick_up();
    void pick_up_finished(int16_t result);
    void process_spray();
    void spray_finished(int16_t result);
    void end_spray();
    // Whether the cell (vx, vy) lies in the strip ahead of the elephant that its spray reaches (axis facings
    // only).
    bool spray_reaches(int vx, int vy) const;

    // Cell of the destination this elephant last chose as leader or as its bathing spot; -1, -1 none.
    int16_t herd_target[2] = {-1, -1};

    // The terrain tasks share one machine over five states from `first`: start, go, act, follow back, wait.
    struct HerdTask;

private:
    void herd_task_process(const HerdTask& t);
    void herd_task_finished(const HerdTask& t, int16_t result);
    void find_terrain_spot(const HerdTask& t);
    void recruit_herd(uint32_t task);
    void follow_back();
    void wait_for_herd(const HerdTask& t);
    // Walks on (task 7) on top of the task; with the gate refusing it the step fails.
    void walk_off();
};

// The weighted food search: a free eating point of the animal's size at a stocked feeding-station slot of its
// cage, else at food lying in its cage, drawn by the FOOD weights (0 and below never drawn); the point is
// reserved and the order queued at the item. False, with the task told 0, when there is none.
bool weighted_food_search(UAnimal& animal, const char* order, uint16_t p4);
// The food at the animal's first reservation, once the eating order is done: one portion used (the reservation
// released). 1 when taken, 0 with nothing reserved, -1 when the food left the park on the way (every point
// released, nothing eaten).
int take_reserved_food(UAnimal& animal);
