// What a strolling visitor stops for: the task that would use an item, the usable items around a block,
// how interesting a block is for this visitor, and the stop test of a sightseeing walk that picks an
// attraction each time a new 4 × 4 block is entered.
#include "data/game_play_res.h"
#include "data/living/model_human_res.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_game_side.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Shared by the functions below. vchoice_misbehaves reads it without loading it and relies on
// get_item_task having called load() first.
VisitorStrollTuning visitor_stroll_tuning;

// Reads the resource once; the flag makes later calls cheap, so each user can call this before its
// first read.
void VisitorStrollTuning::load() {
    if (loaded) return;
    auto f = [](const char* key) { return game_play_res.get_float("UVISITOR", key); };
    auto i = [](const char* key) { return game_play_res.get_int("UVISITOR", key); };
    item_percent = f("HotPsBIC");
    animal_percent = f("HotPsBAC");
    item_base = f("HotBsHLI");
    animal_base = f("HotBsHLA");
    shop_least_desire = f("HotSMnSD");
    facility_reach[0] = i("HotDADA0");
    facility_reach[1] = i("HotDADA1");
    scan_bound = f("HotMnHLR");
    interest_loss = f("HotMxHLD");
    break_least_wear = f("BrMaBLMx");
    break_guard_reach = f("BrMaSSMD");
    litter_keeper_reach = f("SteaGkMD");
    steal_guard_reach = f("SteaSSMD");
    budget_per_desire = f("BGooD/Sd");
    dear_goods_factor = f("BGooMGPM");
    most_desire_left = f("BGooMASD");
    eat_gap = f("Eat_LT");
    drink_gap = f("Drink_LT");
    loaded = true;
}

namespace {

// The item types the visitors use, the task each offers and what the visitor must be for it.
enum VisitorItemCondition : uint8_t {
    vic_none,
    vic_vandal_machine,
    vic_not_child,
    vic_shopping,
    vic_child,
    vic_rubbish,
    vic_open_station,
    vic_performer,
    vic_steal,
    vic_no_swimwear,
    vic_no_scuba,
    vic_information,
    vic_lost_and_found,
    vic_topic,
    vic_sign,
    vic_not_senior,
    vic_animals_in_zoo,
    vic_no_balloon,
    vic_changing,
    vic_swimwear_on,
};

struct VisitorItemRow {
    uint16_t item_type;
    uint32_t task;
    VisitorItemCondition condition;
};

// Searched from the top, so an item type must stand here once: a second row for it would never be
// reached. The task is the default one; for type 69 get_item_task can swap 473 for 490.
constexpr VisitorItemRow vchoice_rows[] = {
    {58, 488, vic_vandal_machine}, {59, 488, vic_vandal_machine},  {60, 472, vic_not_child},
    {65, 471, vic_shopping},       {67, 491, vic_child},           {69, 473, vic_rubbish},
    {90, 543, vic_open_station},   {92, 474, vic_performer},       {93, 544, vic_open_station},
    {101, 489, vic_steal},         {104, 492, vic_no_swimwear},    {105, 493, vic_no_scuba},
    {106, 486, vic_information},   {107, 487, vic_lost_and_found}, {109, 498, vic_none},
    {114, 480, vic_none},          {116, 483, vic_none},           {119, 476, vic_none},
    {120, 477, vic_none},          {121, 478, vic_none},           {122, 479, vic_none},
    {123, 485, vic_none},          {124, 481, vic_none},           {127, 475, vic_topic},
    {128, 484, vic_sign},          {231, 505, vic_none},           {252, 494, vic_none},
    {253, 497, vic_not_child},     {254, 495, vic_changing},       {256, 507, vic_none},
    {257, 500, vic_not_senior},    {258, 496, vic_none},           {259, 482, vic_animals_in_zoo},
    {260, 510, vic_none},          {262, 509, vic_no_balloon},     {263, 512, vic_none},
    {267, 499, vic_none},          {268, 513, vic_none},           {269, 516, vic_swimwear_on},
    {270, 502, vic_none},          {272, 514, vic_none},           {273, 503, vic_none},
    {274, 515, vic_none},          {275, 501, vic_none},           {277, 504, vic_none},
    {288, 506, vic_none},          {290, 511, vic_none},           {292, 508, vic_none},
};

// Null means visitors have no use for the type, which get_item_task turns into task 0.
const VisitorItemRow* vchoice_row(int item_type) {
    for (const VisitorItemRow& r : vchoice_rows)
        if (r.item_type == item_type) return &r;
    return nullptr;
}

bool vchoice_zoo_has_animals(const Item& item) {
    const ZooGrid* park = grid_of(const_cast<Item&>(item).zoo());
    return park && park->list(list_animals).count > 0;
}

// Whether a view list (u16 road-tile ids) holds a tile whose 4 × 4 cells hold the block corner, or the
// tile of that number.
bool vchoice_seen_from(const ZooGrid& park, const DynArray& roads, int bx, int bz) {
    for (int32_t n = 1; n <= roads.count; ++n) {
        const RoadTile* t = park.road_tiles.tile(roads.id_at(n));
        // Testing the corner alone is enough to tie a tile to one block: a tile at x = 6 covers
        // 6..9, which holds the corner of block 8 but not that of block 4.
        if (t && bx >= t->x && bx <= t->x + 3 && bz >= t->z && bz <= t->z + 3) return true;
    }
    return false;
}

bool vchoice_lists_tile(const DynArray& roads, uint16_t tile) {
    for (int32_t n = 1; n <= roads.count; ++n)
        if (roads.id_at(n) == tile) return true;
    return false;
}

// Both rectangles include their last cell, hence the size - 1: a unit of size 1 at cell 10 spans
// 10..10. A gap equal to the reach still counts as near.
bool vchoice_near(const CellRect& a, const Unit& v, float reach) {
    const int32_t gap =
        Misc::rect_gap(a.x1, a.z1, a.x2, a.z2, v.cell_x, v.cell_z, v.cell_x + v.size - 1, v.cell_z + v.size - 1);
    return static_cast<float>(gap) <= reach;
}

// Whether the visitor gives in to misbehaving at the item: the chance grows with the firm's rating, only
// visitors of some looks misbehave, and a groundskeeper (littering) or a security post near by deters.
bool vchoice_misbehaves(const UVisitor& v, const ZooGrid& park, float rating, bool littering, float guard_reach) {
    // A rating of 50 gives 60 * 0.005 = 0.3. The cap is met at a rating of 90, so the chance never
    // passes one half.
    const float p = std::min(100.0f, rating + 10) * 0.005f;
    // The draw comes first, so the walks over staff and items below are made just for visitors who
    // passed it. It also means that asking twice can give two different answers.
    if (!(misc.random_float(0, 1) < p)) return false;
    const HumanModelInfo* look = model_human_res.get(v.appearance.model);
    if (!look || !look->flag) return false;
    if (littering)
        for (int16_t k = 1; k <= park.list(list_staff).count; ++k) {
            const Unit* s = park.staff_member(k);
            if (s && s->unit_class() == UnitClass::groundskeeper &&
                vchoice_near(CellRect{s->cell_x, s->cell_z, s->cell_x + s->size - 1, s->cell_z + s->size - 1}, v,
                             visitor_stroll_tuning.litter_keeper_reach))
                return false;
        }
    // Posts deter every kind of misbehaviour, littering included, while groundskeepers were asked
    // about littering alone. The reach comes from the caller, as it differs by deed.
    for (int32_t k = 1; k <= park.item_count(1); ++k) {
        const Item* it = park.item(k, 1);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && info->item_type == 112 && vchoice_near(it->footprint(), v, guard_reach)) return false;
    }
    return true;
}

// Tests the block's corner, not the cell: in a park 10 wide, x = 11 passes because its block
// starts at 8. Callers therefore still check the cell they get or clamp the block's far edge.
bool vchoice_block_on_map(const ZooGrid& park, int x, int z) {
    return x >= 0 && z >= 0 && (x & ~3) < park.width && (z & ~3) < park.depth;
}

} // namespace

// Returns the task the item offers, or 0 for none. Without a visitor it answers for the item
// alone: damage, type and the animals test count, the personal conditions do not. With one, the
// row's condition is tested and can_do_task has the last word. Misbehaviour involves a random
// draw, so a result should be kept rather than asked for again.
uint32_t UVisitor::get_item_task(const Item& item, UVisitor* visitor) {
    if (item.damage >= 100) return 0;
    const ItemInfo* info = item.info();
    const VisitorItemRow* row = info ? vchoice_row(info->item_type) : nullptr;
    if (!row) return 0;
    // Stands ahead of the return for a null visitor because it depends on the park and not on who
    // asks; the switch below has nothing left to test for it.
    if (row->condition == vic_animals_in_zoo && !vchoice_zoo_has_animals(item)) return 0;
    if (!visitor) return row->task;
    const UVisitor& v = *visitor;
    Zoo* park = const_cast<Item&>(item).zoo();
    visitor_stroll_tuning.load();
    const VisitorStrollTuning& k = visitor_stroll_tuning;
    const bool litter = (v.visitor_flags & flag_has_litter) != 0;
    uint32_t task_id = row->task;
    bool offered = true;
    switch (row->condition) {
    case vic_none:
    case vic_animals_in_zoo: break;
    case vic_not_child: offered = v.age_group != 'K'; break;
    case vic_child: offered = v.age_group == 'K'; break;
    case vic_not_senior: offered = v.age_group != 'S'; break;
    case vic_shopping: offered = v.shopping_desire >= k.shop_least_desire; break;
    case vic_rubbish:
        // A visitor carrying litter keeps the row's task and is offered it without a draw. One
        // with empty hands can only get the misbehaving task, and only if vchoice_misbehaves
        // agrees.
        if (litter) break;
        task_id = 490; // throwing rubbish about
        offered = park && vchoice_misbehaves(v, *grid_of(park), visitor_game_side().hygiene_rating(*park), true,
                                             k.steal_guard_reach);
        break;
    case vic_vandal_machine:
        // Wear near the limit rules the machine out: with a break_least_wear of 20 the damage must
        // be below 80. This is tested before the random draw.
        offered = item.damage < 100 - k.break_least_wear && park &&
                  vchoice_misbehaves(v, *grid_of(park), visitor_game_side().variety_rating(*park), false,
                                     k.break_guard_reach);
        break;
    case vic_steal: {
        ZooFirm* firm = park ? grid_of(park)->firm() : nullptr;
        // A park without a firm counts as rating 0, which still leaves a chance of 10 * 0.005 =
        // 0.05.
        offered =
            park && vchoice_misbehaves(v, *grid_of(park), firm ? firm->calc_rating() : 0, false, k.steal_guard_reach);
        break;
    }
    case vic_no_swimwear: offered = !v.has_swimwear; break;
    case vic_no_scuba: offered = !v.has_scuba_gear; break;
    case vic_no_balloon: offered = !v.has_balloon; break;
    case vic_changing: offered = v.has_swimwear || v.has_scuba_gear; break;
    case vic_swimwear_on: offered = v.in_swimwear != 0; break;
    case vic_information:
        // Together with the next case this splits visitors at half their initial desire. Starting
        // from 80, information is offered above 40 and the lost and found below 40; at exactly 40
        // neither is. The flags rule out a second use.
        offered = !(v.visitor_flags & flag_used_information) && v.visiting_desire > v.init_visiting_desire * 0.5f;
        break;
    case vic_lost_and_found:
        offered = !(v.visitor_flags & flag_used_lost_and_found) && v.visiting_desire < v.init_visiting_desire * 0.5f;
        break;
    case vic_performer: {
        AnimalTheater* stage = const_cast<Item&>(item).as_animal_theater();
        offered = stage && stage->pick_performer() != 0;
        break;
    }
    case vic_topic: {
        EducationCenter* centre = const_cast<Item&>(item).as_education_center();
        offered = centre && centre->pick_programme() != 0;
        break;
    }
    case vic_open_station: {
        // The touring train's station or the boat lake, while it runs.
        Item& ride = const_cast<Item&>(item);
        const TrainStation* station = ride.as_train_station();
        const BoatLake* lake = ride.as_boat_lake();
        // The lake is asked only when the item is no station; an item that is neither gives false.
        offered = station ? station->is_open() : lake && lake->is_open();
        break;
    }
    // Not offered until the park answers it: a sign's exhibit.
    case vic_sign: offered = false; break;
    }
    if (!offered) return 0;
    // Must test task_id and not row->task, since the rubbish case may have replaced it.
    return v.can_do_task(task_id) ? task_id : 0;
}

// Lists the items with an interaction point inside the 4 × 4 block that holds the cell. The list
// is cleared before anything else, so a block off the map yields an empty list and not the
// previous content. The caller must have set up the list, because its element size decides what is
// stored.
void UVisitor::collect_nearby_items(Zoo& park, int x, int z, DynArray& list, int margin) {
    list.clear(0);
    const ZooGrid& grid = *grid_of(&park);
    if (!vchoice_block_on_map(grid, x, z)) return;
    const int bx = x & ~3, bz = z & ~3;
    const int ex = std::min(bx + 3, grid.width - 1), ez = std::min(bz + 3, grid.depth - 1);
    // Kept between calls: a hot area is scored for many road tiles a pass.
    static DynArray found = [] {
        DynArray a;
        a.init(sizeof(Item*), 16, 16);
        return a;
    }();
    // The buffer outlives the call, so without this the items of the previous block would be
    // tested again.
    found.clear(0);
    // The margin widens the search, not the block: with margin 1, block 8..11 is searched over
    // 7..12. An item standing on 12 is then found, and kept if visitors use it from cell 11.
    grid.collect_items_in_rect(found, {bx - margin, bz - margin, ex + margin, ez + margin}, 1);
    for (int32_t n = 1; n <= found.count; ++n) {
        Item* it;
        std::memcpy(&it, found.get(n), sizeof it);
        const ItemInfo* info = it->info();
        if (!info) continue;
        bool covers = false;
        // Groups and points are numbered from 1 for get_interact_point, while the groups array
        // starts at 0. One point in the block is enough, so both loops end once covers is set.
        for (int g = 1; g <= info->group_count && !covers; ++g)
            for (int p = 1; p <= info->groups[g - 1].count && !covers; ++p) {
                InteractPoint pt;
                if (!info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation) || pt.free_for_overlap)
                    continue;
                covers = pt.x >= bx && pt.x <= ex && pt.z >= bz && pt.z <= ez;
            }
        if (!covers) continue;
        const uint32_t id = it->id;
        // Pointer-sized elements receive Item pointers, other sizes receive ids. With 8-byte
        // pointers the uint32_t list of choose_attraction is filled with ids.
        if (list.element_size == sizeof(Item*)) list.add(&it);
        else list.add(&id);
    }
}

// For a visitor with no sightings the block's ready-made score is used. Otherwise each share is
// divided by the number of earlier uses or sightings plus one, so a score of 12 met twice before
// counts as 4. Off the map, or without hot areas, the interest is 0.
float UVisitor::area_interest(int x, int z) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park || !park->hot_areas || !vchoice_block_on_map(*park, x, z)) return 0;
    const HotCell* c = park->hot_areas->cell(x, z);
    if (!c) return 0;
    if (sightings.empty()) return c->score;
    float sum = 0;
    for (int32_t k = 0; k < c->facility_count; ++k)
        sum += c->facilities[k].score / static_cast<float>(count_item_type_uses(c->facilities[k].kind) + 1);
    for (int32_t k = 0; k < c->animal_count; ++k)
        sum += c->animals[k].score / static_cast<float>(count_species_seen(c->animals[k].kind) + 1);
    return sum;
}

// Gathers usable items and visible animals as weighted candidates, then draws one. Returns 2 after
// setting the attraction fields; on 0 they keep their old values.
int UVisitor::choose_attraction(int x, int z) {
    Zoo* park = zoo();
    const ZooGrid* grid = grid_of(park);
    if (!grid || !vchoice_block_on_map(*grid, x, z)) return 0;
    const int bx = x & ~3, bz = z & ~3;
    // Limits the choice to the step that enters a block: going from cell 7 to 8 passes, from 8 to
    // 9 does not. Otherwise the visitor would draw again on each cell of the same block.
    if ((prev_cell_x & ~3) == bx && (prev_cell_z & ~3) == bz) return 0;
    const ZooCell* here = grid->cell(x, z);
    if (!here || here->has_flag(cell_visitor_reserved)) return 0;
    const HotCell* block = grid->hot_areas ? grid->hot_areas->cell(bx, bz) : nullptr;
    if (!block || (block->facility_count == 0 && block->animal_count == 0)) return 0;
    visitor_stroll_tuning.load();
    const VisitorStrollTuning& k = visitor_stroll_tuning;
    struct Candidate {
        uint32_t id; // an item, or an animal's unit id
        float weight;
        bool animal;
    };
    std::vector<Candidate> candidates;
    float total = 0;
    // The roll has to reach the percentage, so a higher setting makes items rarer: at 30 the rolls
    // 30..100 pass, 71 out of 100. Items and animals roll separately, so a block may offer both,
    // one or neither.
    if (block->facility_count > 0 && static_cast<float>(misc.random_range(1, 100)) >= k.item_percent) {
        DynArray items;
        items.init(sizeof(uint32_t), 16, 16);
        collect_nearby_items(*park, bx, bz, items, 1);
        for (int32_t n = items.count; n >= 1; --n) {
            Item* it = item_array.item(items.id_at(n));
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || it->damage >= 100) continue;
            const ZooCell* corner = grid->cell(it->x, it->y);
            // Items whose corner cell lies in a cage are left out.
            if (corner && corner->cage_id() != 0) continue;
            // Asked with this visitor, so personal conditions and the misbehaviour draw apply. An
            // item passing here is a candidate for this draw and may fail when asked again.
            if (get_item_task(*it, this) == 0) continue;
            float w = k.item_base + info->experience;
            if (AnimalTheater* t = it->as_animal_theater()) w += t->score();
            else if (EducationCenter* e = it->as_education_center()) w += e->score();
            const int type = info->item_type;
            // A shopping desire of 50 leaves a shop's weight as it is, 100 doubles it and 0
            // removes it. The 10000 makes the pick close to certain for a visitor in swimwear or
            // with litter to drop. Only the last branch fades with repeated use, so these special
            // cases keep their pull.
            if (type == 65) w *= shopping_desire * 0.02f;
            else if (type == 253 && age_group != 'K') w += donation_desire;
            else if (type == 269 && in_swimwear) w += 10000;
            else if ((visitor_flags & flag_has_litter) && type == 69) w += 10000;
            else w /= static_cast<float>(count_item_type_uses(type) + 1);
            candidates.push_back({it->id, w, false});
            total += w;
        }
        items.free();
    }
    if (block->animal_count > 0 && static_cast<float>(misc.random_range(1, 100)) >= k.animal_percent &&
        can_do_task(task_see_animal)) {
        auto add_animals = [&](const DynArray& animals) {
            for (int32_t n = animals.count; n >= 1; --n) {
                const uint32_t id = animals.id_at(n);
                const UAnimal* a = animal_side().animal(static_cast<uint16_t>(id));
                if (!a) continue;
                // An animal assigned to an item of type 92 is skipped, but one assigned to another
                // type stays a candidate.
                if (const uint32_t on = animal_profile_side().animal_assigned_item(*a)) {
                    const Item* it = item_array.item(on);
                    const ItemInfo* info = it ? it->info() : nullptr;
                    if (info && info->item_type == 92) continue; // on a show stage
                }
                const int sub = animal_profile_side().animal_subspecies(*a);
                // With a rating of 5, a base of 10 and one earlier sighting of the species the
                // weight is (20 + 10) / 2 = 15.
                const float w = (animal_profile_side().animal_rating(*a) * 4 + k.animal_base) /
                                static_cast<float>(count_species_seen(sub) + 1);
                candidates.push_back({id, w, true});
                total += w;
            }
        };
        // Slots can be empty, hence the null test. An enclosure counts when one of the road tiles
        // in its view list covers this block's corner.
        for (int64_t c = grid->cages.slot_count(); c >= 1; --c)
            if (const Cage* cage = grid->cages.get(c); cage && vchoice_seen_from(*grid, cage->roads_v, bx, bz))
                add_animals(cage->animals);
        for (int64_t t = grid->tanks.slot_count(); t >= 1; --t) {
            const Tank* tank = grid->tanks.get(static_cast<uint32_t>(t));
            if (!tank) continue;
            const uint16_t type = tank->item_type();
            if (type == 0 || type == 294 || type == 295 || type == 296) continue; // care tanks, bare pools
            if (vchoice_seen_from(*grid, tank->lists[Tank::list_roads_v], bx, bz))
                add_animals(tank->lists[Tank::list_animals]);
        }
    }
    if (candidates.empty()) return 0;
    // Weights 3 and 5 give a total of 8. The walk starts at the last one pushed: a draw of 4 falls
    // to -1 there and takes it, a draw of 6 leaves 1 and goes on to the first. The front candidate
    // is preset in case the draw equals the total or rounding keeps r from going negative.
    float r = misc.random_float(0, total);
    const Candidate* chosen = &candidates.front();
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        r -= c->weight;
        if (r < 0) {
            chosen = &*c;
            break;
        }
    }
    // Setting one field and zeroing the other keeps an earlier target from lingering beside the
    // new one.
    attraction_item = chosen->animal ? 0 : static_cast<int32_t>(chosen->id);
    attraction_animal = chosen->animal ? static_cast<int32_t>(chosen->id) : 0;
    return 2;
}

// A cage that is found settles the answer, and the tank is looked at only without one. An
// enclosure with no animals is no viewing spot, even from a listed tile.
bool UVisitor::is_viewing_spot(uint16_t road_tile, uint16_t cage_id, uint16_t tank_id) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    if (const Cage* cage = cage_id ? park->cages.get(cage_id) : nullptr)
        return cage->animals.count > 0 && vchoice_lists_tile(cage->roads_v, road_tile);
    if (const Tank* tank = tank_id ? park->tanks.get(tank_id) : nullptr)
        return tank->lists[Tank::list_animals].count > 0 &&
               vchoice_lists_tile(tank->lists[Tank::list_roads_v], road_tile);
    return false;
}

int UVisitor::enter_cell(uint32_t code, int cx, int cz) {
    return code == stop_test_choose_attraction ? choose_attraction(cx, cz) : 0;
}

// Sells from the shop's fully researched goods on sale in the category and returns the enjoyment
// gained. Category 3 with a visitor is a round of several gifts; everything else is a single
// purchase. A null visitor still causes a sale, but nobody is charged and the result is 0.
float UVisitor::buy_goods(Item& shop, int category, UVisitor* visitor) {
    std::vector<ShopGoodsLine> offered;
    {
        const std::vector<ShopGoodsLine> lines = visitor_game_side().shop_goods(shop);
        for (auto g = lines.rbegin(); g != lines.rend(); ++g)
            if (g->on_sale && g->category == category && g->research_factor >= 100) offered.push_back(*g);
    }
    if (offered.empty()) return 0;
    if (category != 3 || !visitor) {
        // One purchase, the popular goods more likely.
        int32_t total = 0;
        // The added 1 keeps goods of popularity 0 in the draw. Popularities 0 and 3 make a total
        // of 5: a draw of 1 buys the first, 2..5 the second. The loop below must subtract the same
        // truncated amounts.
        for (const ShopGoodsLine& g : offered) total += 1 + static_cast<int32_t>(g.popularity);
        int32_t n = misc.random_range(1, total);
        const ShopGoodsLine* bought = &offered.back();
        for (const ShopGoodsLine& g : offered) {
            n -= 1 + static_cast<int32_t>(g.popularity);
            if (n <= 0) {
                bought = &g;
                break;
            }
        }
        const float price = visitor_game_side().sell_goods(bought->goods);
        if (!visitor) return 0;
        visitor->money_spent += price;
        return visitor->enjoy_goods(shop, bought->goods_type);
    }
    // A round of gifts: the dearest first, each bought within the budget, dearer ones more likely.
    visitor_stroll_tuning.load();
    const VisitorStrollTuning& k = visitor_stroll_tuning;
    float dearest = 0;
    for (const ShopGoodsLine& g : offered) dearest = std::max(dearest, g.base_price);
    // Sorted upwards and then walked from the back, so the dearest goods get first call on the
    // budget. The list was filled in reverse, so goods of equal price come up in the shop's own
    // order.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const ShopGoodsLine& a, const ShopGoodsLine& b) { return a.base_price < b.base_price; });
    float budget = k.budget_per_desire * visitor->shopping_desire;
    float enjoyed = 0;
    for (auto g = offered.rbegin(); g != offered.rend(); ++g) {
        const float p = g->base_price;
        // The price must be strictly below what is left of the budget. With a factor of 2 and a
        // dearest price of 40, goods at 40 are bought about half the time and goods at 20 about a
        // quarter. Each line is tried once.
        if (p < budget && misc.random_float(0, k.dear_goods_factor * dearest) < p) {
            budget -= p;
            // The visitor pays what sell_goods returns, while the budget shrinks by the base
            // price.
            visitor->money_spent += visitor_game_side().sell_goods(g->goods);
            enjoyed += visitor->enjoy_goods(shop, g->goods_type);
        }
    }
    // A visitor without a budget (no wish to shop) is left as it was.
    if (k.budget_per_desire > 0) {
        // Turns the unspent budget back into desire: at 2 per point, a desire of 50 gives 100, and
        // spending 60 leaves 20. What remains above the limit is redrawn below it, so a visitor
        // who bought little also leaves with less wish to shop. The test above also keeps the
        // division from a zero divisor.
        visitor->shopping_desire = budget / k.budget_per_desire;
        if (visitor->shopping_desire > k.most_desire_left)
            visitor->shopping_desire = misc.random_float(0, k.most_desire_left);
    }
    return enjoyed;
}
