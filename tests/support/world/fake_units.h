#pragma once
// Units for the world tests: visitors, staff and animals kept by id, each a unit body answering what the
// world asks of it from the fields a test sets, and the registry answering the unit services. Each unit is
// its own world object (vehicles hang it on a seat, events reach it). What the world tells a unit is kept: plain
// actions in the log in call order ("tick 3", "stop 3", "remove 3 refund", "ICON_HAPPY 3", "release 3", "leave 3",
// "region 3", "ride over 3", "work area 12", "event 1 3"), the rest in the unit's fields.
//     test::FakeUnits units;
//     test::InstalledUnits scope(units);
//     units.add(4, UnitKind::visitor).spending = 20;
// A test that needs a special answer subclasses FakeUnits and overrides that method.
//
/// The units belong to the registry; a unit added again under its id replaces the old one.
#include "tests/support/engine/installed.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/human_side.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

class FakeUnits;

struct FakeUnit : UnitBody {
    FakeUnits* owner = nullptr;
    uint16_t id = 0;
    uint32_t serial = 1;
    UnitKind kind = UnitKind::other;
    bool present = true; // false once removed: no longer found by id
    Zoo* home = nullptr;
    bool departing = false; // leaving
    bool leaves_in_tick = false;

    // Where it stands: the cells it covers (inclusive; its cell is the first), false `placed` for
    // nowhere; its position, body height and species model; its actor's head; the item it is inside.
    bool placed = true;
    int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    float x = 0, y = 0, z = 0;
    float stature = 0; // body height
    const SpeciesModelInfo* model = nullptr;
    bool has_actor = false;
    float head_x = 0, head_y = 0, head_height = 0;
    uint32_t inside = 0;
    bool in_scene = true;       // has a scene model
    bool drops_bubble = true;   // takes its bubble off the list when asked to drop it
    int bubbles_dropped = 0;    // times asked
    int removed_from_scene = 0; // +1 each time, +100 when faded

    // Animals.
    uint16_t tank = 0;
    bool in_water = false;
    float height = 0;
    bool hungry = false;
    int comfort_marks = 0;
    uint16_t subspecies = 1;
    float age = 1, training = 0, rating = 0, price = 0, happiness = 50, reputation = 0;
    uint32_t assigned_item = 0;
    bool own_merchandise = false;

    // Staff: the zoo's avatar is the player's keeper or the player's marine specialist; a manager's
    // research slots.
    bool player_keeper = false;
    bool player_specialist = false;
    std::vector<ManagerResearchSlot> research;

    // Visitors.
    float admission = 0, spending = 0, satisfaction = 0;
    uint16_t watched = 0;
    int balloon = 0;
    std::vector<uint16_t> group; // members' ids, leader first; empty: alone

    // Riders: the item the unit waits for or rides (train station or boat lake), when it was seated and
    // the results its task was told. Told 1 while waiting it rides; told 0, or 1 while riding, it is done.
    uint32_t waiting = 0, riding = 0, seated_at = 0;
    std::vector<int> results;

    // Stands on the cells from (x, z), width × depth (and so somewhere).
    FakeUnit& stand(int cell_x, int cell_z, int width = 1, int depth = 1);

    void* as_unit() override { return this; }
    std::optional<int16_t> unit_id() override { return static_cast<int16_t>(id); }
    int32_t handle_event(uint32_t event, const void* args) override;

    // UnitBody
    bool identify(uint16_t& out_id, uint32_t& out_serial) const override;
    UnitKind unit_kind() const override { return kind; }
    Zoo* zoo() override { return home; }
    void tick() override;
    bool leaving() const override { return departing; }
    void set_leaving() override { departing = true; }
    void stop_task(int) override;
    // Takes the unit's id out of the zoo's unit lists too.
    void remove_from_zoo(Zoo& zoo, bool refund) override;
    bool position(float& out_x, float& out_y, float& out_z) const override;
    bool actor_head(float& out_x, float& out_y, float& out_height) const override;
    uint32_t inside_item_id() const override { return inside; }
    float body_height() const override { return stature; }
    const SpeciesModelInfo* species_model_info() const override { return model; }
    bool has_scene_model() const override { return in_scene; }
    void show_thought_icon(const char* icon) override;
    void clear_thought_bubble() override;
    void remove_from_scene(bool fade) override { removed_from_scene += fade ? 100 : 1; }
    uint32_t waiting_train_station() const override { return waiting; }
    std::optional<uint32_t> riding_train_station() const override { return riding; }
    uint32_t waiting_boat_lake() const override { return waiting; }
    uint32_t riding_boat_lake() const override { return riding; }
    void notify_task(int result) override;
    void place_in_moved_item(int cx, int cz, int orientation) override;
    std::optional<uint32_t> ride_start_time() const override { return seated_at; }
    void item_ride_finished() override;
    void current_cell(int& out_x, int& out_z) const override;
    void footprint_rect(int& out_x1, int& out_z1, int& out_x2, int& out_z2) const override;
    uint16_t own_tank() const override { return tank; }
    bool swims() const override { return in_water; }
    float standing_height() const override { return height; }
    void set_standing_height(float h) override { height = h; }
    bool is_hungry() const override { return hungry; }
    void mark_water_comfort() override { ++comfort_marks; }
    void region_changed() override;
};

class FakeUnits : public UnitSide, public AnimalSide, public AnimalProfileSide, public VisitorSide, public HumanSide {
public:
    FakeUnits() = default;
    FakeUnits(const FakeUnits&) = delete;
    FakeUnits& operator=(const FakeUnits&) = delete;

    FakeUnit& add(uint16_t id, UnitKind kind);
    // The unit with that id, present or not; null when none was added.
    FakeUnit* at(uint16_t id);
    // The unit's handles as the world holds them.
    static UnitBody* unit(FakeUnit& u) { return &u; }
    static UAnimal* animal_of(FakeUnit& u) { return reinterpret_cast<UAnimal*>(&u); }
    static FakeUnit& of(const UnitBody* u) { return *static_cast<FakeUnit*>(const_cast<UnitBody*>(u)); }
    static FakeUnit& of(const UAnimal& a) { return *reinterpret_cast<FakeUnit*>(const_cast<UAnimal*>(&a)); }

    // A world-object event sent to a unit; logs "event <event> <unit>".
    virtual int32_t unit_event(FakeUnit& unit, uint32_t event, const void* args);
    // A unit inside an item that was moved is put at cell (x, z) facing the orientation; nothing happens.
    virtual void place_in_moved_item(FakeUnit&, int, int, int) {}

    // UnitSide
    UnitBody* get(uint16_t id) override;
    UnitBody* find(uint16_t id, uint32_t serial) override;
    void release_interact_point(uint16_t unit, Item&) override { note("release", unit); }
    void leave_item(uint16_t unit, Item&) override { note("leave", unit); }

    // AnimalSide
    UAnimal* animal(uint16_t unit) override;
    UnitBody* animal_body(uint16_t unit) override;

    // AnimalProfileSide
    uint16_t animal_subspecies(const UAnimal& animal) override { return of(animal).subspecies; }
    float animal_age(const UAnimal& animal) override { return of(animal).age; }
    float animal_training(const UAnimal& animal) override { return of(animal).training; }
    float animal_rating(const UAnimal& animal) override { return of(animal).rating; }
    uint32_t animal_assigned_item(const UAnimal& animal) override { return of(animal).assigned_item; }
    float subspecies_price(const UnitBody* animal) override { return of(animal).price; }
    float happiness(const UnitBody* animal) override { return of(animal).happiness; }
    float reputation(const UnitBody* animal) override { return of(animal).reputation; }
    bool own_merchandise(const UnitBody* animal) override { return of(animal).own_merchandise; }

    // VisitorSide
    UVisitor* visitor(uint16_t unit) override;
    float admission(const UnitBody* visitor) override { return of(visitor).admission; }
    float spending(const UnitBody* visitor) override { return of(visitor).spending; }
    void set_spending(UnitBody* visitor, float total) override { of(visitor).spending = total; }
    float satisfaction(const UnitBody* visitor) override { return of(visitor).satisfaction; }
    bool visitor_cells(const UnitBody* visitor, int& x, int& z, int& width, int& depth) override;
    uint16_t watched_animal(const UnitBody* visitor) override { return of(visitor).watched; }
    void set_balloon(UnitBody* visitor, int kind) override { of(visitor).balloon = kind; }
    // The members of the group that are present, at most `room` of them; returns how many are present.
    int group_members(UnitBody* visitor, UnitBody** members, int room) override;
    UnitBody* group_leader(const UnitBody* visitor) override;

    // HumanSide
    UHuman* human(uint16_t unit) override;
    UStaff* staff(uint16_t unit) override;
    UZooKeeper* player_keeper(uint16_t unit) override;
    UMarineSpec* player_marine_specialist(uint16_t unit) override;
    void drop_work_area(Zoo&, Item& marker) override;
    bool research_slot(uint16_t unit, int slot, ManagerResearchSlot& out) override;

    std::vector<std::string> log;

    void note(const std::string& what, uint32_t id) { log.push_back(what + " " + std::to_string(id)); }

private:
    std::map<uint16_t, std::unique_ptr<FakeUnit>> units;
};

// Installs one FakeUnits as every unit service for the life of a scope.
class InstalledUnits {
public:
    explicit InstalledUnits(FakeUnits& units)
        : unit(units), animal(units), profile(units), visitor(units), human(units) {}

private:
    Installed<UnitSide> unit;
    Installed<AnimalSide> animal;
    Installed<AnimalProfileSide> profile;
    Installed<VisitorSide> visitor;
    Installed<HumanSide> human;
};

} // namespace test
