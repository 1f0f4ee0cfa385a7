// What a scenario's end does to the player's career: the progress entry, the awards (cash and pairs of
// animals), the zoo maps, bred locked subspecies and exhibit designs gained, and the files written.
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_pack.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "game/career/player_data.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/group.h"
#include "game/exhibit/cage_file_array.h"
#include "game/shell/game.h"
#include "platform/fs.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/animal_profile_side.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Levels from 1 to tutorial_levels are booked in the shared profile, both on a win and on a loss;
// other numbers, 0 and negatives included, go to the player's own profile.
bool is_tutorial(int level) { return level >= 1 && level <= PlayerProfile::tutorial_levels; }

void stop_sounds() {
    music_player.stop();
    sound_man.stop_all(3);
}

// The first group of the list, null when there is none.
Group* first_group() {
    // Group ids start at 1 and a slot may be empty, so the search runs up to and including
    // slot_count and steps over nulls.
    for (int32_t id = 1; id <= group_array.slot_count(); ++id)
        if (Group* g = group_array.get(static_cast<uint32_t>(id))) return g;
    return nullptr;
}

// Status of a win over an entry's status: 2 when perfect, else 1 unless already 2.
uint8_t won_status(uint8_t old, bool perfect) { return perfect ? 2 : old == 2 ? 2 : 1; }

// Matches the loaded zoos with the scenario's entries by name, without regard to case. The first
// entry that matches decides, even when it may not be unlocked. The group may be null; the name is
// then unlocked without being noted there.
void unlock_zoo_names(const ScenarioInfo& info, Group* group) {
    for (int32_t z = zoo_list.count(); z >= 1; --z) {
        const ZooGrid* zoo = zoo_list.grid(z);
        if (!zoo) continue;
        for (int e = 0; e < info.zoo_count; ++e) {
            const ScenarioZoo& entry = info.zoos[e];
            if (::strcasecmp(entry.name, zoo->name) != 0) continue;
            // The name is noted in the group before player_data learns it. A second zoo of the
            // same name then fails has_zoo_name and is not noted twice. When the group's room is
            // used up the unlock still happens.
            if (entry.can_be_unlocked && !player_data.has_zoo_name(zoo->name)) {
                if (group && group->unlocked_name_count < Group::unlocked_name_room) {
                    char* slot = group->unlocked_names[group->unlocked_name_count++];
                    // Zeroing the slot and copying at most unlocked_name_size - 1 characters
                    // leaves a terminating 0 even for a name that was cut.
                    std::memset(slot, 0, Group::unlocked_name_size);
                    std::memcpy(slot, zoo->name, strnlen(zoo->name, Group::unlocked_name_size - 1));
                }
                player_data.unlock_zoo_name(zoo->name);
            }
            break;
        }
    }
}

// Keeps in the bred list exactly the locked subspecies this game unlocks.
void unlock_bred_subspecies(Group& group) {
    // Runs from the end because removing entry k shifts the later ones, which were already
    // visited. An entry that is kept is unlocked at once, so a duplicate further down is found
    // available and dropped: with 5 and 7 locked and room to unlock them, {5, 7, 5} becomes {7,
    // 5}.
    for (int k = group.bred_locked_count - 1; k >= 0; --k) {
        const int s = group.bred_locked[k];
        if (subspecies_locked(s) && !player_data.is_subspecies_available(s)) {
            player_data.unlock_subspecies(s);
            continue;
        }
        std::copy(group.bred_locked + k + 1, group.bred_locked + group.bred_locked_count, group.bred_locked + k);
        group.bred_locked[--group.bred_locked_count] = 0;
    }
}

// Writes the design files for animals at or above the happiness limit and notes in the group the
// subspecies whose design was not yet listed. The group may be null; the files are written all the
// same.
void unlock_happy_exhibits(PlayerProfile& profile, Group* group) {
    for (Unit* u : park_animals_last_first()) {
        const int s = u->subspecies();
        if (animal_profile_side().happiness(u) < firm_constants.min_unlock_happiness) continue;
        if (profile.unlock_exhibits(s) != 1 || !group) continue;
        const int8_t n = group->happy_exhibit_count;
        // The design list is renewed after this loop, so a second happy animal of the same
        // subspecies can get 1 from unlock_exhibits again; this search keeps the subspecies from
        // being noted twice.
        if (std::find(group->happy_exhibits, group->happy_exhibits + n, s) != group->happy_exhibits + n) continue;
        if (n < Group::happy_exhibit_room)
            group->happy_exhibits[group->happy_exhibit_count++] = static_cast<uint16_t>(s);
    }
}

// "00" and the subspecies' code in capitals; empty for a code that is not all letters, digits and '_'.
std::string design_name(int subspecies) {
    // The result becomes part of a file path, so a code with a separator, dot or space is refused
    // as a whole. "lion" gives "00LION", "a.b" gives an empty string, and unlock_exhibits then
    // stops before it touches the disk.
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    if (!info || !info->name[0]) return {};
    std::string name = "00";
    // The size bound ends the loop for a code that fills its whole field without a terminating 0.
    for (const char* c = info->name; *c && c < info->name + sizeof info->name; ++c) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (!std::isdigit(static_cast<unsigned char>(upper)) && !(upper >= 'A' && upper <= 'Z') && upper != '_')
            return {};
        name += upper;
    }
    return name;
}

// The pack's entry of that name written to the target; nothing without the pack or the entry.
void copy_design(const char* pack_path, const std::string& entry, const std::string& target) {
    platform::FindEntry found;
    if (!platform::fs_stat(pack_path, found) || found.is_dir) return;
    LongNamePack pack;
    pack.open(pack_path, 0);
    // Entries count from 1; 0 means the pack has no such name, and the target is then left as it
    // is.
    if (const uint32_t i = pack.find(entry.c_str())) {
        const uint8_t* bytes = pack.load(i);
        if (bytes) platform::fs_write_replacing(target.c_str(), bytes, pack.entry_size(i));
    }
    pack.close();
}

} // namespace

// A tutorial win changes the shared profile and returns before awards and unlocks. Otherwise
// progress is booked first, then the gains, and the profile is stored last so that it carries them
// all.
void PlayerProfile::scenario_won(int level, int variant) {
    stop_sounds();
    const ScenarioInfo* info = scenario_res.get_scenario(level, variant);
    const bool perfect = game.all_goals_met || (info && info->all_goals_met(false));

    if (is_tutorial(level)) {
        PlayerProfile& shared = player_profile_array.shared;
        // find_scenario gives a position counted from 1, or 0 for none, hence the i - 1 below.
        if (const int i = shared.find_scenario(level)) {
            Progress& p = shared.progress[static_cast<size_t>(i - 1)];
            p.status = won_status(p.status, perfect);
        } else {
            shared.progress.push_back({static_cast<uint16_t>(level), won_status(0, perfect), 0.0f});
        }
        ++shared.completed_count;
        shared.write();
        return;
    }

    // Taken before the awards add cash and animals, so those cannot raise the best score recorded
    // for this win.
    const float now = score();
    if (const int i = find_scenario(level)) {
        Progress& p = progress[static_cast<size_t>(i - 1)];
        // Status 0 is the entry a lost try leaves. The test must come before the status is
        // overwritten, so that the first win after a loss counts as a completion and a repeated
        // win does not.
        if (p.status == 0) ++completed_count;
        p.status = won_status(p.status, perfect);
        p.best_score = std::max(p.best_score, now);
    } else {
        progress.push_back({static_cast<uint16_t>(level), won_status(0, perfect), now});
        ++completed_count;
    }

    Group* group = first_group();
    if (info) {
        for (const ScenarioAward& a : info->awards) {
            // With all goals met every award qualifies; otherwise an award needs a condition of
            // its own that evaluates to nonzero, and one without a condition is passed over.
            if (!game.all_goals_met && !(a.condition && a.condition->evaluate_flag(0) != 0)) continue;
            const bool held = std::any_of(awards.begin(), awards.end(), [&](const Award& e) {
                return e.level == game.scenario_level && e.award == a.award;
            });
            if (held) break;
            awards.push_back({game.scenario_level, a.award, a.gives_animal, a.gives_money, a.money, a.subspecies, 0});
            if (a.gives_animal) {
                const SubspeciesInfo* s = species_res.get_subspecies(a.subspecies);
                // add_generated returns 0 when the stock is full, so the price is booked just for
                // animals really taken in. At a price of 500 a pair adds 1000, but 500 when one
                // place was left.
                for (char g : {'M', 'F'})
                    if (animals.add_generated(a.subspecies, g) && group && s) group->add_asset(1, s->price);
            }
            if (a.gives_money) cash += a.money;
        }
        unlock_zoo_names(*info, group);
    }
    if (group) unlock_bred_subspecies(*group);
    unlock_happy_exhibits(*this, group);
    // Runs after the last design file is written, so one renewal covers all of them.
    cage_file_array.init();

    // These two fields must be set before store_working, which is handed the finished profile.
    // player_data is written separately because the unlocked zoo names and subspecies belong to no
    // single profile.
    animal_serial = unit_array.serial;
    last_level = static_cast<int16_t>(level);
    player_profile_array.store_working(*this);
    player_data.write();
}

void PlayerProfile::scenario_lost(int level, int) {
    stop_sounds();
    const Progress tried{static_cast<uint16_t>(level), 0, 0.0f};
    if (is_tutorial(level)) {
        PlayerProfile& shared = player_profile_array.shared;
        if (!shared.find_scenario(level)) shared.progress.push_back(tried);
        shared.write();
        return;
    }
    // The stored profile is read back before the try is added, so that what gets written is that
    // state plus the entry. Reading after push_back would lose the entry. An existing entry stays
    // untouched, so a loss cannot lower a won status.
    read();
    if (!find_scenario(level)) progress.push_back(tried);
    write();
    player_profile_array.store_working(*this);
}

// The amount leaves the profile's cash and is added to the first group's asset entry 0; without a
// group just the cash changes.
void PlayerProfile::spend_cash(float amount) {
    cash -= amount;
    if (Group* group = first_group()) group->add_asset(0, amount);
}

// Returns 1 when the design was not listed before the call and 0 when it was or the code gives no
// usable name. The files are copied again even for a listed design.
int PlayerProfile::unlock_exhibits(int subspecies) {
    const std::string name = design_name(subspecies);
    if (name.empty()) return 0;
    const std::string design = "EXHIBIT\\UNLOCKED\\" + name + ".XBT";
    const bool already = cage_file_array.find(design.c_str()) != 0;
    // The parent folder comes first because the second one is created inside it.
    for (const char* folder : {"EXHIBIT", "EXHIBIT\\UNLOCKED"}) {
        platform::FindEntry found;
        if (!platform::fs_stat(folder, found)) platform::fs_make_dir(folder);
    }
    copy_design("RESOURCE\\EXHIBIT.RES", name, design);
    copy_design("RESOURCE\\EXHIBITJ.RES", name, "EXHIBIT\\UNLOCKED\\" + name + ".JPG");
    return already ? 0 : 1;
}

// Subspecies ids start at 1, so the count itself is the last id. The list is renewed once at the
// end instead of per subspecies.
void unlock_every_exhibit() {
    for (int s = 1; s <= species_res.subspecies_count(); ++s) player_profile.unlock_exhibits(s);
    cage_file_array.init();
}
