/*
 * Gives the words of a task expression their values in two stages. While the text is parsed,
 * resolve_name either ties a word to a numeric id or folds it into a constant; at evaluation
 * evaluate_token turns the id into a number. The two stages share the id enum, and the dispatch
 * relies on its order: runs of neighbouring ids stand for seasons, visitor values, animal values
 * and species values. Values that need only the clock or the task constants are served first, then
 * those read from the context unit. What is not recognised here goes on to MathExpression.
 */
#include "units/script/mx_task.h"

#include "data/game_side.h"
#include "data/living/action_names.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/cell_rect.h"
#include "world/economy_side.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <cmath>
#include <cstring>

namespace {

// Provider ids of the names (22 is not used).
enum : uint16_t {
    // Numbering starts at MXTask::first_id and runs on by itself, so inserting a name in the
    // middle shifts the ones after it. evaluate_token chooses its helper by comparing ids, so a
    // new visitor value must stay below v_mating_desire and a new animal value between that and
    // v_gorilla_riding_adult.
    v_game_minute = 2,
    v_drink_level,
    v_eat_level,
    v_or_c_level,
    v_sleep_level,
    v_mate_level,
    // The four seasons must stay adjacent and in this order, because evaluate_token compares
    // season() with the distance from v_spring.
    v_spring,
    v_summer,
    v_autumn,
    v_winter,
    v_is_night,
    v_this,
    v_existing_time,
    v_existing_minute,
    v_in_cage,
    v_in_tank,
    v_in_water,
    v_swimming,
    v_under_water,
    v_on_road,
    v_sitting = 23,
    v_raining,
    v_snowing,
    v_too_many_visitors,
    v_firm_rating,
    v_visiting_desire,
    v_hungry,
    v_thirsty,
    v_natural_call,
    v_tired,
    v_shopping_desire,
    v_exp_point,
    v_total_needs,
    v_max_needs,
    v_has_litter,
    v_has_umbrella,
    v_has_food,
    v_has_balloon,
    v_in_swimwear,
    v_mating_desire,
    v_fierceness,
    v_sleepy,
    v_injured,
    v_scared,
    v_angry,
    v_comfort,
    v_age,
    v_cond_id,
    v_health,
    v_is_adult,
    v_is_female,
    v_has_eat,
    v_stamina,
    v_hygiene_comfort,
    v_space_comfort,
    v_compatibility_comfort,
    v_is_healthy,
    v_max_age,
    v_adult_age,
    v_gorilla_riding_adult,
    // Only the first and last species ids have enumerators; those between them are written as
    // plain numbers in task_names.
    v_last_species_variable = 83,
    f_info_duration = 84,
    f_random_range,
    f_fmodf,
    f_if_else,
};

// One spelling and the id it resolves to. The id does not say how many arguments the name takes;
// that is settled at evaluation from the node's arity.
struct TaskName {
    const char* name;
    uint16_t id;
};

// Searched from the top with an exact comparison, so the first match wins. hungry_level and
// thirsty_level have one entry each although they work both bare and with a unit id as argument.
constexpr TaskName task_names[] = {
    {"info.game_minute", v_game_minute},
    {"TASK_START_DRINK_LEVEL", v_drink_level},
    {"TASK_START_EAT_LEVEL", v_eat_level},
    {"TASK_START_OR_C_LEVEL", v_or_c_level},
    {"TASK_START_SLEEP_LEVEL", v_sleep_level},
    {"TASK_START_MATE_LEVEL", v_mate_level},
    {"SEASON_SPRING", v_spring},
    {"SEASON_SUMMER", v_summer},
    {"SEASON_AUTUMN", v_autumn},
    {"SEASON_WINTER", v_winter},
    {"is_night", v_is_night},
    {"this", v_this},
    {"existing_time", v_existing_time},
    {"existing_minute", v_existing_minute},
    {"is_in_cage", v_in_cage},
    {"is_in_tank", v_in_tank},
    {"is_in_water", v_in_water},
    {"is_swimming", v_swimming},
    {"is_under_water", v_under_water},
    {"is_on_road", v_on_road},
    {"is_sitting", v_sitting},
    {"is_raining", v_raining},
    {"is_snowing", v_snowing},
    {"zoo_too_many_visitor", v_too_many_visitors},
    {"firm_rating", v_firm_rating},
    {"visiting_desire", v_visiting_desire},
    {"hungry_level", v_hungry},
    {"thirsty_level", v_thirsty},
    {"natural_call_level", v_natural_call},
    {"tired_level", v_tired},
    {"shopping_desire", v_shopping_desire},
    {"exp_point", v_exp_point},
    {"total_needs_level", v_total_needs},
    {"max_needs_level", v_max_needs},
    {"visitor_has_litter", v_has_litter},
    {"visitor_has_umbrella", v_has_umbrella},
    {"visitor_has_food", v_has_food},
    {"visitor_has_balloon", v_has_balloon},
    {"visitor_in_swimwear", v_in_swimwear},
    {"mating_desire", v_mating_desire},
    {"fierceness", v_fierceness},
    {"sleepy_level", v_sleepy},
    {"injured_level", v_injured},
    {"scared_level", v_scared},
    {"angry_level", v_angry},
    {"comfort", v_comfort},
    {"age", v_age},
    {"cond_id", v_cond_id},
    {"health", v_health},
    {"is_adult", v_is_adult},
    {"is_female", v_is_female},
    {"has_eat", v_has_eat},
    {"stamina", v_stamina},
    {"comfort_by_cage_hygiene", v_hygiene_comfort},
    {"comfort_by_cage_size", v_space_comfort},
    {"comfort_by_compatibility", v_compatibility_comfort},
    {"is_healthy", v_is_healthy},
    {"max_age", v_max_age},
    {"adult_age", v_adult_age},
    {"gorilla_riding_adult", 62},
    {"gorilla_carrying_baby", 63},
    {"gorilla_carrying_time", 64},
    {"gorilla_dist_from_leader", 65},
    {"last_eat_minute", 66},
    {"lion_rain_flag", 67},
    {"is_leader", 68},
    {"last_walk_minute", 69},
    {"hippo_is_riding_adult", 70},
    {"hippo_is_carrying_baby", 71},
    {"hippo_carrying_baby", 72},
    {"hippo_carrying_time", 73},
    {"last_bath_minute", 74},
    {"koala_is_on_tree", 75},
    {"koala_is_waiting_for_baby", 76},
    {"anteater_riding_adult", 77},
    {"anteater_carrying_baby", 78},
    {"anteater_carrying_time", 79},
    {"koala_is_riding_adult", 80},
    {"koala_is_carrying_baby", 81},
    {"koala_baby_cond_id", 82},
    {"koala_mother_is_on_tree", 83},
    {"info_duration", f_info_duration},
    {"random_range", f_random_range},
    {"fmodf", f_fmodf},
    {"if_else", f_if_else},
};

// The species variables 62..83 are the species fields in the same order.
constexpr TaskField species_field(uint16_t id) {
    // The distance from the first species id is added to the first species field: id 65 is 3 past
    // 62, so it gives the third field after gorilla_riding_adult.
    return static_cast<TaskField>(static_cast<int>(TaskField::gorilla_riding_adult) + (id - v_gorilla_riding_adult));
}
// Pins the far end of the run: adding or removing a field or an id on one side only stops the
// build. It does not see two names swapped in the middle.
static_assert(species_field(v_last_species_variable) == TaskField::koala_mother_is_on_tree);

// The animal fields of the animal variables (cond_id, is_healthy, max_age and adult_age are worked out).
constexpr TaskField animal_field(uint16_t id) {
    // Called only from the default branch of animal_value, after the worked-out ids have been
    // taken. An id without a case here reads compatibility_comfort, so a new animal variable needs
    // its own case.
    switch (id) {
    case v_mating_desire: return TaskField::mating_desire;
    case v_fierceness: return TaskField::fierceness;
    case v_sleepy: return TaskField::sleepiness;
    case v_injured: return TaskField::injury;
    case v_scared: return TaskField::fear;
    case v_angry: return TaskField::anger;
    case v_comfort: return TaskField::comfort;
    case v_age: return TaskField::age;
    case v_health: return TaskField::health;
    case v_is_adult: return TaskField::is_adult;
    case v_is_female: return TaskField::is_female;
    case v_has_eat: return TaskField::has_eaten;
    case v_stamina: return TaskField::stamina;
    case v_hygiene_comfort: return TaskField::hygiene_comfort;
    case v_space_comfort: return TaskField::space_comfort;
    default: return TaskField::compatibility_comfort;
    }
}

// Health codes below this count as healthy: 2 makes is_healthy 1, while 3 makes it 0.
constexpr int health_sick = 3;
constexpr float shelter_reason_rain_or_snow = -1.0f;
// Minutes of the day: 1200 is 20:00 and 120 is 02:00, so the night runs across midnight.
constexpr float night_starts = 1200.0f, night_ends = 120.0f;
constexpr float in_water_height = -20.0f;

// Actions whose kind means the unit sits.
bool is_sitting_action(uint16_t kind) { return (kind >= 46 && kind <= 56) || (kind >= 121 && kind <= 123); }

// Expressions work on floats alone, so each yes or no answer leaves here as 1 or 0.
float truth(bool b) { return b ? 1.0f : 0.0f; }

// The square of cells the unit covers, size by size, set from its cell. The pond and road tests
// share it, so both judge the whole body and not one cell.
CellRect footprint(const Unit& u) { return CellRect::sized(u.cell_x, u.cell_z, u.size, u.size); }

// True only if each covered cell is pond water and the ground there is deep enough. A unit partly
// on the shore, or reaching over a cell the zoo does not have, is not in water.
bool in_pond_water(const Unit& u) {
    const Zoo* zoo = u.zoo();
    if (!zoo) return false;
    const CellRect area = footprint(u);
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = zoo->cell(x, z);
            if (!c || c->water_kind() != water_pond) return false;
        }
    // The highest corner decides: corners at -30, -25, -22 and -20 pass, but a single one at -19
    // fails the test.
    return zoo->max_corner_height(area) <= in_water_height;
}

// Height of the water level above the unit, so a difference and not a 0 or 1: a level at 10 and a
// unit at -5 give 15, and a unit above the water gives a negative number. Only the unit's own cell
// is read, whatever its size.
float depth_under_water(const Unit& u) {
    const Zoo* zoo = u.zoo();
    const ZooCell* c = zoo ? zoo->cell(u.cell_x, u.cell_z) : nullptr;
    return c ? Zoo::level_to_height(c->water_level()) - u.height : 0.0f;
}

// The kind indexes the weather slots directly and is not checked, so callers must pass one of the
// EnvironmentSystem kinds. With no zoo or no environment nothing falls.
bool weather_falls(const Unit& u, int kind) {
    const Zoo* zoo = u.zoo();
    return zoo && zoo->environment && zoo->environment->slots[kind].falling();
}

// Null for a unit that is no animal; callers test the result before reading an age from it.
const SubspeciesInfo* subspecies_of(const Unit& u) {
    return u.is_animal() ? species_res.get_subspecies(u.subspecies()) : nullptr;
}

// Other units get 0 before a field is read. The four needs are fetched up front because the total
// and the maximum combine them; with tiredness 10, natural call 20, thirst 5 and hunger 40 the
// total is 75 and the maximum 40.
float visitor_value(const Unit& u, uint16_t id) {
    if (!u.is_visitor()) return 0;
    const float hunger = u.task_field(TaskField::hunger), thirst = u.task_field(TaskField::thirst);
    const float call = u.task_field(TaskField::natural_call), tired = u.task_field(TaskField::tiredness);
    switch (id) {
    case v_visiting_desire: return u.task_field(TaskField::visiting_desire);
    case v_natural_call: return call;
    case v_tired: return tired;
    case v_shopping_desire: return u.task_field(TaskField::shopping_desire);
    case v_exp_point: return u.task_field(TaskField::exp_point);
    case v_total_needs: return tired + call + thirst + hunger;
    case v_max_needs: return std::fmax(std::fmax(tired, call), std::fmax(thirst, hunger));
    case v_has_litter: return u.task_field(TaskField::has_litter);
    // The carried things are passed on as the field holds them, without being reduced to 0 or 1.
    case v_has_umbrella: return u.task_field(TaskField::carried_umbrella);
    case v_has_food: return u.task_field(TaskField::carried_food);
    case v_has_balloon: return u.task_field(TaskField::carried_balloon);
    case v_in_swimwear: return u.task_field(TaskField::in_swimwear);
    default: return 0;
    }
}

// Four values are worked out here; the remaining animal ids map one to one onto a task field
// through animal_field.
float animal_value(Unit& u, uint16_t id) {
    if (!u.is_animal()) return 0;
    switch (id) {
    case v_cond_id: return u.get_condition();
    case v_is_healthy: return truth(u.task_field(TaskField::health) < health_sick);
    case v_max_age: {
        const SubspeciesInfo* s = subspecies_of(u);
        // An animal whose subspecies has no record reports 0 for this age, as it does for
        // adult_age.
        return s ? s->max_age : 0.0f;
    }
    case v_adult_age: {
        const SubspeciesInfo* s = subspecies_of(u);
        return s ? s->adult_age : 0.0f;
    }
    default: return u.task_field(animal_field(id));
    }
}

// A need of a visitor or an animal; 0 for any other unit.
float need(const Unit* u, TaskField field) {
    // The whole && test is the condition of the ?:, so a null unit stops at the first part and
    // gives 0.
    return u && (u->is_visitor() || u->is_animal()) ? u->task_field(field) : 0;
}

// The need of the animal with that id in the unit list.
float animal_need(float id, TaskField field) {
    // Ids travel through expressions as floats; the fraction is dropped, so 12.9 looks up unit 12.
    // An id with no unit behind it gives 0.
    const Unit* u = unit_array.get(static_cast<int16_t>(std::trunc(id)));
    return u && u->is_animal() ? u->task_field(field) : 0;
}

} // namespace

// True means the node now holds an id to be evaluated each time; false after set_constant means
// the value is fixed. The order of the searches is the precedence: a variable hides a task,
// condition or health state with the same spelling.
bool MXTask::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind == ExpressionToken::name && token.text) {
        for (const TaskName& n : task_names)
            if (std::strcmp(n.name, token.text) == 0) {
                node.set_id(n.id);
                return true;
            }
        // Index 0 stands for no match here, so the search goes on to the conditions.
        if (int task = find_task_index(token.text)) {
            node.set_constant(static_cast<float>(task));
            return false;
        }
        // Unlike tasks and health codes, condition 0 is a valid result; only a negative index
        // means the name was not found.
        if (int16_t condition = find_condition_index(token.text); condition >= 0) {
            node.set_constant(condition);
            return false;
        }
        if (int health = find_health_code(token.text)) {
            node.set_constant(static_cast<float>(health));
            return false;
        }
        if (std::strcmp(token.text, "LIVE_INSIDE_SHELTER_REASON_RAIN_OR_SNOW") == 0) {
            node.set_constant(shelter_reason_rain_or_snow);
            return false;
        }
    }
    return MathExpression::resolve_name(node, token);
}

// Works from the outside in: first the number of arguments, then values that need no unit, then
// those of the context unit. Each stage may assume that the earlier ones have dealt with their
// ids.
float MXTask::evaluate_token(const ExpressionNode& node, const float* arguments) {
    if (node.kind != ExpressionNode::resolved) return MathExpression::evaluate_token(node, arguments);
    const uint16_t id = node.id();
    // The context is the unit the expression is evaluated for; the base's const pointer is only a store.
    Unit* unit = static_cast<Unit*>(const_cast<void*>(context_first));
    // Arity separates the two uses of one id: hungry_level(id) is answered here for the animal
    // with that id, while bare hungry_level falls through to the context unit.
    switch (node.arity) {
    case 1:
        if (id == v_hungry) return animal_need(arguments[0], TaskField::hunger);
        if (id == v_thirsty) return animal_need(arguments[0], TaskField::thirst);
        // The argument is an earlier minute of the day, and the current one goes first, as for
        // existing_minute below.
        if (id == f_info_duration) return minutes_since(game_side().minute_of_day(), arguments[0]);
        return MathExpression::evaluate_token(node, arguments);
    case 2:
        if (id == f_random_range) return misc.random_float(arguments[0], arguments[1]);
        if (id == f_fmodf) return std::fmod(arguments[0], arguments[1]);
        return MathExpression::evaluate_token(node, arguments);
    case 3:
        // The arguments arrive as finished numbers, so both branches have been computed by now;
        // this picks a result and skips no work.
        if (id == f_if_else) return arguments[0] != 0 ? arguments[1] : arguments[2];
        return MathExpression::evaluate_token(node, arguments);
    case 0: break;
    default: return MathExpression::evaluate_token(node, arguments);
    }
    // Function names used without arguments have ids above the last variable and leave here for
    // the base class.
    if (id < first_id || id > v_last_species_variable) return MathExpression::evaluate_token(node, arguments);

    const float minute = game_side().minute_of_day();
    switch (id) {
    case v_game_minute: return minute;
    case v_drink_level: return task_constants.drink;
    case v_eat_level: return task_constants.eat;
    case v_or_c_level: return task_constants.or_c;
    case v_sleep_level: return task_constants.sleep;
    case v_mate_level: return task_constants.mating;
    case v_spring:
    case v_summer:
    case v_autumn:
    // Autumn is 2 past spring, so it is true when season() is 2; the seasons must therefore count
    // from 0 for spring.
    case v_winter: return truth(game_side().season() == static_cast<uint32_t>(id - v_spring));
    // Joined by "or" because the night wraps round midnight: 1300 and 60 are both night, while
    // exactly 1200 and exactly 120 are not.
    case v_is_night: return truth(minute > night_starts || minute < night_ends);
    default: break;
    }
    // From here on the values are read from the unit; those above also work without one.
    if (!unit) return 0;
    const Zoo* zoo = unit->zoo();
    switch (id) {
    // This id can be handed back as an argument, as in hungry_level(this), which animal_need looks
    // up again and answers only for animals.
    case v_this: return unit->id;
    // Counted in milliseconds of game time, whereas existing_minute measures with the clock of the
    // game day.
    case v_existing_time: return static_cast<float>(app_game_time_ms - unit->created_ms);
    case v_existing_minute: return minutes_since(minute, unit->created_minute);
    case v_in_cage: return truth(unit->get_cage() != nullptr);
    case v_in_tank: return truth(unit->get_tank(-1, -1) != nullptr);
    case v_in_water: return truth(in_pond_water(*unit));
    // The unit's own in_water state, unlike is_in_water above, which examines the cells and the
    // ground under it.
    case v_swimming: return unit->in_water;
    case v_under_water: return depth_under_water(*unit);
    case v_on_road: return zoo ? static_cast<float>(zoo->is_road_rect(footprint(*unit))) : 0.0f;
    case v_sitting: return truth(is_sitting_action(unit->action.kind));
    case v_raining: return truth(weather_falls(*unit, EnvironmentSystem::rain));
    case v_snowing: return truth(weather_falls(*unit, EnvironmentSystem::snow));
    case v_too_many_visitors: return zoo ? static_cast<float>(zoo->too_many_visitors()) : 0.0f;
    case v_firm_rating: return zoo ? economy_side().firm_rating(*zoo) : 0.0f;
    // The bare form serves visitors and animals alike, so it must be caught before the range tests
    // below.
    case v_hungry: return need(unit, TaskField::hunger);
    case v_thirsty: return need(unit, TaskField::thirst);
    default: break;
    }
    // The ranges are tested from the top down: 62 to 83 are species values, 42 to 61 animal
    // values, and the rest visitor values. Age, id 49, goes to animal_value and the total of
    // needs, id 35, to visitor_value. No species check is made here; any animal is asked for the
    // field.
    if (id >= v_gorilla_riding_adult) return unit->is_animal() ? unit->task_field(species_field(id)) : 0.0f;
    if (id >= v_mating_desire) return animal_value(*unit, id);
    return visitor_value(*unit, id);
}
