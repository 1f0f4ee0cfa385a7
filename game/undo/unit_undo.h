#pragma once
// The park editor's undo records of units: a unit placed (taken away again and its price refunded), a unit
// moved (put back on its former cell and facing), a staff member dismissed (hired again as that same
// person where it stood), an animal sold with its tank (bought back as that same animal), and an animal sent
// to or taken from the player's animal store, and an animal sent onto or taken off a show stage. Each names its unit by
// id and creation stamp and acts only while both match.
//
/// A dismissal record owns its snapshot of the person.
#include "game/exhibit/unit_snapshot.h"
#include "world/park/edit/zoo_undo.h"

#include <cstdint>
#include <memory>

class AnimalRecord;
class AnimalTheater;
class Item;
class Unit;
class Zoo;

class UnitPlaceUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 3;

    explicit UnitPlaceUndo(const Unit& unit);
    // Takes the unit away when it may go, with a shelter of item type 87 it stands in, and books `cost`
    // over its footprint when it is above 0.
    void undo() override;

    uint16_t unit_id;
    uint32_t created_ms;
};

class UnitMoveUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 8;

    // Taken before the move: the unit's cell and facing.
    explicit UnitMoveUndo(const Unit& unit);
    void undo() override;

    uint16_t unit_id;
    uint8_t octant;
    int16_t x, z;
    uint32_t created_ms;
};

class HumanRemovalUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 5;

    // Taken before the dismissal.
    explicit HumanRemovalUndo(Unit& person);
    ~HumanRemovalUndo() override { snapshot.clear(); }
    // Hires the same kind of person again on the saved cell when one may stand there, turns it to the saved
    // facing and writes the snapshot into it. No money moves.
    void undo() override;

    uint16_t zoo_id;
    uint8_t octant;
    int16_t x, z;
    UnitSnapshot snapshot;
};

class AnimalRemovalUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 4;

    // Taken before the animal goes: its record, cell and facing; `cost` takes its price back into the
    // animals' value and the second record refunds its resale deduction.
    explicit AnimalRemovalUndo(Unit& animal);
    ~AnimalRemovalUndo() override;
    // Places the same animal again on the saved cell when it may stand there, and only then books both
    // records.
    void undo() override;

    uint16_t zoo_id;
    uint8_t octant;
    int16_t x, z;
    std::unique_ptr<AnimalRecord> record; // null when the unit was no animal
    UndoCost second_cost;
};

// An animal sent to the store: taken out of the store again and placed where it stood.
class AnimalStoreUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 12;

    // Taken before the animal goes into the store.
    explicit AnimalStoreUndo(const Unit& animal);
    // Finds the stored record by its serial (the newest first), places the animal from it on the saved cell
    // and drops it from the store; only an animal placed back returns its price to the firm's asset
    // account 1.
    void undo() override;

    uint32_t serial;
    uint16_t zoo_id;
    uint8_t octant;
    int16_t x, z;
};

// An animal placed from the store: sent back into the store.
class AnimalUnstoreUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 13;

    explicit AnimalUnstoreUndo(const Unit& animal);
    // Stores the animal again and takes it out of the park with its price out of asset account 1; a full
    // store leaves it in the park.
    void undo() override;

    uint16_t unit_id;
    uint32_t created_ms;
};

// An animal sent onto a show stage: led off it again.
class ShowEnterUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 14;

    explicit ShowEnterUndo(const Unit& animal);
    // While the animal is still on a stage and no visitor watches it: out onto its cell, turned about, and
    // the park's cages, tanks and animals told.
    void undo() override;

    uint16_t unit_id;
    uint32_t created_ms;
};

// An animal taken off a show stage: sent onto it again.
class ShowLeaveUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 15;

    ShowLeaveUndo(const Unit& animal, const Item& stage);
    // While the stage of the animal's park takes it and the animal may go: its task stopped, its
    // interaction points let go, onto the stage, and the park's animals told.
    void undo() override;

    uint16_t unit_id;
    uint32_t created_ms;
    uint32_t stage_id;
};

// An animal came onto or off a show stage: the park's cages and tanks count their animals again and every
// animal of the park weighs its comfort anew.
void settle_show_change(Zoo& zoo);

// Sends the animal onto the stage when the stage takes it and the animal may leave where it is: its task
// stopped, its interaction points let go, what it carries dropped, inside, the park settled; false when it
// did not go. The park's animals show how their mood changed.
bool send_onto_stage(Zoo& zoo, Unit& animal, AnimalTheater& stage);
