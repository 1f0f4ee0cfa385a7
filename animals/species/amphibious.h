#pragma once
// The animals that live in water and go ashore (the sea lion, the sea otter, the turtle and the walrus)
// and the fish of the tanks that have tasks of their own (white shark, sailfish, sawfish). Their tasks
// follow six patterns: a run to a destination around a cell, a display at the water surface of their tank,
// a display where they stand, a play fight of two, a swim to a random point of the tank and a display
// there. They keep three reserved words; the walrus also keeps its skin colour, which fades to pink on land
// and back to white in the water. The fish keep the fixed fish heights.
#include "animals/species/species_frame.h"

#include <array>
#include <span>

enum class WaterPattern : uint8_t { run_around, surface, in_place, play_fight, walk_around, tank_display };

struct WaterTask {
    uint32_t task;
    WaterPattern pattern;
    const char* order;             // none for the run and the fight
    bool count_from_param = false; // an in-place order whose count is the task's parameter
};

class UWaterSpecies : public USpecies {
public:
    static constexpr uint32_t record_size = 12;

    explicit UWaterSpecies(int factory, uint32_t demo_first = 0, uint32_t demo_last = 0)
        : USpecies(species_class(factory)) {
        block.first_trick_task = static_cast<int16_t>(demo_first);
        block.last_trick_task = static_cast<int16_t>(demo_last);
    }

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The task rows of every class; the row of a task, null for another's.
    static std::span<const WaterTask> tasks();
    static const WaterTask* task_row(uint32_t task);

    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    std::array<uint32_t, 3> words{};
};

class USeaLion : public UWaterSpecies {
public:
    static constexpr int factory_id = 41;
    USeaLion() : UWaterSpecies(factory_id, 433, 434) {}
    USeaLion* as_USeaLion() override { return this; }
};

class USeaOtter : public UWaterSpecies {
public:
    static constexpr int factory_id = 42;
    USeaOtter() : UWaterSpecies(factory_id) {}
    USeaOtter* as_USeaOtter() override { return this; }
};

class UTurtle : public UWaterSpecies {
public:
    static constexpr int factory_id = 46;
    UTurtle() : UWaterSpecies(factory_id, 443, 445) {}
    UTurtle* as_UTurtle() override { return this; }
};

// The fish: heights only from their orders, held within -960..448.
class UTankFish : public UWaterSpecies {
public:
    using UWaterSpecies::UWaterSpecies;
    void update_height() override;
};

class UWShark : public UTankFish {
public:
    static constexpr int factory_id = 48;
    UWShark() : UTankFish(factory_id, 452, 458) {}
    UWShark* as_UWShark() override { return this; }
};

class USailfish : public UTankFish {
public:
    static constexpr int factory_id = 38;
    USailfish() : UTankFish(factory_id, 426, 426) {}
    USailfish* as_USailfish() override { return this; }
};

class USawfish : public UTankFish {
public:
    static constexpr int factory_id = 39;
    USawfish() : UTankFish(factory_id) {}
    USawfish* as_USawfish() override { return this; }
};

class UWalrus : public UWaterSpecies {
public:
    static constexpr int factory_id = 47;
    static constexpr uint32_t walrus_record_size = 26;

    UWalrus() : UWaterSpecies(factory_id, 447, 447) { skin = WalrusColour{1, 1, {255.0f, 255.0f, 255.0f}}; }
    UWalrus* as_UWalrus() override { return this; }
    // Its skin: set_colour_target (the unit's) picks the colour it fades toward, 0 the land colour, 1 white.
    WalrusColour* walrus_colour() override { return &skin; }

    uint32_t own_record_size() const override { return walrus_record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    WalrusColour skin;
};
