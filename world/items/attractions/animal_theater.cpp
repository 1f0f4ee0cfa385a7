/*
 * Runs an animal show whose visitors and animals share the item's one inside list, so the counts
 * and searches here test what kind of unit an entry is. When the game minute changes, process
 * drops stale retired ids, retires or buries old animals and then charges living costs. Retired
 * animals stay inside and still cost money, but is_performer refuses them, which keeps them out of
 * both score and pick_performer. The retired list is packed at the front with zeros behind it, and
 * the functions that change it keep it so.
 */
#include "world/items/attractions/animal_theater.h"

#include "data/game_side.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/item_constants.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"
#include "world/world_object.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t minutes_per_day = 1440;
constexpr uint32_t charge_interval = 60;
constexpr float trained = 100.0f;

// Unit id 0 means no unit and is not looked up.
const UAnimal* animal_of(uint16_t unit) { return unit ? animal_side().animal(unit) : nullptr; }

bool is_visitor(uint16_t unit) {
    const UnitBody* u = unit ? unit_side().get(unit) : nullptr;
    return u && u->unit_kind() == UnitKind::visitor;
}

} // namespace

int AnimalTheater::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    // Must come first: it stores the zoo id that zoo() needs below.
    int r = Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    uint16_t highest = 0;
    if (Zoo* zz = zoo())
        for (int32_t k = grid_of(zz)->item_count(1); k >= 1; --k) {
            Item* other = grid_of(zz)->item(k, 1);
            if (!other || other == this) continue;
            const ItemInfo* oi = other->info();
            if (oi && oi->item_type == item_type_animal_theater)
                if (AnimalTheater* t = other->as_animal_theater(); t && t->number > highest) highest = t->number;
        }
    // Gaps are not filled: beside theaters 1 and 3 the new one becomes 4. The first theater, or
    // one without a zoo, gets 1.
    number = static_cast<uint16_t>(highest + 1);
    return r;
}

const char* AnimalTheater::display_name() const {
    if (has_name()) return Item::display_name();
    static char shared[96];
    const ItemInfo* i = info();
    // The buffer holds 95 characters and the terminator; longer text is cut.
    std::snprintf(shared, sizeof shared, "%s %d", i ? i->display_name : "", static_cast<int>(number));
    return shared;
}

int16_t AnimalTheater::visitors_inside() const {
    int16_t n = 0;
    for (int32_t k = inside_count; k >= 1; --k)
        if (is_visitor(inside_unit(k))) ++n;
    return n;
}

int16_t AnimalTheater::animals_inside() const {
    int16_t n = 0;
    for (int32_t k = inside_count; k >= 1; --k)
        if (animal_of(inside_unit(k))) ++n;
    return n;
}

bool AnimalTheater::is_watched(uint16_t animal) const {
    // Id 0 is no animal, so it must not match whatever a visitor reports.
    if (!animal) return false;
    for (int32_t k = inside_count; k >= 1; --k) {
        uint16_t id = inside_unit(k);
        if (!is_visitor(id)) continue;
        if (visitor_side().watched_animal(unit_side().get(id)) == animal) return true;
    }
    return false;
}

int32_t AnimalTheater::retired_index(uint16_t unit) const {
    for (int k = 0; k < retired_count && k < max_retired; ++k)
        if (retired[k] == unit) return k;
    return -1;
}

void AnimalTheater::remove_retired(uint16_t animal) {
    if (is_watched(animal)) return;
    int32_t k = retired_index(animal);
    if (k < 0) return;
    // Moves the later ids one place forward and zeroes the freed end: removing 8 from 4, 8, 6
    // leaves 4, 6, 0.
    for (int j = k; j + 1 < retired_count; ++j) retired[j] = retired[j + 1];
    retired[--retired_count] = 0;
}

bool AnimalTheater::can_enter(uint16_t unit) const {
    // With a room of 60, ten places are held back for animals: a visitor may enter while 49 are
    // inside but not at 50. Units that are neither visitor nor animal pass without a limit.
    if (is_visitor(unit)) return visitors_inside() < max_inside_count() - max_animals;
    if (animal_of(unit)) return !is_full();
    return true;
}

// Writes rating only when it returns true, so callers must check the result before using it.
bool AnimalTheater::is_performer(uint16_t unit, float& rating) const {
    const UAnimal* a = animal_of(unit);
    if (!a || retired_index(unit) >= 0) return false;
    if (animal_profile_side().animal_training(*a) < trained) return false;
    rating = animal_profile_side().animal_rating(*a);
    return true;
}

float AnimalTheater::score() const {
    int32_t n = 0, total = 0;
    for (int32_t k = inside_count; k >= 1; --k) {
        float rating = 0.0f;
        if (!is_performer(inside_unit(k), rating)) continue;
        ++n;
        // The sum is cut to a whole number at each step: ratings 40.7 and 50.6 give 40, then 90,
        // and so a mean of 45.
        total = static_cast<int32_t>(static_cast<float>(total) + rating);
    }
    if (n == 0) return 0.0f;
    return static_cast<float>(n) * item_constants.theater_animals +
           static_cast<float>(total) / static_cast<float>(n) * item_constants.theater_rating;
}

// Draws a point between 0 and the rating sum and walks the candidates until their ratings use it
// up. With ratings 30 and 70, a draw of 45 leaves 15 after the first and goes below 0 at the
// second, which is picked.
uint16_t AnimalTheater::pick_performer() {
    struct Candidate {
        uint16_t unit;
        float rating;
    };
    std::vector<Candidate> found;
    int32_t total = 0;
    for (int32_t k = inside_count; k >= 1; --k) {
        float rating = 0.0f;
        uint16_t id = inside_unit(k);
        if (!is_performer(id, rating)) continue;
        found.push_back({id, rating});
        total = static_cast<int32_t>(static_cast<float>(total) + rating);
    }
    if (found.empty()) return 0;
    float r = misc.random_float(0.0f, static_cast<float>(total));
    for (const Candidate& c : found) {
        r -= c.rating;
        if (r <= 0.0f) return c.unit;
    }
    // Reached when r is still above 0 after the last rating; found is not empty here, so there is
    // a last candidate.
    return found.back().unit;
}

void AnimalTheater::prune_retired() {
    int kept = 0;
    // Compacts in place. kept does not run ahead of k, so no id is overwritten before it has been
    // read.
    for (int k = 0; k < retired_count && k < max_retired; ++k)
        if (retired[k] && inside_index(retired[k]) != 0) retired[kept++] = retired[k];
    for (int k = kept; k < max_retired; ++k) retired[k] = 0;
    retired_count = static_cast<int16_t>(kept);
}

// An animal retires on reaching its subspecies' old age and dies once past max_age. With an old
// age of 20 and a maximum of 25, it retires at 20, is still alive at exactly 25 and is buried at
// 26. The walk runs from the end because burying an animal shortens the inside list.
void AnimalTheater::retire_and_bury() {
    Zoo* zz = zoo();
    for (int32_t k = inside_count; k >= 1; --k) {
        if (k > inside_count) continue; // a removal took more than one entry
        uint16_t id = inside_unit(k);
        const UAnimal* a = animal_of(id);
        const SubspeciesInfo* s = a ? species_res.get_subspecies(animal_profile_side().animal_subspecies(*a)) : nullptr;
        if (!s) continue;
        float age = animal_profile_side().animal_age(*a);
        if (age < s->get_old_age()) continue;
        // With all ten retired places taken, the animal is not listed and can go on performing
        // until a place is free. The age test for death below applies either way.
        if (retired_index(id) < 0 && retired_count < max_retired) retired[retired_count++] = id;
        // Retired animals age on, and die here too.
        if (age <= s->max_age) continue;
        remove_inside(id);
        // The dead animal may have been listed just above. Its id goes at once, so it does not
        // hold one of the ten places.
        prune_retired();
        // The text is made from the animal's data, so it must be built before remove_from_zoo
        // takes the animal away.
        const char* text = animal_profile_side().old_age_death_text(*a, display_name());
        game_side().post_message(message_death, id, zz ? grid_of(zz)->firm_id : 0, text ? text : "");
        if (zz)
            if (UnitBody* u = unit_side().get(id)) u->remove_from_zoo(*zz, false);
    }
}

void AnimalTheater::charge_living_cost(uint32_t minute) {
    int64_t since = static_cast<int64_t>(minute) - static_cast<int64_t>(last_charge);
    // A negative gap means that midnight has passed: from minute 1410 to minute 30 is -1380, and
    // adding 1440 gives 60, which is due.
    if (since < 0) since += minutes_per_day;
    if (since < charge_interval) return;
    int32_t cost = 0;
    for (int32_t k = inside_count; k >= 1; --k) {
        uint16_t id = inside_unit(k);
        if (!animal_of(id)) continue;
        const UnitBody* u = unit_side().get(id);
        if (!u) continue;
        // living_cost is a percentage of the subspecies price: at 5 percent, a price of 2000 adds
        // 100. The running cost is cut to a whole number after each animal.
        float share = item_constants.living_cost * 0.01f * animal_profile_side().subspecies_price(u);
        cost = static_cast<int32_t>(static_cast<float>(cost) + share);
    }
    if (cost > 0)
        if (Zoo* zz = zoo())
            if (ZooFirm* f = grid_of(zz)->firm()) {
                f->add_expense(expense_living_cost, static_cast<float>(cost));
                // A firm that belongs to a group has the same cost booked in the group's accounts
                // too.
                if (ZooAccounts* g = f->group()) g->add_expense(expense_living_cost, static_cast<float>(cost));
            }
    // Moves on even when nothing was charged, so an hour without animals is not made up later.
    last_charge = minute;
}

void AnimalTheater::process() {
    Item::process();
    const uint32_t minute = world_game_minute;
    // The item's own processing runs on each call, but the show's work only when the minute has
    // changed.
    if (minute == last_minute) return;
    // Pruning first frees places for newly retired animals, and burying before charging spares the
    // dead a living cost.
    prune_retired();
    retire_and_bury();
    charge_living_cost(minute);
    last_minute = minute;
}

int AnimalTheater::write(File& file) {
    if (!Item::write(file)) return 0;
    // The fields fill block_size exactly: 2 + 4 + 4 + 10 * 2 + 2 = 32 bytes. A change here needs
    // the same change in read.
    uint8_t block[block_size];
    ByteWriter w(block, sizeof block);
    w.u16(number);
    w.u32(last_minute);
    w.u32(last_charge);
    for (uint16_t id : retired) w.u16(id);
    w.i16(retired_count);
    return file.write(block, sizeof block);
}

int AnimalTheater::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    uint16_t n = r.u16();
    uint32_t minute = r.u32();
    uint32_t charge = r.u32();
    uint16_t ids[max_retired];
    for (uint16_t& id : ids) id = r.u16();
    int16_t count = r.i16();
    // The values are held in locals until this check passes, so a refused block leaves the show's
    // own fields as they were. The count must fit the array, because later code uses it as an
    // index.
    if (!r.ok() || count < 0 || count > max_retired) return 0;
    number = n;
    last_minute = minute;
    last_charge = charge;
    for (int k = 0; k < max_retired; ++k) retired[k] = ids[k];
    retired_count = count;
    return 1;
}
