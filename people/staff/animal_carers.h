#pragma once
// What the zoo keeper and the marine specialist share: the list of their area signs (their work areas),
// the four animal-care skills with their hourly training, the search of a unit's props, and the main task
// that chains their jobs one sub-task at a time.
#include "engine/dyn_array.h"

#include <cstdint>

class Cage;
class ExhibitMarker;
class File;
class Item;
enum class StaffSkill : uint8_t;
class Tank;
class Unit;
class UHuman;
class UWorker;
class Zoo;

// The item ids of a worker's area signs (item type 52), 1-based. An empty list lets the worker work
// anywhere in its zoo. An entry whose sign is gone counts as no sign in every query.
class WorkAreas {
public:
    static constexpr uint32_t grow_step = 4;

    WorkAreas();
    ~WorkAreas();
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    int count() const { return ids.count; }
    bool empty() const { return ids.count == 0; }
    uint32_t id(int k) const { return ids.id_at(k); }
    // Count 0, storage back to one grow step.
    void clear();
    // The sign of the k-th entry; null outside the list or for an entry whose item is no area sign now.
    ExhibitMarker* get(int k) const;
    // 1-based place of the sign, searched from the last entry; 0 when not listed.
    int find(const Item& sign) const;
    // Appends the sign's id (a duplicate is listed twice).
    void add(const Item& sign);
    // Removes the entry nearest the end, keeping the order of the others.
    void remove(const Item& sign);
    // The last listed sign standing in the zoo whose first cell carries the cage's (tank's) id; null for a
    // null region or when none does.
    ExhibitMarker* sign_in_cage(const Zoo* zoo, const Cage* cage) const;
    ExhibitMarker* sign_in_tank(const Zoo* zoo, const Tank* tank) const;
    // The list as a dynamic-array record; reading refuses a header or count that does not fit the file.
    int write(File& file) const;
    int read(File& file);

private:
    // The last listed sign of the zoo whose first cell `matches`.
    template <class Match>
    ExhibitMarker* last_sign_where(const Zoo* zoo, Match matches) const;

    DynArray ids;
};

// 1-based place, in the unit's attached props, of the first prop whose record has the item type; 0 when none.
int16_t find_prop_of_type(const Unit& unit, uint16_t item_type);

// The four skills of an animal carer and the rates the managers teach them with.
struct CarerSkills {
    float subdue = 0;
    float animal_care = 0;
    float feed = 0;
    float cure = 0;

    // The field of one of the four skills; null for any other skill.
    float* field(StaffSkill which);
};
struct CarerTraining {
    float skill_weights[4]; // subdue, animal_care, feed, cure
    float rates[5];         // those four and diligence
};

// subdue, animal_care, feed and cure by their weights.
float carer_skill(const CarerSkills& skills, const CarerTraining& training);
// One game hour of training: the zoo's managers teach (a curator subdue and animal care, a veterinarian
// feeding and curing, an education director diligence), then the worker's budget buys training when the
// group's cash covers all of it (booked in category 5); a zoo without a firm's group has no money.
void train_carer(UWorker& worker, CarerSkills& skills, const CarerTraining& training);
// A skill raised by a piece of work, capped at 100; the player's own character gains nothing.
void gain_skill(const UWorker& worker, float& skill, float amount);

// The main task's steps: the sub-task of a step is started over the main task (which gets result 0 back at
// once when the unit may not do it). The idle step walks around one time in ten, else plays the special
// idle (not twice in a row) one time in three, else idles two to four game minutes.
void start_chain_task(Unit& unit, uint32_t task, int32_t parameter);
void start_idle_step(Unit& unit);
// The cage stop test of a walk: counts down the cells met in the watched cage (0: outside every cage);
// 1 once the count reaches 0.
int count_down_in_region(uint16_t region, uint16_t watched, int16_t& count);
// A new cell's test for the keeper and the specialist: animal-passable and no pool water.
struct ZooCell;
bool carer_can_enter(const ZooCell& cell);
