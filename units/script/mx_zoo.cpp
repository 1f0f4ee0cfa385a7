// The visitor opinions' variables: the visitor's zoo and firm as a whole (goods on offer, facilities,
// dirt, fees, ratings), facilities near the visitor, the visitor's needs and the ride it is on, and the
// happiness of the animal an opinion is about.
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/game_side.h"
#include "data/park/goods_res.h"
#include "units/park_figures_side.h"
#include "units/script/math_expression.h"
#include "units/script/park_variables.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "world/cell_rect.h"
#include "world/economy_side.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

enum : uint16_t {
    // Food, drink and gift keep this order in both the total and the available run, because
    // evaluate_token derives the goods category from the distance to the first id.
    z_total_food = 2,
    z_total_drink,
    z_total_gift,
    z_total_education,
    z_avail_food,
    z_avail_drink,
    z_avail_gift,
    z_avail_education,
    z_food_items,
    z_drink_items,
    z_restrooms,
    z_seats,
    z_visitors,
    z_variety,
    z_fee,
    z_rating,
    z_rubbish,
    z_dirty_paths,
    z_animal_containers,
    z_hungry,
    z_thirsty,
    z_natural_call,
    z_tired,
    z_exp_point,
    z_train_length,
    z_boat_length,
    z_animal_happiness,
    z_cages,
    z_rubbish_bins,
    z_telephones,
    z_boat_tracks,
    z_bridges,
    z_snack_machines,
    z_atms,
    z_street_lamps,
    z_exhibit_signs,
    z_zoo_maps,
    z_first_aid,
    z_lost_and_found,
    z_security,
    z_info_centers,
    z_drink_machines,
    z_roads,
    z_area,
};

// Index plus 2 is the id: ZOO_RATING is at index 15 and becomes 17, z_rating. The assertion guards
// the number of names, not their order, so a name must be inserted at the same place in both
// lists.
constexpr const char* zoo_names[] = {
    "TOTAL_FOOD_TYPE_COUNT",
    "TOTAL_DRINK_TYPE_COUNT",
    "TOTAL_GIFT_TYPE_COUNT",
    "TOTAL_EDUCATION_COUNT",
    "AVAIL_FOOD_TYPE_COUNT",
    "AVAIL_DRINK_TYPE_COUNT",
    "AVAIL_GIFT_TYPE_COUNT",
    "AVAIL_EDUCATION_COUNT",
    "FOOD_ITEM_COUNT",
    "DRINK_ITEM_COUNT",
    "RESTROOM_ITEM_COUNT",
    "SEAT_ITEM_COUNT",
    "UNIT_VISITOR_COUNT",
    "ZOO_VARIETIES_OF_EXHIBITS_AND_ANIMALS",
    "ADMISSION_FEE",
    "ZOO_RATING",
    "RUBBISH_COUNT",
    "DIRTY_PATH_COUNT",
    "ANIMAL_CONTAINER_COUNT",
    "hungry_level",
    "thirsty_level",
    "natural_call_level",
    "tired_level",
    "exp_point",
    "RIDING_TRAIN_TRACK_LENGTH",
    "RIDING_BOAT_TRACK_LENGTH",
    "ANIMAL_HAPPINESS",
    "CAGE_COUNT",
    "RUBBISH_BIN_COUNT",
    "TELEPHONE_COUNT",
    "BOAT_TRACK_COUNT",
    "BRIDGE_COUNT",
    "SNACK_VENDING_MACHINE_COUNT",
    "ATM_COUNT",
    "STREET_LAMP_COUNT",
    "EXHIBIT_SIGN_COUNT",
    "ZOO_MAP_COUNT",
    "FIRST_AID_STATION_COUNT",
    "LOST_AND_FOUND_COUNT",
    "SECURITY_STATION_COUNT",
    "INFO_CENTER_COUNT",
    "DRINK_VENDING_MACHINE_COUNT",
    "ROAD_COUNT",
    "ZOO_AREA",
};
static_assert(sizeof(zoo_names) / sizeof(zoo_names[0]) == z_area - z_total_food + 1);

// The item type a facility count counts; 0 for a name that counts no single item type.
int facility_type(uint16_t id) {
    // The result serves two purposes: a nonzero type tells evaluate_token that a plain item count
    // answers the name, and it is also the type to count.
    switch (id) {
    case z_rubbish_bins: return 69;
    case z_telephones: return 114;
    case z_snack_machines: return 58;
    case z_atms: return 60;
    case z_street_lamps: return 115;
    case z_exhibit_signs: return 128;
    case z_zoo_maps: return 116;
    case z_first_aid: return 110;
    case z_lost_and_found: return 107;
    case z_security: return 112;
    case z_info_centers: return 106;
    case z_drink_machines: return 59;
    default: return 0;
    }
}

// The counts that also take a distance.
bool has_near_form(uint16_t id) {
    // Each id listed here must also have a type in facility_type, since the distance form uses
    // that type without testing it for 0.
    return id == z_telephones || id == z_snack_machines || id == z_atms || id == z_street_lamps || id == z_zoo_maps ||
           id == z_drink_machines;
}

constexpr int type_restroom = 61, type_seat = 66, type_seat2 = 117, type_rubbish = 64, type_animal_box = 87,
              type_food_and_drink = 108;

int32_t items_of_type(const Zoo& zoo, int type) { return zoo.count_items_of_kind(0, type, 0, 1); }

// Goods records of the category a visitor may meet: needing no research, in a free game, or allowed by
// the running scenario's level.
int total_goods(int category) {
    // Level 0 is the free game, in which no scenario is looked up and each record of the category
    // counts.
    const uint16_t level = game_side().scenario_level();
    const ScenarioInfo* scenario = level ? scenario_res.get_scenario(level, game_side().scenario_variant()) : nullptr;
    int n = 0;
    // Record numbers start at 1, so the last one equals count().
    for (int k = 1; k <= goods_res.count(); ++k) {
        const GoodsInfo* g = goods_res.get_goods(k);
        if (!g || g->kind != category) continue;
        // Any one of the three reasons is enough. A minimum level of 3 passes in a scenario of
        // level 3 and fails in one of level 2. The minimum is read as a signed byte, so a stored
        // 255 acts as -1. If the scenario has no record, only goods that need no research remain.
        if (!goods_res.needs_research(k) || level == 0 ||
            (scenario && static_cast<int8_t>(g->min_level) <= static_cast<int>(scenario->level)))
            ++n;
    }
    return n;
}

// Distinct goods types of the category on sale in the zoo's shops and researched.
int offered_goods(const Zoo& zoo, int category) {
    // One flag for each goods type, with an extra slot because types start at 1. It keeps a type
    // sold in several shops from being counted twice.
    std::vector<bool> seen(static_cast<size_t>(goods_res.count()) + 1, false);
    int n = 0;
    for (int32_t s = zoo.id_lists[list_shops].count; s >= 1; --s) {
        const Shop* shop = zoo.shop(s);
        if (!shop) continue;
        for (int64_t k = shop->id_count(); k >= 1; --k) {
            const Goods* entry = shop->goods(k);
            // The range check must come before the lookup in seen, which the type indexes
            // directly.
            if (!entry || entry->goods_type < 1 || entry->goods_type > goods_res.count()) continue;
            const size_t type = static_cast<size_t>(entry->goods_type);
            const GoodsInfo* g = goods_res.get_goods(entry->goods_type);
            // A type is marked only once it has counted, so an entry turned down in one shop does
            // not stop the same type from counting in another.
            if (seen[type] || !entry->researched || !g || g->kind != category) continue;
            // Besides the entry's own flag, the research itself must have reached 100; at 99 the
            // type is still left out.
            if (economy_side().research_progress(zoo, 3, entry->goods_type) < 100) continue;
            seen[type] = true;
            ++n;
        }
    }
    return n;
}

int researched_education(const Zoo& zoo) {
    // Programmes are numbered from 1, and one counts only when its progress has reached 100.
    int n = 0;
    for (int k = 1; k <= education_res.programmes.count(); ++k)
        if (economy_side().research_progress(zoo, 2, k) >= 100) ++n;
    return n;
}

// Counts animals and not containers: three animals inside one box add 3, and an empty box adds
// nothing.
int animals_in_boxes(const Zoo& zoo) {
    int n = 0;
    for (int k = 1; k <= zoo.id_lists[list_animals].count; ++k) {
        const Unit* u = unit_of(zoo.unit_at(list_animals, k));
        if (u && mx_item_type(u->inside_item) == type_animal_box) ++n;
    }
    return n;
}

// The boat lakes with a complete route: their route tiles.
int complete_boat_routes(const Zoo& zoo) {
    int n = 0;
    for (int32_t k = 1; k <= zoo.id_lists[list_boat_lakes].count; ++k) {
        const BoatLake* lake = zoo.boat_lake(k);
        // Adds up tiles, not lakes: complete routes of 12 and 30 tiles give 42, and a lake with an
        // unfinished route adds nothing.
        if (lake && lake->route_is_complete()) n += lake->route_tile_count(false);
    }
    return n;
}

// Slots can be empty, so slot_count() is only the upper bound of the walk and the filled ones are
// counted one by one.
int occupied_cages(const Zoo& zoo) {
    int n = 0;
    for (int32_t k = 1; k <= zoo.cages.slot_count(); ++k)
        if (zoo.cages.get(k)) ++n;
    return n;
}

// An inside_item of 0 means the visitor is in nothing; null then makes both ride lengths 0.
Item* ride_item(const Unit& visitor) { return visitor.inside_item ? item_array.item(visitor.inside_item) : nullptr; }

} // namespace

// A variable gets an id and returns true. The three fee names become constants and return false,
// and anything else is left to the base class.
bool MXZoo::resolve_name(ExpressionNode& node, const ExpressionToken& token) {
    if (token.kind == ExpressionToken::name && token.text) {
        for (uint16_t k = 0; k <= z_area - z_total_food; ++k)
            if (std::strcmp(zoo_names[k], token.text) == 0) {
                node.set_id(static_cast<uint16_t>(z_total_food + k));
                return true;
            }
        struct Fee {
            const char* name;
            FeeConstant which;
        };
        constexpr Fee fees[] = {{"MIN_ADMISSION_FEE", FeeConstant::min_fee},
                                {"STANDARD_ADMISSION_FEE", FeeConstant::standard_fee},
                                {"MAX_ADMISSION_FEE", FeeConstant::max_fee}};
        for (const Fee& f : fees)
            if (std::strcmp(f.name, token.text) == 0) {
                // The fee is read once, while the text is parsed; an expression already parsed
                // keeps the number it got then.
                node.set_constant(park_figures_side().fee_constant(f.which));
                return false;
            }
    }
    return MathExpression::resolve_name(node, token);
}

// The checks run from least to most demanding: id and arity, values that need no zoo, then the
// visitor's zoo, then the visitor itself. A value that must work without a visitor has to be
// answered before the zoo is tested.
float MXZoo::evaluate_token(const ExpressionNode& node, const float* arguments) {
    if (node.kind != ExpressionNode::resolved) return MathExpression::evaluate_token(node, arguments);
    const uint16_t id = node.id();
    if (id < z_total_food || id > z_area || node.arity > 1) return MathExpression::evaluate_token(node, arguments);
    const Unit* visitor = static_cast<const Unit*>(context_first);
    // One argument is a distance, accepted only by the names in has_near_form; the other names
    // pass to the base class when given one.
    if (node.arity == 1 && !has_near_form(id)) return MathExpression::evaluate_token(node, arguments);
    // The goods category follows from the id: gift is 4, so 4 - 2 + 1 gives category 3.
    if (id == z_total_food || id == z_total_drink || id == z_total_gift)
        return static_cast<float>(total_goods(id - z_total_food + 1));
    if (id == z_total_education) return static_cast<float>(education_res.programmes.count());
    if (id == z_animal_happiness) {
        // The subject of an opinion about an animal is the animal unit.
        Unit* animal = static_cast<Unit*>(const_cast<void*>(context_second));
        return animal && animal->is_animal() ? animal->unit_variable(UnitVariable::happiness) : 0.0f;
    }
    const Zoo* zoo = visitor ? visitor->zoo() : nullptr;
    // The remaining values describe a zoo or someone in it, so without a visitor or without its
    // zoo they are all 0.
    if (!zoo) return 0;
    if (node.arity == 1) {
        // The distance is taken from the whole square the visitor covers, and its fraction is
        // dropped: 5.9 searches within 5.
        const CellRect area = CellRect::sized(visitor->cell_x, visitor->cell_z, visitor->size, visitor->size);
        const int distance = static_cast<int>(std::trunc(arguments[0]));
        return static_cast<float>(zoo->count_items_of_kind_near(0, facility_type(id), 0, 1, area, distance));
    }
    // Names that count a single facility type end here, so they need no case in the switch below.
    if (const int type = facility_type(id)) return static_cast<float>(items_of_type(*zoo, type));
    switch (id) {
    case z_avail_food:
    case z_avail_drink:
    // The same derivation from the start of this run: drink is 7, so 7 - 6 + 1 gives category 2.
    case z_avail_gift: return static_cast<float>(offered_goods(*zoo, id - z_avail_food + 1));
    case z_avail_education: return static_cast<float>(researched_education(*zoo));
    case z_food_items:
    case z_drink_items:
        // Items of the combined type count for food and for drink alike. With one of those, two
        // shops with food and none with drink, the food count is 3 and the drink count 1.
        return static_cast<float>(items_of_type(*zoo, type_food_and_drink) +
                                  zoo->count_shops_with_goods_category(id == z_food_items ? goods_food : goods_drink));
    case z_restrooms: return static_cast<float>(items_of_type(*zoo, type_restroom));
    // Seats come as two item types, so both counts are added.
    case z_seats: return static_cast<float>(items_of_type(*zoo, type_seat) + items_of_type(*zoo, type_seat2));
    case z_visitors: return static_cast<float>(zoo->id_lists[list_visitors].count);
    case z_variety: return park_figures_side().firm_figure(*zoo, FirmFigure::variety_rating);
    case z_fee: return park_figures_side().firm_figure(*zoo, FirmFigure::admission_fee);
    case z_rating: return economy_side().firm_rating(*zoo);
    case z_rubbish:
        // Rubbish is counted with the last argument at 0 and at 1 and summed, whereas
        // items_of_type asks only with 1.
        return static_cast<float>(zoo->count_items_of_kind(0, type_rubbish, 0, 0) +
                                  zoo->count_items_of_kind(0, type_rubbish, 0, 1));
    // One counter serves both names; its flag limits the count to dirty roads here and lifts that
    // limit for z_roads.
    case z_dirty_paths: return static_cast<float>(mx_road_count(*zoo, true));
    case z_roads: return static_cast<float>(mx_road_count(*zoo, false));
    case z_animal_containers: return static_cast<float>(animals_in_boxes(*zoo));
    // The context may be a unit that is no visitor, so each need checks the kind before reading
    // its field and falls back to 0.
    case z_hungry: return visitor->is_visitor() ? visitor->task_field(TaskField::hunger) : 0.0f;
    case z_thirsty: return visitor->is_visitor() ? visitor->task_field(TaskField::thirst) : 0.0f;
    case z_natural_call: return visitor->is_visitor() ? visitor->task_field(TaskField::natural_call) : 0.0f;
    case z_tired: return visitor->is_visitor() ? visitor->task_field(TaskField::tiredness) : 0.0f;
    case z_exp_point: return visitor->is_visitor() ? visitor->task_field(TaskField::exp_point) : 0.0f;
    case z_train_length: {
        Item* item = ride_item(*visitor);
        // A visitor inside some other item gets null from this conversion and so a length of 0;
        // the boat length below works the same way.
        const TrainStation* station = item ? item->as_train_station() : nullptr;
        return station ? station->track_length() : 0.0f;
    }
    case z_boat_length: {
        Item* item = ride_item(*visitor);
        const BoatLake* lake = item ? item->as_boat_lake() : nullptr;
        return lake ? static_cast<float>(lake->route_tile_count(true)) : 0.0f;
    }
    case z_cages: return static_cast<float>(occupied_cages(*zoo));
    case z_boat_tracks: return static_cast<float>(complete_boat_routes(*zoo));
    case z_bridges: return 0; // the boat lakes keep no bridges
    // The width is converted before multiplying, so the product is formed in floating point and
    // cannot overflow an integer; 100 by 80 gives 8000.
    case z_area: return static_cast<float>(zoo->width) * zoo->depth;
    default: return 0;
    }
}
