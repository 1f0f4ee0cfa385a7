/*
 * Runs disease and health for one animal in two separate steps. The periodic step passes a
 * contagious disease on to healthy animals nearby, then raises a flag bit for a health check and
 * refreshes the advertising. The health update moves the health points up or down, may start a new
 * disease from poor feeding or surroundings, and derives the health code from the points. The
 * steps meet in the animal's block: spreading writes only disease and health on the other animal,
 * and that animal's own next update works from them.
 */
#include "animals/animal.h"

#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The numbers do not run by severity: weak (7) is an animal without a disease but with few points.
// Compare for equality, not with less or greater.
enum HealthCode : int8_t {
    health_excellent = 1,
    health_good = 2,
    health_sick = 3,
    health_very_sick = 4,
    health_death = 5,
    health_recover = 6,
    health_weak = 7,
};

constexpr uint8_t flag_carrier = 1u << 4;
constexpr uint16_t level_without_checks = 1, level_of_plagues = 16;

bool healthy(int8_t health) { return health == health_excellent || health == health_good; }

bool is_disease(const Disease* d, const char* name) { return d && std::strcmp(d->name, name) == 0; }

// A disease of the cause for the subspecies drawn by weight; none when every fitting weight is 0.
uint16_t draw_disease(int subspecies, int cause, bool aquatic) {
    int32_t total = 0;
    for (uint16_t i : disease_res.fitting(subspecies, cause, aquatic))
        if (const Disease* d = disease_res.get(i)) total += d->weight;
    return total > 0 ? disease_res.random_disease(subspecies, cause, aquatic) : 0;
}

CellRect footprint(const Unit& u) { return CellRect::sized(u.cell_x, u.cell_z, u.size, u.size); }

} // namespace

void UAnimal::hourly() { periodic_update(); }

void UAnimal::periodic_update() {
    spread_disease();
    block.animal_flags |= flag_health_check;
    update_advertising();
}

void UAnimal::spread_disease() {
    const Disease* own = block.disease ? disease_res.get(block.disease) : nullptr;
    if (!own || block.health == health_death || inside_item || !(own->flags & disease_contagious)) return;
    const ZooGrid* park = grid_of(zoo());
    // Written as a negated test so that a NaN is refused too; the distance divides below and must
    // be positive.
    if (!park || !(uanimal_cdisdist > 0)) return;
    const Cage* cage = get_cage();
    // Without a cage the whole park list is searched, and the distance is then what limits the
    // reach.
    const DynArray& mates = cage ? cage->animals : park->list(list_animals);
    const CellRect mine = footprint(*this);
    for (int32_t k = mates.count; k >= 1; --k) {
        auto* mate = dynamic_cast<UAnimal*>(unit_array.get(static_cast<int32_t>(mates.id_at(k))));
        if (!mate || mate->inside_item || !healthy(mate->block.health)) continue;
        if (!own->can_affect(mate->block.subspecies, mate->is_marine() || mate->is_amphibious())) continue;
        const CellRect theirs = footprint(*mate);
        const int32_t gap =
            Misc::rect_gap(mine.x1, mine.z1, mine.x2, mine.z2, theirs.x1, theirs.z1, theirs.x2, theirs.z2);
        // The chance falls in a straight line with the gap. With uanimal_cdisdist 10 and a gap of
        // 4, q is 0.6; with uanimal_cdissifa 50 the draw must be below 30. From a gap of 10 on, q
        // is 0.
        const float q = std::max(0.0f, (uanimal_cdisdist - static_cast<float>(gap)) / uanimal_cdisdist);
        if (static_cast<float>(misc.random(100)) < q * uanimal_cdissifa) {
            mate->block.health = health_sick;
            mate->block.disease = block.disease;
        }
    }
}

// Returns 0 only on the call in which the animal dies; a skipped check, a living animal and one
// already dead give 1.
int UAnimal::update_health() {
    if ((!get_cage() && !get_tank(-1, -1)) || inside_item || game_side().scenario_level() == level_without_checks)
        return 1;
    const bool aquatic = is_marine() || is_amphibious();
    const Disease* current = block.disease ? disease_res.get(block.disease) : nullptr;
    int8_t& health = block.health;

    if ((block.animal_flags & flag_carrier) && (is_disease(current, "SEAVIRAL") || is_disease(current, "SEAAIPTS")) &&
        static_cast<float>(misc.random(100)) >= uanimal_sickreco && health != health_death && health != health_recover)
        health = health_recover;

    const auto d = static_cast<int16_t>(misc.random(10));
    // Points climb without a disease or while recovering and fall otherwise, held within 0 to 100.
    if (!block.disease || health == health_recover)
        block.health_points = static_cast<int16_t>(std::min(100, block.health_points + d));
    else block.health_points = static_cast<int16_t>(std::max(0, block.health_points - d));

    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    const float power = own ? own->sickness_resistance : 1.0f;
    float diet =
        aquatic ? block.hungry_level : uanimal_sickthir * block.thirsty_level + uanimal_sickhung * block.hungry_level;
    get_comfort();
    const float hygiene = aquatic ? block.comfort_tank_hygiene : block.comfort_hygiene;
    // Comfort is turned round into a risk, so the worse the terrain and hygiene, the higher the
    // value, as with the diet figure.
    const float surroundings = 100.0f - (uanimal_sickterr * block.comfort_terrain + uanimal_sickhygi * hygiene);
    // The first cause that passes its draw ends the loop, even if no disease comes of it. Cause 4
    // has a risk base of 0, as has cause 3 on land.
    for (int cause = 1; cause <= 4; ++cause) {
        const float v = cause == 1              ? diet
                        : cause == 2            ? surroundings
                        : cause == 3 && aquatic ? std::max(diet, surroundings)
                                                : 0.0f;
        // An exponent above 1 lowers the risk: v = 50 with power 2 gives 25, with power 1 it stays
        // 50.
        float p = 100.0f * std::pow(v * 0.01f, power);
        p = animal_percent(p);
        if (game_side().scenario_level() == level_of_plagues) p = std::min(100.0f, p * 5.0f);
        const auto draws = static_cast<uint32_t>(std::max(0.0f, uanimal_sickcons));
        const auto r = static_cast<float>(misc.random(draws));
        // Both tests must hold. With uanimal_sickcons 60 and p 70, the draw must reach 30.
        if (!(p > uanimal_sickcons && r >= 100.0f - p)) continue;
        uint16_t fresh = 0;
        // A flagged land animal gets no further disease here, while a flagged aquatic one can only
        // get this one.
        if (block.animal_flags & flag_carrier) fresh = aquatic ? disease_res.find_disease("SEASEBAC") : 0;
        else fresh = draw_disease(block.subspecies, cause, aquatic);
        if (fresh && !(health == health_recover && fresh == block.disease)) {
            block.disease = static_cast<int8_t>(fresh);
            block.health_points = 50;
            block.animal_flags |= flag_carrier;
        }
        break;
    }

    const int16_t points = block.health_points;
    // Recovery lasts until the points pass 69; only then are the disease and its flag cleared.
    if (health == health_recover) {
        if (points > 69) {
            block.disease = 0;
            block.animal_flags &= static_cast<uint8_t>(~flag_carrier);
            health = health_good;
        }
    } else if (!block.disease) {
        health = points > 89 ? health_excellent : points > 59 ? health_good : health_weak;
    } else if (points > 39) {
        health = health_sick;
    } else if (points > 0) {
        // At 0 points only a fatal disease kills; with another one the health code stays as it
        // was.
        health = health_very_sick;
    } else if (const Disease* now = disease_res.get(block.disease); now && (now->flags & disease_fatal)) {
        const bool was_dead = health == health_death;
        health = health_death;
        return was_dead ? 1 : 0;
    }
    return 1;
}
