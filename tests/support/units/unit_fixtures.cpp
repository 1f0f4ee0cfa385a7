/*
 * Lets tests run the real unit code with units whose answers they set themselves. SmallZoo
 * provides the park and installs the answers, and its add_unit puts a unit into unit_array, onto
 * the map and into the zoo's lists. RecordingTasks puts descriptors into task_table that log each
 * call before running the test's hook. The walk functions advance the global game clock and step a
 * unit's action. These fixtures work on global tables, so units and descriptors are valid only
 * while the object that made them lives.
 */
#include "tests/support/units/unit_fixtures.h"

#include "engine/app_globals.h"
#include "units/orders/action_kinds.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <string>

namespace test {

// FixtureUnit

bool FixtureUnit::task_list_parameter(uint32_t t, int32_t& parameter) {
    auto found = list_parameters.find(t);
    if (found == list_parameters.end()) return false;
    parameter = found->second;
    return true;
}

float FixtureUnit::task_field(TaskField f) const {
    auto found = fields.find(f);
    return found == fields.end() ? 0.0f : found->second;
}

int32_t FixtureUnit::on_event(uint32_t event, const void* args) {
    const Unit* other = nullptr;
    // Only these two events are taken to carry UnitEventArgs, so args is cast for them alone; any
    // other event is logged with unit 0.
    if (args && (event == go_event_unit_process || event == go_event_rts_attack))
        other = static_cast<const UnitEventArgs*>(args)->unit;
    // Logged before the base class handles the event, so events raised during the handling come
    // after their cause.
    events.push_back(std::to_string(event) + " " + std::to_string(other ? other->id : 0));
    return Unit::on_event(event, args);
}

void FixtureUnit::log_ride(const TaskRecord& t, Item& item) {
    logged_rides.push_back(std::to_string(t.task) + " " + std::to_string(item.id) + " " + std::to_string(t.state));
}

void FixtureUnit::select_task() {
    calls.push_back("select");
    // The call is logged even when nothing starts; a unit that already has a task keeps it.
    if (task_to_select && !task.task) set_task(task_to_select, 0);
}

namespace {

// One tick of a unit's walk: its answer, 0 while it goes on (a turn or a wait inside the walk resumes it).
int walk_tick(Unit& u) {
    // Read before the step, since the step may finish the action and change its kind.
    const uint16_t kind = u.action.kind;
    const int r = u.step_action();
    if (r == 0) return 0;
    const bool inside = kind == action_kind::turn_left || kind == action_kind::turn_right || kind == action_kind::wait;
    // A turn that ends with 1 while goal_count is 2 sends the unit on to the action's cell and
    // answers 0; with goal_count 0 the 1 is passed on as the walk's answer.
    if (r == 1 && inside && u.walk.goal_count > 0) {
        u.walk.move_to(u.action.x, u.action.z, 0, -999);
        return 0;
    }
    return r;
}

} // namespace

int walk(Unit& u, int ticks) {
    for (int t = 0; t < ticks; ++t) {
        // The clock moves before the step and is not put back: an answer on the second tick leaves
        // it two ticks further on.
        app_game_time_ms += world_frame_game_ms;
        if (const int r = walk_tick(u)) return r;
    }
    return 0;
}

std::vector<int> walk_together(const std::vector<Unit*>& units, int ticks) {
    std::vector<int> answers(units.size(), 0);
    // The clock moves once a round, however many units walk, and a unit that has answered is not
    // stepped again. With no units the loop ends at once and the clock stays put.
    for (int t = 0; t < ticks && std::count(answers.begin(), answers.end(), 0) > 0; ++t) {
        app_game_time_ms += world_frame_game_ms;
        for (size_t k = 0; k < units.size(); ++k)
            if (answers[k] == 0) answers[k] = walk_tick(*units[k]);
    }
    return answers;
}

// BuiltTaskCatalogue

BuiltTaskCatalogue::BuiltTaskCatalogue() { build_task_catalogue(); }
BuiltTaskCatalogue::~BuiltTaskCatalogue() { clear_task_catalogue(); }

// RecordingTasks

class RecordingTasks::Descriptor : public TaskDescriptor {
public:
    // The base gets a null name because own_name is not constructed until after it. The body then
    // points name at own_name's characters, which stay in place because the descriptor is held by
    // pointer and never moved.
    Descriptor(RecordingTasks& owner, uint32_t task, std::string name)
        : TaskDescriptor(nullptr, 0), owner(owner), task(task), own_name(std::move(name)) {
        this->name = own_name.c_str();
    }

    void invoke_begin(Unit& unit) override {
        if (!note(unit, "begin")) return;
        if (auto hook = owner.on_begin.find(task); hook != owner.on_begin.end()) hook->second(unit);
    }
    void invoke_process(Unit& unit) override {
        if (!note(unit, "process")) return;
        if (auto hook = owner.on_process.find(task); hook != owner.on_process.end()) hook->second(unit);
    }
    void invoke_order_finished(Unit& unit, int16_t result) override {
        if (!note(unit, "finished", std::string(" ").append(std::to_string(result)))) return;
        if (auto hook = owner.on_finished.find(task); hook != owner.on_finished.end()) hook->second(unit, result);
    }
    void invoke_end(Unit& unit) override {
        if (!note(unit, "end")) return;
        if (auto hook = owner.on_end.find(task); hook != owner.on_end.end()) hook->second(unit);
    }
    bool is_performer(Unit& unit) override { return dynamic_cast<FixtureUnit*>(&unit) != nullptr; }

private:
    // A false answer stops the caller before its hook, so a unit that is not a FixtureUnit leaves
    // no trace. Unit 1 finishing task 5 with result 1 logs "1: finished 5 1".
    bool note(Unit& unit, const char* what, const std::string& more = "") {
        if (!is_performer(unit)) return false;
        owner.log.push_back(std::to_string(unit.id) + ": " + what + " " + std::to_string(task) + more);
        return true;
    }

    RecordingTasks& owner;
    uint32_t task;
    std::string own_name;
};

RecordingTasks::RecordingTasks(std::initializer_list<uint32_t> tasks) {
    for (uint32_t t : tasks) {
        descriptors.push_back(std::make_unique<Descriptor>(*this, t, "UNIT_TASK_TEST_" + std::to_string(t)));
        task_table.set(t, descriptors.back().get());
    }
}

RecordingTasks::~RecordingTasks() {
    // Only entries that still point at this object's descriptors are cleared, so one installed
    // later by someone else stays. This runs before the descriptors are freed, which leaves no
    // dangling pointer in the table.
    for (uint32_t t = 1; t <= task_count; ++t)
        for (const auto& d : descriptors)
            if (task_table.get(t) == d.get()) task_table.set(t, nullptr);
}

// SmallZoo

UAnimal* FixtureAnimals::animal(uint16_t unit) {
    Unit* u = unit_array.get(unit);
    return u && u->is_animal() ? reinterpret_cast<UAnimal*>(u) : nullptr;
}

UnitBody* FixtureAnimals::animal_body(uint16_t unit) {
    Unit* u = unit_array.get(unit);
    return u && u->is_animal() ? u : nullptr;
}

SmallZoo::SmallZoo(int width, int depth)
    : zoo(*zoo_list.add("SMALL", 1, width, depth)), index(zoo.zoo_id), unit_scope(answers), animal_scope(animals) {
    heights(0, 0, width - 1, depth - 1, 0.0f);
}

// The heights are not touched here, so a loaded map keeps its own ground.
SmallZoo::SmallZoo(Zoo& park) : zoo(park), index(park.zoo_id), unit_scope(answers), animal_scope(animals) {}

SmallZoo::~SmallZoo() {
    // This body runs before the members are destroyed, so units and zoos go while the answers are
    // still installed, units first. A park passed in by reference goes too, because the whole
    // zoo_list is cleared.
    unit_array.clear();
    zoo_list.clear();
}

SmallZoo& SmallZoo::heights(int x1, int z1, int x2, int z2, float height) {
    // A cell has corners on both sides, so cells 8 to 13 need corners 8 to 14. Neighbouring cells
    // share the outer corners and slope at the edge, while their ground level stays as it was.
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z)
            if (ZooCorner* c = zoo.corner(x, z)) c->height = height;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (ZooCell* c = zoo.cell(x, z)) c->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(height)));
    return *this;
}

uint16_t SmallZoo::cage(int x1, int z1, int x2, int z2) {
    Cage* c = zoo.cages.create(zoo.zoo_id);
    c->x1 = static_cast<int16_t>(x1);
    c->z1 = static_cast<int16_t>(z1);
    c->x2 = static_cast<int16_t>(x2);
    c->z2 = static_cast<int16_t>(z2);
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (ZooCell* cell = zoo.cell(x, z)) cell->set_cage_id(c->id);
    return c->id;
}

uint16_t SmallZoo::tank(int x1, int z1, int x2, int z2) {
    Tank* t = zoo.tanks.create(zoo.zoo_id);
    t->x1 = static_cast<int16_t>(x1);
    t->z1 = static_cast<int16_t>(z1);
    t->x2 = static_cast<int16_t>(x2);
    t->z2 = static_cast<int16_t>(z2);
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (ZooCell* cell = zoo.cell(x, z)) cell->set_tank_id(t->id);
    return t->id;
}

SmallZoo& SmallZoo::water(int x1, int z1, int x2, int z2, float height) {
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (ZooCell* cell = zoo.cell(x, z)) {
                cell->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(height)));
                cell->set_water_kind(water_pool);
            }
    return *this;
}

uint16_t SmallZoo::road(int x, int z, uint16_t type) { return zoo.set_road(x, z, type); }

FixtureUnit& SmallZoo::add_unit(UnitClass cls, int x, int z, int size) {
    auto* u = new FixtureUnit(cls);
    // The unit joins the array before it is listed, because the zoo's lists hold only ids that are
    // looked up there.
    unit_array.add(u);
    u->serial = ++unit_array.serial;
    u->place(index, x, z, size, 0);
    list_unit(*u);
    return *u;
}

void SmallZoo::list_unit(const Unit& unit) {
    const auto id = static_cast<uint16_t>(unit.id);
    zoo.list(list_units).add(&id);
    if (unit.is_staff()) zoo.list(list_staff).add(&id);
    if (unit.is_animal()) zoo.list(list_animals).add(&id);
    if (unit.is_visitor()) zoo.list(list_visitors).add(&id);
}

void SmallZoo::tick() { zoo.process(); }

} // namespace test
