// The unit sections of a zoo map: the animals (N1 to N9), each made at once from an animal record; the staff
// and visitor sections, which maps may not hold yet.
#include "animals/animal.h"
#include "data/item_res.h"
#include "data/model_species_res.h"
#include "data/species_res.h"
#include "game/career/animal_record.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_map_reader.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

#include <strings.h>

#include <algorithm>

using S = ZooMapSection;

namespace zoo_map_units {

constexpr int subspecies_code_size = 9;
constexpr int model_name_size = 33;
constexpr int health_name_size = 50;
constexpr int disease_code_size = 9;
constexpr int old_values = 11;
// The task of a unit that a map puts inside an item.
constexpr uint32_t task_live_inside_for_zoo_file = 545;
constexpr uint16_t item_class_shelter = 6;
constexpr uint8_t animal_flag_pairs_dirty = 1u << 5;

// The MSPECIES row of that model name (any letter case) and gender letter, 0 when none.
uint16_t model_named(const std::string& name, char gender) {
    for (int i = 1; i <= model_species_res.count(); ++i) {
        const SpeciesModelInfo* m = model_species_res.get(i);
        if (m && m->gender == gender && ::strcasecmp(m->model_name, name.c_str()) == 0) return static_cast<uint16_t>(i);
    }
    return 0;
}

// Bytes of an animal record before its body, by layout.
size_t animal_fixed_size(ZooMapSection s) {
    size_t n = 2 + 2 + subspecies_code_size + 1;
    if (s <= S::N3) n += model_name_size;
    if (s >= S::N4) n += 1; // adult
    n += 4;                 // birth day or age
    if (s >= S::N5) n += 2; // variant
    if (s >= S::N2) n += 1; // heading
    if (s >= S::N8) n += 4; // inside-item cell
    if (s <= S::N2) n += old_values * 4 + health_name_size + disease_code_size;
    return n;
}

// The last item of the zoo (searched from the end) standing exactly at (x, z); null when none does.
Item* item_at(Zoo& zoo, int x, int z) {
    for (int which : {1, 0})
        for (int32_t k = zoo.item_count(which); k >= 1; --k) {
            Item* it = zoo.item(k, which);
            if (it && it->x == x && it->y == z) return it;
        }
    return nullptr;
}

} // namespace zoo_map_units

bool ZooMapReader::read_animals(ZooMapSection s) {
    using namespace zoo_map_units;
    const uint16_t n = in.u16();
    if (!in_step() || !room_for(n, animal_fixed_size(s), "animals")) return false;
    for (uint16_t k = 0; k < n; ++k) {
        const uint16_t x = in.u16(), z = in.u16();
        const std::string code = name(subspecies_code_size);
        const char gender = static_cast<char>(in.u8());
        const std::string model_name = s <= S::N3 ? name(model_name_size) : std::string();
        const uint8_t adult = s >= S::N4 ? in.u8() : 0;
        const int32_t day_or_age = in.i32();
        int16_t variant = s >= S::N5 ? in.i16() : 0;
        const int octant = s >= S::N2 ? in.u8() : -1;
        int16_t inside_x = -1, inside_z = -1;
        if (s >= S::N8) {
            inside_x = in.i16();
            inside_z = in.i16();
        }
        float values[old_values] = {};
        if (s <= S::N2) {
            for (float& v : values) v = in.f32();
            name(health_name_size); // a new animal keeps its own health
            name(disease_code_size);
        }
        if (!in_step()) return false;

        // Birth day: a stored day in the future is today; an age counts back from today, never before day 0.
        const uint32_t today = game_clock.day;
        uint32_t birth = today;
        if (s <= S::N5) birth = std::min<uint32_t>(today, static_cast<uint32_t>(std::max(day_or_age, 0)));
        else birth = today - std::min<uint32_t>(today, static_cast<uint32_t>(std::max(day_or_age, 0)));

        uint16_t subspecies = species_res.find_subspecies(code.c_str());
        uint16_t model = 0;
        bool make = true;
        if (s <= S::N3) {
            model = model_named(model_name, gender);
            if (s == S::N1 && !subspecies) make = false;
            if (s == S::N2 && (!subspecies || !model)) make = false;
            if (s == S::N3 && !model) model = 1;
        } else {
            if (!subspecies || subspecies > species_res.subspecies_count()) subspecies = 1;
            model = model_species_res.find_model(subspecies, gender, adult ? 'A' : 'B');
            if (!model) model = 1;
        }
        const SpeciesModelInfo* row = model_species_res.get(model);
        if (!row) make = false; // a model the table does not hold makes no animal
        if (row && variant > static_cast<int16_t>(row->skins.size())) variant = static_cast<int16_t>(row->skins.size());
        if (s <= S::N4) variant = 0;

        AnimalRecord record;
        if (row) record.generate(model, variant, birth, nullptr, nullptr);
        // The body is read whether or not an animal is made, so that the next record is in step.
        bool body = true;
        if (s >= S::N3 && s <= S::N6) body = record.read_zoo_v7(in);
        else if (s == S::N7 || s == S::N8) body = record.read_zoo_v18(in);
        else if (s == S::N9) body = record.read_zoo_v24(in);
        if (!body || !in_step()) return false;
        if (!make || !on_map(x, z)) continue;

        if (s <= S::N2) {
            float* fields[] = {&record.strength,      &record.fierceness, &record.hunger, &record.thirst,
                               &record.sleepiness,    &record.anger,      &record.injury, &record.fear,
                               &record.mating_desire, &record.stamina};
            for (int v = 0; v < 10; ++v) *fields[v] = values[v];
            const SubspeciesInfo* info = species_res.get_subspecies(record.subspecies);
            record.training_potential =
                info && info->min_training_potential <= info->max_training_potential
                    ? std::clamp(values[10], info->min_training_potential, info->max_training_potential)
                    : values[10];
        }
        Unit* unit = unit_array.add_animal(zoo.zoo_id, x, z, record.subspecies, &record, -1);
        record.free_name();
        if (!unit) continue;
        unit->flags |= Unit::flag_actor_built | Unit::flag_from_map;
        if (octant >= 0) unit->heading.set_octant(octant & 7);
        // Its comfort and its pair tests are worked out anew.
        if (auto* animal = dynamic_cast<UAnimal*>(unit)) {
            animal->block.comfort_dirty = 0xFF;
            animal->block.animal_flags |= animal_flag_pairs_dirty;
        }
        // A shelter at the stored cell keeps the animal inside it.
        if (inside_x >= 0 && inside_z >= 0)
            if (Item* it = item_at(zoo, inside_x, inside_z))
                if (const ItemInfo* info = it->info(); info && info->item_class == item_class_shelter)
                    unit->set_task(task_live_inside_for_zoo_file, static_cast<int32_t>(it->id));
    }
    return true;
}
