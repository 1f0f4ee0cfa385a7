/*
 * Gives the animal code what it needs from the rest of the game, through one object installed as
 * its game side. An animal's zoo leads to the grid, the grid's firm_id to the firm, and the firm
 * to its group; the goods and booking methods do nothing when the zoo or firm they need is
 * missing. add_young only makes the animal: its value, the birth counts and the message come from
 * book_birth.
 */
#include "game/shell/animal_game_answers.h"

#include "animals/animal.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "game/career/animal_record.h"
#include "game/career/player_data.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "game/shell/staff_game_answers.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <string>

namespace {

AnimalGameAnswers answers;
constexpr int message_birth = 8;

// The zoo's toy shops, the last first.
template <class Visit>
void for_each_toy_shop(ZooGrid& zoo, Visit visit) {
    // Shops count from 1; a slot without a shop or without item info is passed over.
    for (int32_t k = zoo.list(list_shops).count; k >= 1; --k) {
        Shop* shop = zoo.shop(k);
        const ItemInfo* info = shop ? shop->info() : nullptr;
        if (info && info->item_type == Shop::toy_shop_type) visit(*shop);
    }
}

} // namespace

uint16_t AnimalGameAnswers::record_model(const AnimalRecord& record) { return record.model; }

void AnimalGameAnswers::apply_record(const AnimalRecord& record, UAnimal& animal) { record.apply_to_unit(animal); }

bool AnimalGameAnswers::animal_goods_option() {
    // The first group found decides, even if a later one has the option set. Without a group the
    // answer is false.
    for (int32_t id = 1; id <= group_array.slot_count(); ++id)
        if (const Group* g = group_array.get(static_cast<uint32_t>(id))) return g->toys_for_new_animals != 0;
    return false;
}

void AnimalGameAnswers::list_goods(UAnimal& animal) {
    ZooGrid* zoo = grid_of(animal.zoo());
    if (!zoo) return;
    for_each_toy_shop(*zoo, [&animal](Shop& shop) {
        // A shop that already has this animal's line is left alone, so a repeated call adds no
        // second one.
        if (shop.find_goods(static_cast<uint16_t>(animal.id), 0)) return;
        // The line is made in the goods list and then entered in the shop. If the list gives none,
        // this shop is skipped and the walk goes on to the next.
        Goods* line = goods_array.add(shop.id, 0, static_cast<uint16_t>(animal.id));
        if (!line) return;
        line->researched = 1;
        shop.add_goods(*line);
    });
}

// Every entry showing the animal leaves its toy shop and the economy's list, the last first; an entry
// whose shop is no toy shop of the animal's zoo stays.
void AnimalGameAnswers::unlist_goods(UAnimal& animal) {
    ZooGrid* zoo = grid_of(animal.zoo());
    if (!zoo) return;
    // Going down means that removing slot id does not disturb the slots still to be visited.
    for (int32_t id = goods_array.slot_count(); id >= 1; --id) {
        Goods* line = goods_array.get(id);
        if (!line || line->animal != static_cast<uint16_t>(animal.id)) continue;
        Shop* owner = nullptr;
        for_each_toy_shop(*zoo, [&](Shop& shop) {
            // The walk cannot be stopped early, so the test on owner keeps the first match.
            if (!owner && shop.id == line->shop_item) owner = &shop;
        });
        if (!owner) continue;
        // The shop lets go of the line first, while the reference to it is still valid.
        owner->remove_goods(*line);
        goods_array.remove(static_cast<uint16_t>(id));
    }
}

float AnimalGameAnswers::minutes_per_ms() { return clock_constants.minutes_per_ms; }

AnimalResaleWeights AnimalGameAnswers::resale_weights() {
    const EconomyConstants& k = economy_constants;
    AnimalResaleWeights w;
    w.rating_weight = k.resale_rating_weight;
    w.health_weight = k.resale_health_weight;
    // The place in this array is the index in health_scores: 1 is excellent, 4 and 5 both take the
    // very sick score, 7 is weak.
    const float scores[] = {0,
                            k.health_excellent,
                            k.health_good,
                            k.health_sick,
                            k.health_very_sick,
                            k.health_very_sick,
                            k.health_recovering,
                            k.health_weak};
    for (int i = 0; i < 8; ++i) w.health_scores[i] = scores[i];
    w.very_sick_share = k.very_sick_resale;
    return w;
}

void install_animal_game_answers() { install_animal_game_side(&answers); }
void uninstall_animal_game_answers() { install_animal_game_side(nullptr); }

bool AnimalGameAnswers::front_end_open() { return front_end_screen_open(); }

UAnimal* AnimalGameAnswers::add_young(Zoo& zoo, int model_row, int x, int z, UAnimal& father, UAnimal& mother) {
    AnimalState fs, ms;
    // The young is generated from both parents' states, so it is given up if either cannot supply
    // one.
    if (!father.animal_state(fs) || !mother.animal_state(ms)) return nullptr;
    AnimalRecord record;
    record.generate(model_row, -1, game_side().clock_date(), &fs, &ms);
    // Checked before the zoo is touched: a record without a subspecies adds no unit.
    if (!record.subspecies) return nullptr;
    // Entered in the park's lists and its exhibit as the zoo maps add their animals, free of charge.
    Unit* u = zoo_add_animal(zoo, x, z, record.subspecies, &record, false, -1);
    auto* young = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    if (young) record.apply_to_unit(*young);
    return young;
}

void AnimalGameAnswers::book_birth(UAnimal& young, UAnimal& father, UAnimal& mother) {
    const ZooGrid* zoo = grid_of(young.zoo());
    Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
    if (!firm) return;
    const int s = young.block.subspecies;
    const SubspeciesInfo* info = species_res.get_subspecies(s);
    // An unknown subspecies is booked at price 0, but the birth is still counted.
    const float price = info ? info->price : 0.0f;
    Group* group = firm->group();
    firm->add_asset(1, price);
    firm->count_birth(s);
    if (group) {
        group->add_asset(1, price);
        group->count_birth(s);
        const bool listed = std::find(group->bred_locked, group->bred_locked + group->bred_locked_count, s) !=
                            group->bred_locked + group->bred_locked_count;
        // A locked subspecies is noted once per group, and only in game kind 1 while the player
        // does not have it. When bred_locked_room entries are in use, a further one is dropped,
        // which keeps the write inside the array.
        if (game.game_kind == 1 && subspecies_locked(s) && !player_data.is_subspecies_available(s) && !listed &&
            group->bred_locked_count < Group::bred_locked_room)
            group->bred_locked[group->bred_locked_count++] = static_cast<uint16_t>(s);
    }
    // The strings are held here so that the c_str() pointers stay valid during the post.
    const std::string names[3] = {father.get_display_name(), mother.get_display_name(), young.get_display_name()};
    message_system.post(message_birth, static_cast<uint16_t>(young.id), firm->id, names[0].c_str(), names[1].c_str(),
                        names[2].c_str());
}

void AnimalGameAnswers::count_death(UAnimal& animal, bool young) {
    const ZooGrid* zoo = grid_of(animal.zoo());
    Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
    if (!firm) return;
    Group* group = firm->group();
    // The cast of a null group stays null, so a firm without a group counts the death only for
    // itself.
    for (Ledger* l : {static_cast<Ledger*>(firm), static_cast<Ledger*>(group)})
        if (l) ++(young ? l->young_deaths : l->adult_deaths);
}
