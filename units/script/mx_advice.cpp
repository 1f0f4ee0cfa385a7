// The advice conditions' variables: the inspected unit's needs, comfort parts, enclosure and companions,
// a visitor's needs and complaints, a staff member's morale, skill and kind.
#include "data/living/action_names.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "units/script/math_expression.h"
#include "units/script/park_variables.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace {

// The order of these ids carries meaning. advice_variable routes a_natural_call to a_dirty_paths
// (26 to 37) to the visitor code and a_morale to a_is_groundskeeper (38 to 46) to the staff code,
// so an id inserted there changes who answers it. Each group of incompatible, same and opposite
// counts must stay consecutive, because animal_value subtracts the group's first id. The reader
// table is indexed from a_this and ends at a_food_out_of_reach, so an id added after that one
// needs the end bound moved in both is_advice_variable and the table.
enum : uint16_t {
    a_this = 2,
    a_hungry,
    a_thirsty,
    a_injured,
    a_mating,
    a_health,
    a_cond_id,
    a_in_cage,
    a_in_tank,
    a_cage_hygiene,
    a_tank_hygiene,
    a_cage_size,
    a_water_ratio,
    a_water_depth,
    a_isolation,
    a_stiffness,
    a_comfort,
    a_preferred_stiffness,
    a_cage_stiffness,
    a_best_companion,
    a_shyness,
    a_cage_incompatible,
    a_cage_same,
    a_cage_opposite,
    a_natural_call,
    a_tired,
    a_has_litter,
    a_satisfaction,
    a_visiting_desire,
    a_init_visiting_desire,
    a_no_food,
    a_no_drink,
    a_no_seat,
    a_no_restroom,
    a_cleanness,
    a_dirty_paths,
    a_morale,
    a_skill,
    a_has_office,
    a_is_manager,
    a_is_zookeeper,
    a_is_marine_specialist,
    a_is_tour_guide,
    a_is_maintenance,
    a_is_groundskeeper,
    a_fmodf,
    a_is_marine,
    a_is_amphibian,
    a_in_terrain_tank,
    a_in_exhibit,
    a_in_wall_tank,
    a_in_healing_tank,
    a_exhibit_incompatible,
    a_exhibit_same,
    a_exhibit_opposite,
    a_sleepy,
    a_cannot_swim,
    a_can_cure,
    a_food_out_of_reach,
};

struct AdviceName {
    const char* name;
    uint16_t id;
};

// Searched from the top with an exact, case-sensitive comparison, so the first row wins should a
// name appear twice. Rows may stand in any order, unlike the ids they map to. A variable without a
// row here can't be reached from a condition text.
constexpr AdviceName advice_names[] = {
    {"this", a_this},
    {"cond_id", a_cond_id},
    {"fmodf", a_fmodf},
    {"hungry_level", a_hungry},
    {"thirsty_level", a_thirsty},
    {"injured_level", a_injured},
    {"mating_desire", a_mating},
    {"health", a_health},
    {"sleepy_level", a_sleepy},
    {"comfort", a_comfort},
    {"comfort_by_cage_hygiene", a_cage_hygiene},
    {"comfort_by_tank_hygiene", a_tank_hygiene},
    {"comfort_by_cage_size", a_cage_size},
    {"comfort_by_water_ratio", a_water_ratio},
    {"comfort_by_water_depth", a_water_depth},
    {"comfort_by_isolation", a_isolation},
    {"comfort_by_stiffness", a_stiffness},
    {"preferred_stiffness_class", a_preferred_stiffness},
    {"cage_stiffness_class", a_cage_stiffness},
    {"best_companion_count", a_best_companion},
    {"shyness", a_shyness},
    {"cage_incompatible_count", a_cage_incompatible},
    {"cage_same_subspecies_count", a_cage_same},
    {"cage_opposite_sex_count", a_cage_opposite},
    {"exhibit_incompatible_count", a_exhibit_incompatible},
    {"exhibit_same_subspecies_count", a_exhibit_same},
    {"exhibit_opposite_sex_count", a_exhibit_opposite},
    {"is_in_cage", a_in_cage},
    {"is_in_tank", a_in_tank},
    {"is_in_terrain_tank", a_in_terrain_tank},
    {"is_in_wall_tank", a_in_wall_tank},
    {"is_in_exhibit", a_in_exhibit},
    {"in_healing_tank", a_in_healing_tank},
    {"is_marine", a_is_marine},
    {"is_amphibian", a_is_amphibian},
    {"cannot_swim_in_tank", a_cannot_swim},
    {"can_cure_disease", a_can_cure},
    {"food_out_of_reach", a_food_out_of_reach},
    {"natural_call_level", a_natural_call},
    {"tired_level", a_tired},
    {"visitor_has_litter", a_has_litter},
    {"visitor_satis", a_satisfaction},
    {"visiting_desire", a_visiting_desire},
    {"init_visiting_desire", a_init_visiting_desire},
    {"has_opinion_no_food", a_no_food},
    {"has_opinion_no_drink", a_no_drink},
    {"has_opinion_no_seat", a_no_seat},
    {"has_opinion_no_restroom", a_no_restroom},
    {"has_opinion_zoo_cleanness", a_cleanness},
    {"DIRTY_PATH_COUNT", a_dirty_paths},
    {"morale", a_morale},
    {"skill", a_skill},
    {"has_preferred_live_inside_office", a_has_office},
    {"is_manager", a_is_manager},
    {"is_zookeeper", a_is_zookeeper},
    {"is_marineSpecialist", a_is_marine_specialist},
    {"is_tourguide", a_is_tour_guide},
    {"is_maintenanceworker", a_is_maintenance},
    {"is_groundskeeper", a_is_groundskeeper},
};

// The tuning values the named constants take when a condition is parsed.
float advice_constant(const char* name, bool& found) {
    const TaskConstants& t = task_constants;
    struct Row {
        const char* name;
        float value;
    };
    // The rows are filled afresh on each call, so a lookup takes the tuning values as they are at
    // that moment. The result is then written into the node as a constant, and a later change of
    // the tuning doesn't reach conditions already parsed.
    const Row rows[] = {
        {"TASK_START_DRINK_LEVEL", t.drink},
        {"TASK_START_DRINK_LEVEL2", t.drink_level2},
        {"TASK_START_DRINK_LEVEL3", t.drink_level3},
        {"TASK_START_EAT_LEVEL", t.eat},
        {"TASK_START_EAT_LEVEL2", t.eat_level2},
        {"TASK_START_EAT_LEVEL3", t.eat_level3},
        {"VISITOR_TASK_START_DRINK_LEVEL", t.visitor_drink[0]},
        {"VISITOR_TASK_START_DRINK_LEVEL2", t.visitor_drink[1]},
        {"VISITOR_TASK_START_DRINK_LEVEL3", t.visitor_drink[2]},
        {"VISITOR_TASK_START_EAT_LEVEL", t.visitor_eat[0]},
        {"VISITOR_TASK_START_EAT_LEVEL2", t.visitor_eat[1]},
        {"VISITOR_TASK_START_EAT_LEVEL3", t.visitor_eat[2]},
        {"VISITOR_TASK_START_GOTO_RESTROOM_LEVEL", t.visitor_pee[0]},
        {"VISITOR_TASK_START_GOTO_RESTROOM_LEVEL2", t.visitor_pee[1]},
        {"VISITOR_TASK_START_GOTO_RESTROOM_LEVEL3", t.visitor_pee[2]},
        {"VISITOR_TASK_START_REST_LEVEL", t.visitor_rest[0]},
        {"VISITOR_TASK_START_REST_LEVEL2", t.visitor_rest[1]},
        {"VISITOR_TASK_START_REST_LEVEL3", t.visitor_rest[2]},
        {"UNIT_ANIMAL_CONDITION_SICK_INJURED_LEVEL", uanimal_condsick},
        {"UNIT_ANIMAL_CONDITION_SICK_INJURED_LEVEL2", uanimal_condsic2},
        {"UNIT_ANIMAL_CONDITION_SICK_INJURED_LEVEL3", uanimal_condsic3},
    };
    for (const Row& r : rows)
        if (std::strcmp(r.name, name) == 0) {
            // The flag is separate from the value because a tuning constant may itself be 0, which
            // must not look like an unknown name.
            found = true;
            return r.value;
        }
    found = false;
    return 0;
}

// Both bounds are inclusive: a value equal to uanimal_stiflvll is still class 1, and one equal to
// uanimal_stiflvlh is still class 2. The animal's preference and its cage's height range go
// through the same bounds, so a condition can compare the two classes directly. Class 0 never
// comes from here; callers use 0 for a missing subspecies or cage.
float stiffness_class(float v) {
    if (v <= uanimal_stiflvll) return 1;
    if (v <= uanimal_stiflvlh) return 2;
    return 3;
}

// Any kind other than tank_walled counts as terrain, so a new tank kind would fall on this side.
bool terrain_tank(const Tank& t) { return t.kind != tank_walled; }

// The region an animal's exhibit counts walk: a sea animal's tank, a land animal's cage, an amphibious
// animal's cage, else its walled tank.
void exhibit_region(const Unit& u, const Cage*& cage, const Tank*& tank) {
    // Both outputs are cleared first and at most one is set. Both stay null for an animal outside
    // its kind of region, for instance an amphibious animal without a cage whose tank is a terrain
    // tank.
    cage = nullptr;
    tank = nullptr;
    if (mx_is_marine(u)) {
        tank = u.get_tank(-1, -1);
    } else if (!mx_is_amphibian(u)) {
        cage = u.get_cage();
    } else if ((cage = u.get_cage()) == nullptr) {
        const Tank* t = u.get_tank(-1, -1);
        if (t && !terrain_tank(*t)) tank = t;
    }
}

float in_exhibit(const Unit& u) {
    const bool in_cage = u.get_cage() != nullptr;
    const Tank* tank = u.get_tank(-1, -1);
    // A unit that is no animal has no preferred region, so a cage or a tank of either kind counts.
    // For animals the kind decides: an amphibious one in a terrain tank without a cage reads 0, a
    // sea animal needs a tank, and a land animal needs a cage.
    if (!u.is_animal()) return mx_truth(in_cage || tank);
    if (mx_is_amphibian(u)) return mx_truth(in_cage || (tank && !terrain_tank(*tank)));
    if (mx_is_marine(u)) return mx_truth(tank != nullptr);
    return mx_truth(in_cage);
}

// 1 unless a tank of the animal's cage exists and the animal can reach it.
float cannot_swim(Unit& u) {
    const Cage* cage = u.is_animal() ? u.get_cage() : nullptr;
    const Zoo* zoo = u.zoo();
    // A unit that is no animal, or an animal without a cage or zoo, also reads 1, so a condition
    // that means caged animals only has to test for the cage as well.
    if (!cage || !zoo) return 1;
    // Tank ids already tried. A tank usually covers several cells, and this keeps the reach test
    // to one per tank.
    std::set<uint16_t> seen;
    for (int z = cage->z1; z <= cage->z2; ++z)
        for (int x = cage->x1; x <= cage->x2; ++x) {
            const ZooCell* c = grid_of(zoo)->cell(x, z);
            // The bounds x1..x2 and z1..z2 are inclusive and may take in cells of other cages,
            // hence the check of the cell's cage id. The insert has to stay last in the chain:
            // placed earlier, it would mark a tank as seen from a foreign cell and hide it when
            // one of this cage's own cells comes up.
            if (!c || c->cage_id() != cage->id || c->tank_id() == 0 || !seen.insert(c->tank_id()).second) continue;
            // The id is looked up among the zoo's tanks before the reach test, so an id left in a
            // cell without a tank behind it is passed over. One reachable tank settles the answer.
            if (grid_of(zoo)->tanks.get(c->tank_id()) && u.reaches_tank(c->tank_id())) return 0;
        }
    return 1;
}

constexpr int healing_tank_types[] = {294, 295, 296};

float animal_value(Unit& u, uint16_t id) {
    // These cases come before the animal check because they are answered for any unit; the ones
    // after it read 0 for a unit that is no animal.
    switch (id) {
    case a_is_marine: return mx_truth(mx_is_marine(u));
    case a_is_amphibian: return mx_truth(mx_is_amphibian(u));
    case a_in_exhibit: return in_exhibit(u);
    case a_cannot_swim: return cannot_swim(u);
    case a_in_cage: return mx_truth(u.get_cage() != nullptr);
    case a_in_tank: return mx_truth(u.get_tank(-1, -1) != nullptr);
    case a_in_terrain_tank:
    case a_in_wall_tank: {
        const Tank* t = u.get_tank(-1, -1);
        // One comparison serves both ids. For a_in_wall_tank the right side is false, so a walled
        // tank gives false == false, which is 1, and a terrain tank gives 0. Without a tank both
        // ids read 0, so one is not the negation of the other.
        return mx_truth(t && terrain_tank(*t) == (id == a_in_terrain_tank));
    }
    case a_in_healing_tank: {
        const Tank* t = u.get_tank(-1, -1);
        // Without a tank the type is 0, which matches no entry of the list, so the result is 0.
        const int type = t ? t->item_type() : 0;
        for (int h : healing_tank_types)
            if (type == h) return 1;
        return 0;
    }
    default: break;
    }
    if (!u.is_animal()) return 0;
    // May be null for an unknown subspecies; the cases that use it then read 0.
    const SubspeciesInfo* s = species_res.get_subspecies(u.subspecies());
    switch (id) {
    case a_injured: return u.injury();
    case a_mating: return u.task_field(TaskField::mating_desire);
    case a_health: return static_cast<float>(u.health_state());
    case a_sleepy: return u.task_field(TaskField::sleepiness);
    case a_comfort: return u.task_field(TaskField::comfort);
    case a_cage_hygiene: return u.unit_variable(UnitVariable::comfort_cage_hygiene);
    case a_tank_hygiene: return u.unit_variable(UnitVariable::comfort_tank_hygiene);
    case a_cage_size: return u.unit_variable(UnitVariable::comfort_space);
    case a_water_ratio: return u.unit_variable(UnitVariable::comfort_water_ratio);
    case a_water_depth: return u.unit_variable(UnitVariable::comfort_water_depth);
    case a_isolation: return u.unit_variable(UnitVariable::comfort_isolation);
    case a_stiffness: return u.unit_variable(UnitVariable::comfort_stiffness);
    case a_preferred_stiffness: return s ? stiffness_class(s->best_stiffness) : 0.0f;
    case a_cage_stiffness: {
        const Cage* cage = u.get_cage();
        return cage ? stiffness_class(cage->height_range()) : 0.0f;
    }
    case a_best_companion: return s ? s->best_companion : 0.0f;
    case a_shyness: return s ? s->shyness : 0.0f;
    case a_cage_incompatible:
    case a_cage_same:
    case a_cage_opposite:
    case a_exhibit_incompatible:
    case a_exhibit_same:
    case a_exhibit_opposite: {
        const Cage* cage = u.get_cage();
        const Tank* tank = nullptr;
        const bool exhibit = id >= a_exhibit_incompatible;
        // Replaces the cage fetched above and may set the tank, so the exhibit counts follow the
        // animal's own kind of region while the cage counts look at the cage alone, with a null
        // tank.
        if (exhibit) exhibit_region(u, cage, tank);
        const CompanionCounts c = mx_companions(u, cage, tank);
        // Gives the position within the group: a_exhibit_same is 55 and a_exhibit_incompatible 54,
        // so kind is 1 and the same-subspecies count is returned. The cage group works alike from
        // a_cage_incompatible.
        const uint16_t kind = exhibit ? id - a_exhibit_incompatible : id - a_cage_incompatible;
        return static_cast<float>(kind == 0 ? c.incompatible : kind == 1 ? c.same_subspecies : c.opposite_sex);
    }
    case a_can_cure: {
        const int disease = static_cast<int>(u.unit_variable(UnitVariable::disease));
        const Zoo* zoo = u.zoo();
        // The order matters: without a disease or a zoo the progress isn't asked for, and the zoo
        // is dereferenced only once known to exist. Progress of 100 or more counts as curable.
        return mx_truth(disease > 0 && zoo && economy_side().research_progress(*zoo, 1, disease) >= 100);
    }
    case a_food_out_of_reach: return u.unit_variable(UnitVariable::food_out_of_reach);
    default: return 0;
    }
}

// Inlined into each variable's reader, where the id is a constant and the switches fold away.
[[gnu::always_inline]] inline float visitor_value(Unit& u, uint16_t id) {
    // Answered ahead of the visitor check because it describes the zoo, not the unit: any unit
    // that has a zoo can read it.
    if (id == a_dirty_paths) {
        const Zoo* zoo = u.zoo();
        return zoo ? static_cast<float>(mx_road_count(*zoo, true)) : 0.0f;
    }
    if (!u.is_visitor()) return 0;
    switch (id) {
    case a_natural_call: return u.task_field(TaskField::natural_call);
    case a_tired: return u.task_field(TaskField::tiredness);
    case a_has_litter: return u.task_field(TaskField::has_litter);
    case a_visiting_desire: return u.task_field(TaskField::visiting_desire);
    case a_satisfaction: return u.unit_variable(UnitVariable::satisfaction);
    case a_init_visiting_desire: return u.unit_variable(UnitVariable::init_visiting_desire);
    case a_no_food: return u.unit_variable(UnitVariable::complaint_no_food);
    case a_no_drink: return u.unit_variable(UnitVariable::complaint_no_drink);
    case a_no_seat: return u.unit_variable(UnitVariable::complaint_no_seat);
    case a_no_restroom: return u.unit_variable(UnitVariable::complaint_no_restroom);
    case a_cleanness: return u.unit_variable(UnitVariable::complaint_zoo_cleanness);
    default: return 0;
    }
}

[[gnu::always_inline]] inline float staff_value(Unit& u, uint16_t id) {
    // The kind questions are answered for any unit, giving 0 for a visitor or an animal; the
    // figures below them need a staff member.
    switch (id) {
    case a_is_manager: return mx_truth(u.is_manager());
    case a_is_zookeeper: return mx_truth(u.is_zoo_keeper());
    case a_is_marine_specialist: return mx_truth(u.is_marine_specialist());
    case a_is_tour_guide: return mx_truth(u.is_tour_guide());
    case a_is_maintenance: return mx_truth(u.unit_class() == UnitClass::maintenance_worker);
    case a_is_groundskeeper: return mx_truth(u.unit_class() == UnitClass::groundskeeper);
    default: break;
    }
    if (!u.is_staff()) return 0;
    switch (id) {
    case a_morale: return u.unit_variable(UnitVariable::morale);
    case a_skill: return u.unit_variable(UnitVariable::skill);
    // Read for managers only; other staff read 0, the same as a manager whose value is 0.
    case a_has_office: return u.is_manager() ? u.unit_variable(UnitVariable::has_office) : 0.0f;
    default: return 0;
    }
}

// The value of the variable id (a_this .. a_food_out_of_reach, not a_fmodf) for the unit.
[[gnu::always_inline]] inline float advice_variable(Unit& unit, uint16_t id) {
    switch (id) {
    case a_this: return unit.id;
    case a_cond_id: return unit.get_condition();
    // Hunger and thirst are shared by visitors and animals, so they are handled before the split
    // by id range. Staff read 0.
    case a_hungry:
    case a_thirsty: {
        const TaskField f = id == a_hungry ? TaskField::hunger : TaskField::thirst;
        return unit.is_visitor() || unit.is_animal() ? unit.task_field(f) : 0.0f;
    }
    default: break;
    }
    // The range tests rely on the order of the enum. Whatever lies outside both ranges goes to
    // animal_value, which gives 0 for an id it doesn't know.
    if (id >= a_natural_call && id <= a_dirty_paths) return visitor_value(unit, id);
    if (id >= a_morale && id <= a_is_groundskeeper) return staff_value(unit, id);
    return animal_value(unit, id);
}

// a_fmodf sits in the middle of the id range but is a function of two arguments, so it is excluded
// by name.
bool is_advice_variable(uint16_t id) { return id >= a_this && id <= a_food_out_of_reach && id != a_fmodf; }

// One reader per variable id, each the variable's value with the id fixed.
template <uint16_t Id>
float read_advice_variable(const void* unit, const void*) {
    // The context arrives as an untyped pointer and is taken to be a Unit, so callers must pass
    // nothing else. The const is cast away because the value functions take a mutable Unit.
    // Without a unit every variable reads 0.
    return unit ? advice_variable(*static_cast<Unit*>(const_cast<void*>(unit)), Id) : 0.0f;
}

template <uint16_t... Offsets>
constexpr std::array<MathExpression::VariableReader, sizeof...(Offsets)>
advice_readers(std::integer_sequence<uint16_t, Offsets...>) {
    // Expands to one reader per offset in ascending order, so entry i belongs to id a_this + i.
    return {&read_advice_variable<uint16_t(a_this + Offsets)>...};
}

// The + 1 includes the last id: 60 - 2 + 1 makes 59 entries. The table has no gaps, so a_fmodf
// gets an entry too, which variable_reader never hands out.
constexpr auto advice_variable_readers =
    advice_readers(std::make_integer_sequence<uint16_t, uint16_t(a_food_out_of_reach - a_this + 1)>());

} // namespace

MathExpression::VariableReader MXAdvice::variable_reader(uint16_t id) const {
    // The check must come before the indexing, since operator ids lie far beyond the table.
    // a_hungry, id 3, takes entry 1. A null for a_fmodf means a text that calls it has no reader
    // to offer the compact form.
    return is_advice_variable(id) ? advice_variable_readers[id - a_this] : nullptr;
}

bool MXAdvice::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind == ExpressionToken::name && token.text) {
        // Lookup order decides a clash of names: variables first, then tuning constants, health
        // codes and condition indices, and last the base class. Only the first group returns true;
        // the constants are written into the node and return false, which is how the base expects
        // a finished constant.
        for (const AdviceName& n : advice_names)
            if (std::strcmp(n.name, token.text) == 0) {
                node.set_id(n.id);
                return true;
            }
        bool found = false;
        const float value = advice_constant(token.text, found);
        if (found) {
            node.set_constant(value);
            return false;
        }
        // Health codes count from 1 here, so a 0 means not found and the search goes on, whereas
        // for the condition index below 0 is a valid result and only a negative one means not
        // found.
        if (int health = find_health_code(token.text); health > 0) {
            node.set_constant(static_cast<float>(health));
            return false;
        }
        if (int16_t condition = find_condition_index(token.text); condition >= 0) {
            node.set_constant(condition);
            return false;
        }
    }
    return MathExpression::resolve_name(node, token);
}

float MXAdvice::evaluate_token(const ExpressionNode& node, const float* arguments) {
    if (node.kind != ExpressionNode::resolved) return MathExpression::evaluate_token(node, arguments);
    const uint16_t id = node.id();
    // With any other argument count the call goes on to the base, so both arguments are present
    // when they are read here.
    if (id == a_fmodf && node.arity == 2) return std::fmod(arguments[0], arguments[1]);
    // A variable written with arguments isn't read as a variable; it is left to the base, as are
    // the operators.
    if (node.arity != 0 || !is_advice_variable(id)) return MathExpression::evaluate_token(node, arguments);
    Unit* unit = static_cast<Unit*>(const_cast<void*>(context_first));
    // Uses the same function as the readers, with the same 0 for a missing unit, so walking the
    // nodes and the compact form agree on each variable. A change to a variable's value belongs in
    // advice_variable or below it, not here.
    return unit ? advice_variable(*unit, id) : 0.0f;
}
