#pragma once
// Units for the unit tests: a fixture unit class whose class, size and animal or human fields a test
// sets, a table of recording task descriptors, and a small zoo to place them on.
//     test::SmallZoo park(32, 32);
//     test::RecordingTasks tasks({5, 6});
//     test::FixtureUnit& u = park.add_unit(UnitClass::visitor, 4, 4);
//     u.set_task(5, 0);                         // tasks.log: "1: begin 5"
//     park.tick();                              // the zoo's tick runs every unit's pipeline
// Every unit a test makes lives in unit_array (cleared between tests); the zoo lives in zoo_list.
//
/// The recording tasks are installed in task_table for the life of the object; SmallZoo installs the
/// unit runtime's answers to the park world for its own life.
#include "tests/support/engine/installed.h"
#include "units/animal_state.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_table.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "world/animal_side.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Zoo;

namespace test {

class FixtureUnit : public Unit {
public:
    explicit FixtureUnit(UnitClass cls = UnitClass::none) : Unit(cls) {}
    ~FixtureUnit() override {
        if (calls_when_destroyed) *calls_when_destroyed = calls;
    }

    // Animal fields.
    uint16_t subspecies_index = 0;
    uint16_t species_model_row = 0;
    bool asleep = false;
    int wakes = 0;
    // Sleepiness, and whether the unit rests at the surface (set by the sleep orders, cleared by wake).
    float sleepiness_value = 0;
    bool surface_mode = false;
    uint16_t first_command = 0, last_command = 0, current_command = 0;
    // A task list parameter for these tasks.
    std::map<uint32_t, int32_t> list_parameters;
    // Human fields.
    uint16_t human_type_value = 0;
    uint16_t human_model_row = 0;
    Unit* leader = nullptr;
    int default_name_clears = 0;
    // The class fields the task expressions read (a field not set reads 0).
    std::map<TaskField, float> fields;
    // The class fields the advice, opinion, response and goal conditions read (a field not set reads 0),
    // and the tanks the animal cannot reach.
    std::map<UnitVariable, float> variables;
    std::set<uint16_t> unreachable_tanks;
    // Tasks the unit's gate refuses.
    std::set<uint32_t> refused_tasks;
    // The task select_task starts when the unit has none (0: none).
    uint32_t task_to_select = 0;
    // What the pipeline and the clock called, in order: "select", "derived", "post", "half-hourly",
    // "hourly", "monthly".
    std::vector<std::string> calls;
    // Where the calls are copied when the unit is destroyed (null: nowhere).
    std::vector<std::string>* calls_when_destroyed = nullptr;
    // The events the unit received: "<event> <the unit in the arguments, 0 none>".
    std::vector<std::string> events;
    // The animation group (0: the base's, from the unit's model).
    int16_t animation_group = 0;
    // The step lengths the walk was asked for, and an answer that stands in for the walk (none: the unit
    // walks its route).
    std::vector<float> path_steps;
    std::optional<int> path_answer;
    // The walk's cell-entry callback (null: it lets every step go on) and the class's walking-speed factor.
    std::function<int(uint32_t code, int cx, int cz)> cell_entry;
    // Where food put down lies within the animal's reach (everywhere when unset).
    std::function<bool(int x, int z)> eats_at;
    float speed_factor = 1.0f;
    // The giant octopus's transition, run as an order is set: true when it queued one first.
    std::function<bool(Unit&)> transition;
    // A walrus's skin (a walrus when set).
    std::unique_ptr<WalrusColour> skin;
    // The body in cells (length, width, depth) the animal's bounds are restored from.
    int body[3] = {1, 1, 1};
    // The cells the class lets the unit onto (null: every cell), and how often it was asked.
    std::function<bool(const ZooCell&)> enterable;
    mutable int enter_asks = 0;
    // What the pair tests read of an animal.
    char gender = 0;
    bool adult = false;
    float stamina_value = 0, strength_value = 0, fierceness_value = 0, injury_value = 0;
    int health = 0;
    int16_t condition = 0;
    // A koala's young on its back and the mother it rides; what a reseat told it.
    Unit* child = nullptr;
    Unit* mother = nullptr;
    int carrying_drops = 0, mother_leaves = 0;
    // The state a stored animal keeps (the unit answers as an animal when set; the serial is the unit's),
    // and the parents' unit ids (father, mother).
    std::optional<AnimalState> state;
    int16_t parent_units[2] = {};
    // What the generic tasks and the rides tell the classes: the chase marks, an animal's angry, injured
    // and scared levels (the unit has them when set), a visitor's wish to stay (none until set), its
    // opinions, spending and logged rides ("<task> <item id> <state>"); the name messages show, the land
    // and water tests and the swim offset; how often an item's ride was over.
    bool chase_marks = false;
    std::optional<std::array<float, 3>> levels;
    std::optional<float> visiting_desire;
    float animal_interest[2] = {};    // what animal events did to a visitor's two interest values
    std::vector<std::string> enjoyed; // "animal id@task" per enjoyment of an animal event
    std::vector<int> opinions;
    float money_spent = 0;
    std::vector<std::string> logged_rides;
    std::string shown_name;
    bool land_ok = true, water_ok = true;
    float swim_offset_value = 0;
    int item_rides_over = 0;
    // What an order's steps read of a visitor (the unit answers as a visitor when set), an elephant's raised
    // trunk, and how often the animal's droppings were cleared.
    std::optional<VisitorStepState> visitor_state;
    bool trunk = false;
    uint16_t watched = 0; // a visitor's watched cage
    int droppings_cleared = 0;
    // What a zoo asks of an animal as it comes, goes or moves (the comfort bits it was given, summed up),
    // and its two related animals.
    bool dying = false;
    float resale_deduction = 0;
    bool variant_flag = false;
    uint8_t comfort_bits = 0;
    uint16_t related[2] = {};
    // What the staff and visitor orders ask of the people classes: the skills, the tranquilliser shots
    // counted (keepers and specialists), the first food of the list and the toolbox and tool records (-1
    // none), the car's temporary item and the parked car; the keeper's and worker's calls in order ("food
    // <info>", "fill <item>", "toolbox down", "toolbox back"); a visitor's bites left, favourite subspecies
    // and fleeing flag.
    std::map<StaffSkill, float> skills;
    uint16_t shots = 0;
    int16_t first_food = -1, toolbox = -1, tool = -1;
    uint32_t car_placeholder = 0, parked_car = 0;
    std::vector<std::string> work;
    bool refreshment_left = false;
    uint16_t favourite = 0;
    bool flees = false;

    uint16_t subspecies() const override { return subspecies_index; }
    uint16_t species_model() const override { return species_model_row; }
    uint16_t human_type() const override { return human_type_value; }
    uint16_t human_model() const override { return human_model_row; }
    bool is_asleep() const override { return asleep; }
    void wake() override {
        asleep = false;
        surface_mode = false;
        ++wakes;
    }
    float sleepiness() const override { return sleepiness_value; }
    void set_asleep(bool on) override { asleep = on; }
    void set_surface_mode() override { surface_mode = true; }
    void command_tasks(uint16_t& first, uint16_t& last, uint16_t& current) const override {
        first = first_command;
        last = last_command;
        current = current_command;
    }
    void set_command_task(uint16_t t) override { current_command = t; }
    void clear_default_name() override { ++default_name_clears; }
    Unit* group_leader() override { return leader; }
    bool task_list_parameter(uint32_t t, int32_t& parameter) override;
    float task_field(TaskField f) const override;
    float unit_variable(UnitVariable v) override {
        auto it = variables.find(v);
        return it == variables.end() ? 0.0f : it->second;
    }
    bool reaches_tank(uint16_t tank) override { return unreachable_tanks.count(tank) == 0; }
    bool can_eat_food_at(int16_t, int x, int z, int) override { return !eats_at || eats_at(x, z); }
    bool can_do_task(uint32_t t) const override { return refused_tasks.count(t) == 0; }
    void select_task() override;
    void process_derived() override { calls.push_back("derived"); }
    void post_process_derived() override { calls.push_back("post"); }
    void half_hourly() override { calls.push_back("half-hourly"); }
    void hourly() override { calls.push_back("hourly"); }
    void monthly() override { calls.push_back("monthly"); }
    void place_animal(uint16_t zoo, int x, int z, const AnimalRecord*, int) override { place(zoo, x, z, 1, 0); }
    int32_t on_event(uint32_t event, const void* args) override;
    int16_t get_animation_group() override { return animation_group ? animation_group : Unit::get_animation_group(); }
    int follow_path(float step) override {
        path_steps.push_back(step);
        return path_answer ? *path_answer : Unit::follow_path(step);
    }
    int enter_cell(uint32_t code, int cx, int cz) override { return cell_entry ? cell_entry(code, cx, cz) : 0; }
    float walk_speed_factor() const override { return speed_factor; }
    bool queued_transition_first(const char*) override { return transition && transition(*this); }
    WalrusColour* walrus_colour() override { return skin.get(); }
    void body_cells(int cells[3]) const override {
        for (int k = 0; k < 3; ++k) cells[k] = body[k];
    }
    bool can_enter_cell(const ZooCell& cell) const override {
        ++enter_asks;
        return !enterable || enterable(cell);
    }
    char animal_gender() const override { return gender; }
    bool is_adult() const override { return adult; }
    float stamina() const override { return stamina_value; }
    float strength() const override { return strength_value; }
    float fierceness() const override { return fierceness_value; }
    int health_state() const override { return health; }
    float injury() const override { return injury_value; }
    int16_t get_condition() override { return condition; }
    Unit* carried_child() const override { return child; }
    Unit* carrying_mother() const override { return mother; }
    void drop_carrying() override { ++carrying_drops; }
    void leave_mother() override {
        ++mother_leaves;
        if (auto* m = dynamic_cast<FixtureUnit*>(mother)) m->child = nullptr;
        mother = nullptr;
    }
    bool animal_state(AnimalState& out) const override {
        if (!state) return false;
        out = *state;
        out.serial = serial;
        return true;
    }
    void set_animal_state(const AnimalState& s) override { state = s; }
    void set_parent_unit(int parent, int16_t unit) override { parent_units[parent & 1] = unit; }
    void set_chase_marks(bool on) override { chase_marks = on; }
    bool fight_levels(float out[3]) const override {
        if (!levels) return false;
        for (int k = 0; k < 3; ++k) out[k] = (*levels)[k];
        return true;
    }
    void set_fight_levels(const float in[3]) override { levels = std::array<float, 3>{in[0], in[1], in[2]}; }
    void set_visiting_desire(float v) override { visiting_desire = v; }
    void change_animal_interest(float first, float second) override {
        animal_interest[0] += first;
        animal_interest[1] += second;
    }
    void set_shopping_desire(float v) override { fields[TaskField::shopping_desire] = v; }
    void add_animal_enjoyment(Unit& animal, uint32_t task) override {
        enjoyed.push_back(std::to_string(animal.id) + "@" + std::to_string(task));
    }
    void record_opinion(int kind) override { opinions.push_back(kind); }
    void add_money_spent(float amount) override { money_spent += amount; }
    void log_ride(const TaskRecord& t, Item& item) override;
    std::string display_name() const override { return shown_name; }
    bool land_rect_ok(int, int, int, int) const override { return land_ok; }
    bool water_rect_ok(int, int, int, int) const override { return water_ok; }
    float swim_offset() const override { return swim_offset_value; }
    void item_ride_finished() override { ++item_rides_over; }
    bool visitor_step_state(VisitorStepState& out) const override {
        if (!visitor_state) return false;
        out = *visitor_state;
        return true;
    }
    void set_visitor_step_state(const VisitorStepState& s) override { visitor_state = s; }
    bool trunk_raised() const override { return trunk; }
    uint16_t watched_cage() const override { return watched; }
    void clear_droppings_due() override { ++droppings_cleared; }
    bool is_dying() const override { return dying; }
    float get_resale_deduction() const override { return resale_deduction; }
    bool model_variant_flag() const override { return variant_flag; }
    void mark_comfort_dirty(uint8_t bits) override { comfort_bits |= bits; }
    void forget_related_animal(uint16_t unit) override {
        for (uint16_t& r : related)
            if (r == unit) r = 0;
    }
    // A visitor made by the factory joins its leader's group, or leads its own.
    void init_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* look, Unit* join) override {
        Unit::init_visitor(zoo, x, z, gender, look, join);
        leader = join ? join : this;
    }
    float staff_skill(StaffSkill skill) const override {
        auto it = skills.find(skill);
        return it == skills.end() ? 0.0f : it->second;
    }
    void set_staff_skill(StaffSkill skill, float value) override { skills[skill] = value; }
    void put_food_down(int16_t info) override { work.push_back("food " + std::to_string(info)); }
    void fill_feeding_station(uint32_t item) override { work.push_back("fill " + std::to_string(item)); }
    int16_t first_food_info() const override { return first_food; }
    uint16_t count_shot() override { return is_zoo_keeper() || is_marine_specialist() ? ++shots : 0; }
    void set_car_placeholder(uint32_t item) override { car_placeholder = item; }
    void set_parked_car(uint32_t item) override { parked_car = item; }
    int16_t toolbox_info() const override { return toolbox; }
    int16_t tool_info() const override { return tool; }
    void put_toolbox_down() override { work.push_back("toolbox down"); }
    void take_toolbox(bool) override { work.push_back("toolbox back"); }
    bool has_refreshment_left() const override { return refreshment_left; }
    uint16_t favourite_animal() const override { return favourite; }
    bool fleeing() const override { return flees; }
    void set_fleeing(bool on) override { flees = on; }
};

// Runs the unit's action a tick of world_frame_game_ms at a time until the walk answers (0 when the ticks
// run out); a turn or a wait inside the walk resumes it as the move order does.
int walk(Unit& unit, int ticks);
// Walks the units side by side, a tick each in turn, until every walk has answered; the answers in the units'
// order (0 for a walk the ticks ran out on).
std::vector<int> walk_together(const std::vector<Unit*>& units, int ticks);

// The fixture unit a maker of the factory's table makes: its class is the one the maker stands for.
template <UnitClass C>
Unit* make_fixture_unit() {
    return new FixtureUnit(C);
}

// Descriptors for task ids performed by FixtureUnit, installed in task_table while the object lives. Each
// call is logged as "<unit id>: begin <task>", "process", "finished <task> <result>", "end <task>", then
// the task's hook (if any) runs.
class RecordingTasks {
public:
    explicit RecordingTasks(std::initializer_list<uint32_t> tasks);
    ~RecordingTasks();
    RecordingTasks(const RecordingTasks&) = delete;
    RecordingTasks& operator=(const RecordingTasks&) = delete;

    std::vector<std::string> log;
    std::map<uint32_t, std::function<void(Unit&)>> on_begin, on_process, on_end;
    std::map<uint32_t, std::function<void(Unit&, int16_t)>> on_finished;

private:
    class Descriptor;
    std::vector<std::unique_ptr<Descriptor>> descriptors;
};

// The task catalogue built into task_table while the object lives.
class BuiltTaskCatalogue {
public:
    BuiltTaskCatalogue();
    ~BuiltTaskCatalogue();
    BuiltTaskCatalogue(const BuiltTaskCatalogue&) = delete;
    BuiltTaskCatalogue& operator=(const BuiltTaskCatalogue&) = delete;
};

// A flat zoo of width × depth cells at height 0, every cell passable, in zoo_list; the
// unit runtime's answers installed. Cages, tanks, water, corner heights and road tiles are added by
// rectangle (cells, inclusive).
// The fixture units of an animal class as the park world's animals (in the game the animals answer).
class FixtureAnimals : public AnimalSide {
public:
    UAnimal* animal(uint16_t unit) override;
    UnitBody* animal_body(uint16_t unit) override;
};

class SmallZoo {
public:
    SmallZoo(int width, int depth);
    // Units on a park of zoo_list made elsewhere (a loaded map), the unit runtime's answers installed.
    explicit SmallZoo(Zoo& park);
    ~SmallZoo();
    SmallZoo(const SmallZoo&) = delete;
    SmallZoo& operator=(const SmallZoo&) = delete;

    Zoo& zoo;
    uint16_t index; // in zoo_list

    // Corner heights over the corners of the cells x1..x2, z1..z2, with the cells' ground level.
    SmallZoo& heights(int x1, int z1, int x2, int z2, float height);
    // A new cage or tank over the cells (their ids written into the cells); returns its id.
    uint16_t cage(int x1, int z1, int x2, int z2);
    uint16_t tank(int x1, int z1, int x2, int z2);
    // Water at a height over the cells.
    SmallZoo& water(int x1, int z1, int x2, int z2, float height);
    // A road tile of that type holding cell (x, z); returns its id.
    uint16_t road(int x, int z, uint16_t type = 1);

    // A fixture unit of the class made, stored in unit_array with the next serial, placed at cell (x, z)
    // with the footprint and listed in the zoo's unit lists of its kind.
    FixtureUnit& add_unit(UnitClass cls, int x, int z, int size = 1);
    // Lists a unit of the array in the zoo's lists of its kind (all units, staff, animals, visitors).
    void list_unit(const Unit& unit);
    // One zoo tick: every unit's pipeline, then the removal of leaving units.
    void tick();

private:
    UnitAnswers answers;
    FixtureAnimals animals;
    Installed<UnitSide> unit_scope;
    Installed<AnimalSide> animal_scope;
};

} // namespace test
