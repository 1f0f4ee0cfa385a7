#pragma once
// The animals that live in water and go ashore: the sea lion, the sea otter, the turtle and the walrus.
// Their tasks follow four patterns: a run to a destination around a cell, a display at the water surface
// of their tank, a display where they stand, and a play fight of two. They keep three reserved words; the
// walrus also keeps its skin colour, which fades to pink on land and back to white in the water.
#include "animals/species_frame.h"

#include <array>
#include <span>

enum class AmphibiousPattern : uint8_t { run_around, surface, in_place, play_fight };

struct AmphibiousTask {
    uint32_t task;
    AmphibiousPattern pattern;
    const char* order;             // none for the run and the fight
    bool count_from_param = false; // an in-place order whose count is the task's parameter
};

class UAmphibious : public USpecies {
public:
    static constexpr uint32_t record_size = 12;

    explicit UAmphibious(int factory, uint32_t demo_first = 0, uint32_t demo_last = 0)
        : USpecies(species_class(factory)) {
        block.first_trick_task = static_cast<int16_t>(demo_first);
        block.last_trick_task = static_cast<int16_t>(demo_last);
    }

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The task rows of every amphibious class; the row of a task, null for another's.
    static std::span<const AmphibiousTask> tasks();
    static const AmphibiousTask* task_row(uint32_t task);

    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    std::array<uint32_t, 3> words{};
};

class USeaLion : public UAmphibious {
public:
    static constexpr int factory_id = 41;
    USeaLion() : UAmphibious(factory_id, 433, 434) {}
    USeaLion* as_USeaLion() override { return this; }
};

class USeaOtter : public UAmphibious {
public:
    static constexpr int factory_id = 42;
    USeaOtter() : UAmphibious(factory_id) {}
    USeaOtter* as_USeaOtter() override { return this; }
};

class UTurtle : public UAmphibious {
public:
    static constexpr int factory_id = 46;
    UTurtle() : UAmphibious(factory_id, 443, 445) {}
    UTurtle* as_UTurtle() override { return this; }
};

class UWalrus : public UAmphibious {
public:
    static constexpr int factory_id = 47;
    static constexpr uint32_t walrus_record_size = 26;

    UWalrus() : UAmphibious(factory_id, 447, 447) { skin = WalrusColour{1, 1, {255.0f, 255.0f, 255.0f}}; }
    UWalrus* as_UWalrus() override { return this; }
    WalrusColour* walrus_colour() override { return &skin; }
    // The colour it fades toward: 0 the land colour, 1 white.
    void set_colour_target(uint8_t target) { skin.target = target; }

    uint32_t own_record_size() const override { return walrus_record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    WalrusColour skin;
};
