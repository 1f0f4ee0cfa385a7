// The visitor's ordinary life in the park: the leader of a group chooses the tasks and the others follow;
// the main behaviour records the first impressions, serves a pressing need (carried food and drink, a
// shop, a restaurant, a rest room, a seat), and otherwise scans the roads for interesting blocks and walks
// towards one while its stop test may pick an attraction on the way. When nothing comes of it the visitor
// wanders, waits and idles.
#include "data/game_play_res.h"
#include "data/living/opinion_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_game_side.h"
#include "units/unit_array.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Drives the main task as a chain of numbered steps: process_main performs the current step, and
// main_finished picks the next one from its result, where failure often means "nothing found, try
// the next thing". Steps hand data on through task.parameter and task.counter, whose meaning
// changes with the step, and through sight_target, the sight buckets and the attraction fields.
// Group members can enter the chain at the needs step through select_task and leave it early.
// Walks are ordered through vmain_walk, which can attach the stop test that interrupts
// sightseeing.
constexpr uint32_t vstep_start = 1444;
constexpr uint32_t vstep_opinions = 1445;
constexpr uint32_t vstep_needs = 1446;
constexpr uint32_t vstep_use_facility = 1447;
constexpr uint32_t vstep_sight_setup = 1448;
constexpr uint32_t vstep_scan = 1449;
constexpr uint32_t vstep_choose_walk = 1450;
constexpr uint32_t vstep_use_attraction = 1451;
constexpr uint32_t vstep_wander = 1452;
constexpr uint32_t vstep_wait = 1453;
constexpr uint32_t vstep_idle = 1454;
constexpr uint32_t vstep_done = 1455;

constexpr uint32_t vmain_task_dine_inside = 464;
constexpr uint32_t vmain_task_eat = 465;
constexpr uint32_t vmain_task_drink = 466;
constexpr uint32_t vmain_task_rest = 467;
constexpr uint32_t vmain_task_restroom = 468;

// Travels from main_needs to main_use_facility in task.counter, where it selects the task to
// start.
enum VisitorFacilityKind : int { facility_food, facility_drink, facility_restroom, facility_seat };

// Ties a carried food or drink type to the setting that holds its full portion and to the order
// that plays one bite or sip.
struct VisitorBite {
    uint16_t type;
    const char* portion_key;
    const char* order;
};

constexpr VisitorBite vmain_bites[] = {
    {212, "SnackD", "ORDER_VISITOR_EAT_SNACK"},   {214, "I_CreamD", "ORDER_VISITOR_EAT_ICE_CREAM"},
    {216, "PizzaD", "ORDER_VISITOR_EAT_PIZZA"},   {218, "BurgerD", "ORDER_VISITOR_EAT_BURGER"},
    {220, "HotdogD", "ORDER_VISITOR_EAT_HOTDOG"}, {222, "PopcornD", "ORDER_VISITOR_EAT_POPCORN"},
    {224, "CoffeeD", "ORDER_VISITOR_DRINK"},      {226, "JuiceD", "ORDER_VISITOR_DRINK"},
    {228, "SDrinkD", "ORDER_VISITOR_DRINK"},
};

// Returns null for a type outside the table; the callers then treat the visitor as having no bite
// to take.
const VisitorBite* vmain_bite(int type) {
    for (const VisitorBite& b : vmain_bites)
        if (b.type == type) return &b;
    return nullptr;
}

struct VisitorFacility {
    uint32_t item;
    int kind;
    int32_t distance;
};

// The four nearest candidates by distance, nearest first; an equal distance keeps the order of arrival.
struct NearestFacilities {
    std::array<VisitorFacility, 5> slots{}; // one more for the newcomer that drops out again
    size_t count = 0;

    // Insertion into a sorted list. With distances 3, 5, 5, 9 a new 5 goes behind the equal ones
    // into slot 3, the 9 slides to slot 4, and since count stays at 4 it is no longer part of the
    // list. A newcomer farther than all four lands in slot 4 itself.
    void keep(const VisitorFacility& f) {
        size_t at = 0;
        while (at < count && slots[at].distance <= f.distance) ++at;
        for (size_t k = count; k > at; --k) slots[k] = slots[k - 1];
        slots[at] = f;
        if (count < 4) ++count;
    }
    bool empty() const { return count == 0; }
    const VisitorFacility* begin() const { return slots.data(); }
    const VisitorFacility* end() const { return slots.data() + count; }
    // Needs at least one entry; main_needs tests empty() first.
    const VisitorFacility& back() const { return slots[count - 1]; }
};

} // namespace

void UVisitor::select_task() {
    if (inside_item || task.task != 0) return;
    // Alone, or in a group whose leader is gone, the visitor leads itself.
    const UVisitor* leader = get_group_leader();
    if (!leader || leader == this) {
        UHuman::select_task();
        return;
    }
    // A member eats, drinks, rests and uses the rest rooms as its leader does: its needs step of the main
    // behaviour, which goes back to following when it serves nothing.
    if (stops_for_own_needs()) {
        set_task(task_main, 0);
        // Set after set_task so that the start state from begin_main does not replace it. Entering
        // here skips the opinions step for a member that merely stops to serve a need.
        task.state = task.result_state = vstep_needs;
        return;
    }
    set_task(task_follow_leader, 0);
}

void UVisitor::begin_main() {
    task.state = task.result_state = vstep_start;
    prev_cell_x = prev_cell_z = 0;
}

// Frees the scan results but leaves sight_target alone, which lets main_choose_and_walk call this
// as soon as it has copied its target.
void UVisitor::end_main() {
    for (SightBucket& b : sight_buckets) b = SightBucket();
    sight_bucket_count = 0;
}

// Marks the destination and walks there; the stop test rides along on a sightseeing walk.
static void vmain_walk(UVisitor& v, int16_t x, int16_t z, bool sightseeing) {
    v.reserve_cell(x, z);
    if (sightseeing) v.pending_cell_callback = UVisitor::stop_test_choose_attraction;
    v.set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0, -999);
}

// Looks for a road cell within radius 20. On false no order has been given, and the caller has to
// report the failure if its step depends on it.
static bool vmain_wander(UVisitor& v) {
    MoveArea area(v);
    area.centre_x = -1;
    area.cage = 0;
    area.roads_only = 1;
    area.radius = 20;
    area.flag11_rule = 0;
    int16_t x = 0, z = 0;
    if (!v.pick_wander_destination(x, z, &area, false, false)) return false;
    vmain_walk(v, x, z, false);
    return true;
}

// The first bite of carried food (or sip of a drink) at once, the next ones one gap apart.
static bool vmain_bite_due(const UVisitor& v) {
    // Food goes first when both are carried; the drink's portion and timer come into play once the
    // food is used up.
    const bool food = v.food_left > 0;
    const VisitorBite* bite = vmain_bite(food ? v.food_type : v.drink_type);
    if (!bite) return false;
    // Loaded here as well because stops_for_own_needs gets here without passing through a step
    // that loads the tuning.
    visitor_stroll_tuning.load();
    const int32_t portion = game_play_res.get_int("UVISITOR", bite->portion_key);
    const int32_t left = food ? v.food_left : v.drink_left;
    const uint32_t last = food ? v.last_bite_time : v.last_sip_time;
    const float gap = food ? visitor_stroll_tuning.eat_gap : visitor_stroll_tuning.drink_gap;
    // An untouched portion means nothing has been taken yet, so the timer is ignored. With a
    // portion of 5, the bite at 5 left is due at once and the one at 4 left waits for the gap.
    return left == portion || static_cast<float>(app_game_time_ms - last) > gap;
}

// Carried food or drink: a seat near by when standing, else a bite now and then and a walk between.
static void vmain_eat_carried(UVisitor& v, Zoo& park) {
    if (!v.is_sitting()) {
        DynArray seats;
        seats.init(sizeof(uint32_t), 16, 16);
        UVisitor::collect_nearby_items(park, v.cell_x, v.cell_z, seats, 5);
        // Walks the collected items from the last to the first and takes the first seat the
        // visitor may use. Both item types accepted here are the ones vmain_facilities offers as
        // seats.
        for (int32_t n = seats.count; n >= 1; --n) {
            Item* it = item_array.item(seats.id_at(n));
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || (info->item_type != 66 && info->item_type != 117)) continue;
            if (!v.can_do_task(vmain_task_rest)) continue;
            const uint32_t id = it->id;
            // The list is released by hand on both ways out of this block, so a new early return
            // needs its own free.
            seats.free();
            v.set_task(vmain_task_rest, static_cast<int32_t>(id));
            return;
        }
        seats.free();
    }
    const bool food = v.food_left > 0;
    const VisitorBite* bite = vmain_bite(food ? v.food_type : v.drink_type);
    if (!bite) return;
    if (vmain_bite_due(v)) {
        (food ? v.last_bite_time : v.last_sip_time) = app_game_time_ms;
        v.set_order(bite->order, static_cast<uint16_t>(v.reserved_cell_x), static_cast<uint16_t>(v.reserved_cell_z), 0,
                    static_cast<uint16_t>(misc.random_range(1, 2)), -1, 0, 0, -999);
        return;
    }
    vmain_wander(v);
}

bool UVisitor::stops_for_own_needs() const {
    // A member whose latest history entry is the main task does not stop again straight away; this
    // makes it follow its leader between two stops.
    if (!in_park || (history_count > 0 && history[history_count - 1].task == task_main)) return false;
    // While something is carried, a due bite alone decides and the urgencies are not looked at.
    if (food_left > 0 || drink_left > 0) return vmain_bite_due(*this);
    const VisitorNeedUrgency need = need_urgency();
    return std::any_of(std::begin(need.urgency), std::end(need.urgency), [](int u) { return u > 0; });
}

// What a shop serves a visitor with these needs: its goods from the last line to the first, the first line on
// sale, fully researched and of food (hungry) or drink (thirsty) decides; -1 when none does.
static int vmain_shop_kind(const Item& shop, bool hungry, bool thirsty) {
    const std::vector<ShopGoodsLine> lines = visitor_game_side().shop_goods(shop);
    // The line order outranks the kind of need: for a visitor both hungry and thirsty, a drink on
    // the last line wins over food on an earlier one.
    for (auto g = lines.rbegin(); g != lines.rend(); ++g) {
        if (!g->on_sale || g->research_factor < 100) continue;
        if (hungry && g->category == 1) return facility_food;
        if (thirsty && g->category == 2) return facility_drink;
    }
    return -1;
}

// The facility candidates for the felt needs, the nearest four.
static NearestFacilities vmain_facilities(UVisitor& v, const ZooGrid& park, const VisitorNeedUrgency& need) {
    const VisitorStrollTuning& k = visitor_stroll_tuning;
    // Urgency 1 uses the first reach and anything higher the second; urgency 0 rejects the
    // facility at any distance.
    auto near_enough = [&](int urgency, int32_t d) { return urgency > 0 && d <= k.facility_reach[urgency > 1]; };
    NearestFacilities out;
    // Gives the distance to a facility, or -1 for one that is missing, fully damaged or has its
    // corner cell in a cage. The added 1 keeps a gap of 0 from becoming a distance of 0, which
    // main_needs would divide by.
    auto consider = [&](Item* it, int kind_of_need) -> int32_t {
        if (!it || it->damage >= 100) return -1;
        const ZooCell* corner = park.cell(it->x, it->y);
        if (corner && corner->cage_id() != 0) return -1;
        (void)kind_of_need;
        return Misc::rect_gap(it->x, it->y, it->x2, it->y2, v.cell_x, v.cell_z, v.cell_x + v.size - 1,
                              v.cell_z + v.size - 1) +
               1;
    };
    // The urgencies are ordered hunger, thirst, rest room, seat. All of them feed the same four
    // places, so near facilities for one need can push out farther ones for another.
    const int hunger = need.urgency[0], thirst = need.urgency[1];
    if (hunger > 0 || thirst > 0) {
        for (int32_t n = 1; n <= park.list(list_shops).count; ++n) {
            Shop* s = park.shop(n);
            const int32_t d = consider(s, 0);
            if (d < 0 || !(near_enough(hunger, d) || near_enough(thirst, d))) continue;
            const int kind = vmain_shop_kind(*s, hunger > 0, thirst > 0);
            if (kind >= 0) out.keep({s->id, kind, d});
        }
        for (int32_t n = 1; n <= park.list(list_items_108).count; ++n) {
            Item* r = park.type108_item(n);
            const int32_t d = consider(r, 0);
            // Entered as food even for a thirsty visitor. That makes no difference later, since
            // main_use_facility gives food and drink the same dining task when the item is not a
            // shop.
            if (d >= 0 && (near_enough(hunger, d) || near_enough(thirst, d))) out.keep({r->id, facility_food, d});
        }
    }
    if (need.urgency[2] > 0)
        for (int32_t n = 1; n <= park.list(list_items_61).count; ++n) {
            Item* r = park.type61_item(n);
            const int32_t d = consider(r, 2);
            if (d >= 0 && near_enough(need.urgency[2], d)) out.keep({r->id, facility_restroom, d});
        }
    if (need.urgency[3] > 0) {
        for (int32_t n = 1; n <= park.list(list_items_66).count; ++n) {
            Item* r = park.type66_item(n);
            const int32_t d = consider(r, 3);
            if (d >= 0 && near_enough(need.urgency[3], d)) out.keep({r->id, facility_seat, d});
        }
        for (int32_t n = 1; n <= park.list(list_items_117).count; ++n) {
            Item* r = park.type117_item(n);
            const int32_t d = consider(r, 3);
            if (d >= 0 && near_enough(need.urgency[3], d)) out.keep({r->id, facility_seat, d});
        }
    }
    return out;
}

// Where to stand at the chosen facility: a road cell under a use point of the visitor's size, or the
// first point of group 1; then up to three tries of the destination picker.
static bool vmain_walk_to_facility(UVisitor& v, const ZooGrid& park, const Item& it, bool tired) {
    const ItemInfo* info = it.info();
    if (!info) return false;
    int cx = -1, cz = -1;
    // A tired visitor skips the search for use points and heads for the first point of group 1.
    if (!tired) {
        static std::vector<const RoadTile*> tiles; // kept between walks: the park ticks on one thread
        tiles.clear();
        for (int g = 1; g <= info->group_count; ++g)
            for (int p = 1; p <= info->groups[g - 1].count; ++p) {
                InteractPoint pt;
                if (!info->get_interact_point(&pt, g, p, it.x, it.y, it.orientation) || pt.size != v.size) continue;
                const ZooCell* c = park.cell(pt.x, pt.z);
                const RoadTile* t = c ? park.road_tiles.tile(c->road_tile_id()) : nullptr;
                // A tile is added once for each matching use point above it, so a tile under two
                // points is twice as likely to be drawn.
                if (t) tiles.push_back(t);
            }
        if (!tiles.empty()) {
            const RoadTile* t =
                tiles[static_cast<size_t>(misc.random_range(0, static_cast<int32_t>(tiles.size()) - 1))];
            // Picks one of the two inner cells of the four-cell tile on each axis: a tile at 8
            // gives 9 or 10.
            cx = misc.random_range(t->x + 1, t->x + 2);
            cz = misc.random_range(t->z + 1, t->z + 2);
        }
    }
    // Still negative when the visitor is tired or no use point of its size lies over a road tile.
    if (cx < 0) {
        InteractPoint pt;
        if (!info->get_interact_point(&pt, 1, 1, it.x, it.y, it.orientation)) return false;
        cx = pt.x;
        cz = pt.z;
    }
    MoveArea area(v);
    area.centre_x = static_cast<int16_t>(cx);
    area.centre_y = static_cast<int16_t>(cz);
    area.cage = 0;
    area.roads_only = 1;
    area.radius = 4;
    area.flag11_rule = 0;
    int16_t x = 0, z = 0;
    bool found = v.pick_wander_destination(x, z, &area, false, false);
    // Each retry keeps the earlier loosening: first the radius shrinks to 0, then the road rule is
    // dropped with the radius still 0.
    if (!found) {
        area.radius = 0;
        found = v.pick_wander_destination(x, z, &area, false, false);
    }
    if (!found) {
        area.roads_only = 0;
        found = v.pick_wander_destination(x, z, &area, false, false);
    }
    if (found) vmain_walk(v, x, z, false);
    return found;
}

void UVisitor::main_needs() {
    Zoo* park = zoo();
    const VisitorNeedUrgency need = need_urgency();
    // Failure here is the normal way onward: main_finished sends a leader to sightseeing and a
    // member back to its leader.
    if (!park || !need.felt) {
        notify_task(0);
        return;
    }
    visitor_stroll_tuning.load();
    if (food_left > 0 || drink_left > 0) {
        task.parameter = 0; // no facility for the use step after a bite
        vmain_eat_carried(*this, *park);
        return;
    }
    const NearestFacilities list = vmain_facilities(*this, *grid_of(park), need);
    if (list.empty()) {
        notify_task(0);
        return;
    }
    // Draws a facility with weight 1 / distance squared. Distances 1 and 2 weigh 1 and 0.25, so
    // the nearer one is taken in 80 of 100 draws; a draw of 1.1 leaves 0.1 after the first and
    // picks the second.
    float total = 0;
    for (const VisitorFacility& f : list) total += 1.0f / static_cast<float>(f.distance * f.distance);
    float r = misc.random_float(0, total);
    // The last candidate stands in when float rounding leaves r just above zero after all the
    // subtractions.
    const VisitorFacility* chosen = &list.back();
    for (const VisitorFacility& f : list) {
        r -= 1.0f / static_cast<float>(f.distance * f.distance);
        if (r <= 0) {
            chosen = &f;
            break;
        }
    }
    // The id is kept, not a pointer, because the walk takes time and main_use_facility has to look
    // the item up again.
    task.parameter = static_cast<int32_t>(chosen->item);
    task.counter = static_cast<uint8_t>(chosen->kind);
    const Item* it = item_array.item(chosen->item);
    if (!it || !vmain_walk_to_facility(*this, *grid_of(park), *it, need.urgency[3] > 0)) notify_task(0);
}

void UVisitor::main_use_facility() {
    // The facility may have been removed during the walk, or the parameter may be 0 after a bite;
    // without an item the step fails.
    Item* it = item_array.item(static_cast<uint32_t>(task.parameter));
    if (!it) {
        notify_task(0);
        return;
    }
    const bool shop = it->as_shop() != nullptr;
    uint32_t t = 0;
    switch (task.counter) {
    case facility_food: t = shop ? vmain_task_eat : vmain_task_dine_inside; break;
    case facility_drink: t = shop ? vmain_task_drink : vmain_task_dine_inside; break;
    case facility_restroom: t = vmain_task_restroom; break;
    // Covers facility_seat.
    default: t = vmain_task_rest; break;
    }
    if (can_do_task(t)) set_task(t, static_cast<int32_t>(it->id));
    else notify_task(0);
}

// Keeps the buckets sorted by falling interest, each holding places of exactly one interest value.
// A bucket in use has at least one entry, which is why front() may be read for its interest.
void UVisitor::add_to_buckets(int16_t x, int16_t z, float interest) {
    int at = 0;
    while (at < sight_bucket_count && sight_buckets[at].entries.front().interest > interest) ++at;
    if (at < sight_bucket_count && sight_buckets[at].entries.front().interest == interest) {
        SightBucket& b = sight_buckets[at];
        // A full bucket ignores further places of its interest, so the earliest ones found stay.
        if (b.count >= max_bucket_entries) return;
        if (b.count >= b.capacity) b.capacity = std::min(b.capacity + 128, max_bucket_entries);
        b.entries.push_back({1, interest, x, z});
        b.count = static_cast<int32_t>(b.entries.size());
        return;
    }
    if (at >= max_buckets) return; // four buckets, all more interesting
    // With buckets 9, 7, 5, 2 and a new interest of 6, the 2 leaves, the 5 moves down one slot and
    // the 6 takes its place. The last slot of the array is a spare that holds the storage during
    // the move.
    if (sight_bucket_count == max_buckets) {
        // The least interesting bucket drops out; its storage is reused.
        sight_buckets[bucket_slots - 1] = std::move(sight_buckets[max_buckets - 1]);
        --sight_bucket_count;
    }
    SightBucket fresh = std::move(sight_buckets[bucket_slots - 1]);
    fresh.entries.clear();
    for (int k = sight_bucket_count; k > at; --k) sight_buckets[k] = std::move(sight_buckets[k - 1]);
    fresh.present = true;
    if (fresh.capacity == 0) fresh.capacity = 128;
    fresh.entries.push_back({1, interest, x, z});
    fresh.count = 1;
    sight_buckets[at] = std::move(fresh);
    // Empties the spare so that no moved-from bucket is left in it for the next insertion.
    sight_buckets[bucket_slots - 1] = SightBucket();
    ++sight_bucket_count;
}

void UVisitor::main_scan() {
    ZooGrid* park = grid_of(zoo());
    if (!park) {
        notify_task(1);
        return;
    }
    visitor_stroll_tuning.load();
    const int32_t last = park->road_tiles.slot_count();
    // Looks at 40 to 71 slots per call, depending on the id: id 70 gives 40 + 6 = 46. Empty slots
    // use up the budget too. No result is reported until the last slot is passed, so the scan
    // carries on from road_tile_scan at the next call.
    for (int n = 40 + id % 32; n > 0; --n) {
        if (road_tile_scan > last) break;
        if (const RoadTile* t = park->road_tiles.tile(static_cast<uint32_t>(road_tile_scan))) {
            const float i = area_interest(t->x, t->z);
            // The chance of being kept grows with the interest: with a bound of 100, an interest
            // of 25 passes about one time in four, and an interest of 0 or less does not pass.
            if (misc.random_float(0, visitor_stroll_tuning.scan_bound) < i) add_to_buckets(t->x, t->z, i);
        }
        ++road_tile_scan;
    }
    if (road_tile_scan > last) notify_task(1);
}

void UVisitor::main_choose_and_walk() {
    ZooGrid* park = grid_of(zoo());
    if (!park) {
        notify_task(0);
        return;
    }
    // A target still active from an earlier round is walked to without a new draw.
    if (!sight_target.active) {
        if (sightings.empty()) {
            const HotAreaAnalyzer* h = park->hot_areas;
            if (h && h->level_count > 0) {
                float total = 0;
                for (int k = 0; k < h->level_count; ++k) total += h->levels[k].score;
                float r = misc.random_float(0, total);
                // Fallback when no subtraction brings r below zero, for instance when all the
                // scores are 0.
                int pick = h->level_count - 1;
                for (int k = 0; k < h->level_count; ++k) {
                    r -= h->levels[k].score;
                    if (r < 0) {
                        pick = k;
                        break;
                    }
                }
                const HotLevel& level = h->levels[pick];
                if (level.count > 0) {
                    const HotPosition& p = level.positions[misc.random_range(0, level.count - 1)];
                    sight_target = {1, level.score, p.x, p.z};
                }
            }
        } else if (sight_bucket_count > 0) {
            // A bucket weighs its interest, not its number of places; the place is then drawn
            // evenly inside it. Many dull places therefore do not outweigh a few interesting ones.
            float total = 0;
            for (int k = 0; k < sight_bucket_count; ++k) total += sight_buckets[k].entries.front().interest;
            float r = misc.random_float(0, total);
            int pick = sight_bucket_count - 1;
            for (int k = 0; k < sight_bucket_count; ++k) {
                r -= sight_buckets[k].entries.front().interest;
                if (r < 0) {
                    pick = k;
                    break;
                }
            }
            const SightBucket& b = sight_buckets[pick];
            sight_target =
                b.entries[static_cast<size_t>(misc.random_range(0, static_cast<int32_t>(b.entries.size()) - 1))];
        }
    }
    // The target is a copy, so the buckets can go before the walk starts.
    end_main();
    if (!sight_target.active) {
        notify_task(0);
        return;
    }
    const int tx = sight_target.x, tz = sight_target.z;
    MoveArea area(*this);
    // The random offset can pass the edge of the map for a tile at the border, hence the limit to
    // the last cell.
    area.centre_x = static_cast<int16_t>(std::min(misc.random_range(tx, tx + 3), park->width - 1));
    area.centre_y = static_cast<int16_t>(std::min(misc.random_range(tz, tz + 3), park->depth - 1));
    area.cage = 0;
    area.tries = 1;
    area.roads_only = 1;
    area.radius = 4;
    area.flag11_rule = 0;
    int16_t x = 0, z = 0;
    bool found = false;
    // Accepts a cell that shares the target's tile column or tile row. Clearing the low two bits
    // gives the tile's origin: x 14 becomes 12 and matches a target at 12. If 100 draws fail, the
    // searches below give up this condition, then the radius, then the road rule.
    for (int k = 0; k < 100 && !found; ++k)
        found = pick_wander_destination(x, z, &area, false, false) && ((x & ~3) == tx || (z & ~3) == tz);
    if (!found) {
        area.tries = 0;
        found = pick_wander_destination(x, z, &area, false, false);
    }
    if (!found) {
        area.radius = 0;
        found = pick_wander_destination(x, z, &area, false, false);
    }
    if (!found) {
        area.roads_only = 0;
        found = pick_wander_destination(x, z, &area, false, false);
    }
    if (!found) {
        // An unreachable target is dropped, or the next round would take it up again.
        sight_target.active = 0;
        notify_task(0);
        return;
    }
    vmain_walk(*this, x, z, true);
}

void UVisitor::main_use_attraction() {
    if (attraction_item) {
        Item* it = item_array.item(static_cast<uint32_t>(attraction_item));
        const uint32_t t = it ? get_item_task(*it, this) : 0;
        // Cleared before the task starts so that one choice is not used twice. A task other than 0
        // implies that the item was found, which the access to its id relies on.
        attraction_item = attraction_animal = 0;
        if (t) set_task(t, static_cast<int32_t>(it->id));
        else notify_task(0);
        return;
    }
    if (attraction_animal) {
        const int32_t animal = attraction_animal;
        attraction_animal = 0;
        // The animal may have gone since it was chosen; the step then ends as a failure and leads
        // to idling.
        if (unit_array.get(animal)) {
            set_task(task_see_animal, animal);
            return;
        }
    }
    notify_task(0);
}

void UVisitor::main_idle() {
    // A visitor with something in its hands or still carrying food or drink makes no gesture.
    if (find_umbrella_prop() || find_balloon_prop() || find_food_prop() || food_left > 0 || drink_left > 0) {
        notify_task(1);
        return;
    }
    const int cx = cell_x, cz = cell_z;
    if (misc.random_range(0, 1) == 1) {
        // Hours since the last logged activity began, or hours past 3 o'clock with an empty log:
        // minute 600 gives 10 - 3 = 7.
        float h = activity_log.empty()
                      ? static_cast<float>(world_game_minute) / 60.0f - 3.0f
                      : (static_cast<float>(world_game_minute) - activity_log.back().task_start_time) / 60.0f;
        h = std::clamp(h, 0.0f, 10.0f);
        // The longer the time, the likelier the stretch: at 9.5 hours the rolls 1 to 9 out of 15
        // pass. A failed roll still leaves the one in four chance of a yawn below.
        if (h > 7 && static_cast<float>(misc.random_range(1, 15)) <= h) {
            set_order("ORDER_VISITOR_SI_STRETCH_ARM", static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0,
                      static_cast<uint16_t>(misc.random_range(1, 2)), -1, 0, 0, -999);
            return;
        }
        if (h > 5 && misc.random_range(1, 4) == 1) {
            set_order("ORDER_VISITOR_SI_YAWN", static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0,
                      static_cast<uint16_t>(misc.random_range(1, 3)), -1, 0, 0, -999);
            return;
        }
    } else if (knock_on_tank_wall(cx, cz)) {
        return;
    }
    // Nothing to play. Both results of the idle step lead to done, so this just ends the round.
    notify_task(0);
}

bool UVisitor::knock_on_tank_wall(int cx, int cz) {
    const ZooGrid* park = grid_of(zoo());
    // All four neighbours must lie on the grid, so the outermost cells are ruled out.
    if (!park || cx < 1 || cz < 1 || cx + 1 >= park->width || cz + 1 >= park->depth) return false;
    // The neighbours in the order they are looked at, each with the heading that faces it.
    struct Side {
        int dx, dz, octant;
    };
    static constexpr Side sides[] = {{-1, 0, 4}, {0, -1, 6}, {0, 1, 2}, {1, 0, 0}};
    // The first neighbour with a wall footprint wins. The heading is set before the order, which
    // carries the same octant.
    for (const Side& s : sides) {
        const ZooCell* wall = park->cell(cx + s.dx, cz + s.dz);
        if (!wall || !wall->has_flag(cell_wall_footprint)) continue;
        heading.set_octant(s.octant);
        set_order("ORDER_VISITOR_SI_KNOCK", static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0, 3,
                  static_cast<int16_t>(s.octant), 0, 0, -999);
        return true;
    }
    return false;
}

void UVisitor::process_main() {
    switch (task.state) {
    case vstep_start:
    case vstep_done: notify_task(1); return;
    case vstep_opinions: {
        static constexpr int kinds[4] = {1, 2, 6, 7};
        // One opinion per call: main_finished sets the parameter to 0, calls 1 to 4 record the
        // four kinds and the fifth ends the step.
        ++task.parameter;
        if (task.parameter >= 5) {
            notify_task(1);
            return;
        }
        opinion_list.record_opinion(kinds[task.parameter - 1], opinion_side, nullptr);
        return;
    }
    case vstep_needs: main_needs(); return;
    case vstep_use_facility: main_use_facility(); return;
    case vstep_sight_setup:
        // Road tile slots are scanned from 1 up to and including the slot count.
        road_tile_scan = 1;
        attraction_item = attraction_animal = 0;
        visitor_stroll_tuning.load();
        // A kept target is given up when its place has lost too much: an interest of 50 that is
        // now 30 has lost 20 and goes if the limit is 15.
        if (sight_target.active &&
            sight_target.interest - area_interest(sight_target.x, sight_target.z) > visitor_stroll_tuning.interest_loss)
            sight_target.active = 0;
        notify_task(1);
        return;
    case vstep_scan: main_scan(); return;
    case vstep_choose_walk: main_choose_and_walk(); return;
    case vstep_use_attraction: main_use_attraction(); return;
    case vstep_wander:
        // A successful start reports nothing here, since the step lasts as long as the walk.
        if (!vmain_wander(*this)) notify_task(0);
        return;
    case vstep_wait:
        // Counts down game milliseconds, 2000 to 10000 as set by main_finished, and so depends on
        // the parameter being set before the state changes to the wait.
        task.parameter -= static_cast<int32_t>(world_frame_game_ms);
        if (task.parameter <= 0) notify_task(1);
        return;
    case vstep_idle: main_idle(); return;
    default: return;
    }
}

void UVisitor::main_finished(int16_t result) {
    if (result == 1) {
        switch (task.state) {
        case vstep_start:
            task.parameter = 0;
            task.state = vstep_opinions;
            break;
        case vstep_opinions: task.state = vstep_needs; break;
        case vstep_needs: task.state = vstep_use_facility; break;
        case vstep_sight_setup:
            // The scan is skipped when a target is already known, and also without sightings,
            // where the next step draws from the hot areas.
            task.state = (sight_target.active || sightings.empty()) ? vstep_choose_walk : vstep_scan;
            break;
        case vstep_scan: task.state = vstep_choose_walk; break;
        case vstep_choose_walk:
            // The place has been reached. After a failed walk the target stays active instead, so
            // a visitor drawn away by an attraction can return to it in a later round.
            sight_target.active = 0;
            task.state = vstep_use_attraction;
            break;
        case vstep_use_attraction: task.state = vstep_done; break;
        case vstep_wander:
            task.parameter = misc.random_range(2, 10) * 1000;
            task.state = vstep_wait;
            break;
        case vstep_wait: task.state = vstep_idle; break;
        case vstep_idle: task.state = vstep_done; break;
        case vstep_done: end_task(1); break;
        default: break;
        }
        return;
    }
    // A member stopped only for its needs: with none served it follows its leader again.
    const bool member = get_group_leader() && get_group_leader() != this;
    switch (task.state) {
    case vstep_needs: task.state = member ? vstep_done : vstep_sight_setup; break;
    case vstep_use_facility: task.state = member ? vstep_done : vstep_idle; break;
    case vstep_choose_walk:
        // A walk that ends early because an attraction was chosen arrives here as a failure; the
        // attraction fields tell it apart from having nowhere to go.
        task.state = (attraction_item || attraction_animal) ? vstep_use_attraction : vstep_wander;
        break;
    case vstep_use_attraction: task.state = vstep_idle; break;
    case vstep_wander:
        // Even without a wander destination the visitor waits before it idles, which keeps it from
        // running through the chain without a pause.
        task.parameter = misc.random_range(2, 10) * 1000;
        task.state = vstep_wait;
        break;
    case vstep_idle: task.state = vstep_done; break;
    default: break;
    }
}
