#pragma once
// The animal show stage (item type 92): trained animals perform inside it for the visitors inside. Old
// animals retire from performing and die there past their maximum age; the performers' living costs are
// charged every game hour. Its score rates the show for visitors and the hot-area grid.
#include "world/items/item.h"

#include <cstdint>

class AnimalTheater : public Item {
public:
    static constexpr int max_retired = 10;
    static constexpr int max_animals = 10; // places kept for performers
    static constexpr int block_size = 32;  // the show block in a save game
    static constexpr int expense_living_cost = 11;
    static constexpr int message_death = 3;

    AnimalTheater() = default;
    ~AnimalTheater() override = default;

    AnimalTheater* as_animal_theater() override { return this; }
    // The item's set-up, then the number after the highest of the zoo's other theaters.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Once per game minute: retirement, deaths of old age and the hourly living cost.
    void process() override;
    // The own name, else the record's name and the number (one buffer for all theaters, valid until the
    // next call).
    const char* display_name() const override;

    int16_t visitors_inside() const;
    int16_t animals_inside() const;
    bool is_full() const { return animals_inside() >= max_animals; }
    bool can_accept(uint16_t animal) const { return !is_full() && inside_index(animal) == 0; }
    bool is_watched(uint16_t animal) const;
    int32_t retired_index(uint16_t unit) const; // 0-based, -1 when absent
    bool can_release(uint16_t animal) const { return inside_index(animal) != 0 && !is_watched(animal); }
    // Unless a visitor inside watches it.
    void remove_retired(uint16_t animal);
    // Visitors while fewer than the room less the performers' places are inside; animals while not full.
    bool can_enter(uint16_t unit) const;
    // Performers' count and mean rating, weighted by the item constants; 0 without performers.
    float score() const;
    // A performer drawn with its rating as weight; 0 without performers.
    uint16_t pick_performer();

    int write(File& file) override;
    // Refuses a retired count outside 0..10.
    int read(File& file) override;

    uint16_t number = 0;
    uint32_t last_minute = 0;
    uint32_t last_charge = 0;
    uint16_t retired[max_retired] = {};
    int16_t retired_count = 0;

private:
    // An animal inside, trained and not retired; its rating.
    bool is_performer(uint16_t unit, float& rating) const;
    // Drops the retired ids of animals no longer inside.
    void prune_retired();
    void retire_and_bury();
    void charge_living_cost(uint32_t minute);
};
