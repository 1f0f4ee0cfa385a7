// The unit sections of a zoo map: the animals (N1 to N9), each made at once from an animal record, the staff
// (S1 to S9), directly or through a staff snapshot, and the visitors (V1 to V9) in their groups.
#include "animals/animal.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "game/career/animal_record.h"
#include "game/exhibit/unit_snapshot.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_map_reader.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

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
// An item an animal of a map is put inside of.
constexpr uint16_t item_type_animal_home = 87;
constexpr uint8_t animal_flag_pairs_dirty = 1u << 5;

// The MSPECIES row of that model name (any letter case) and gender letter, 0 when none.
uint16_t model_named(const std::string& name, char gender) {
    for (int i = 1; i <= model_species_res.count(); ++i) {
        const SpeciesModelInfo* m = model_species_res.get(i);
        if (m && m->gender == gender && ::strcasecmp(m->model_name, name.c_str()) == 0) return static_cast<uint16_t>(i);
    }
    return 0;
}

constexpr int person_name_size = 33;
constexpr uint16_t group_start = 1;
constexpr uint16_t group_join = 2;
// Within what a visit ever logs; a larger count is refused before anything is read.
constexpr uint16_t max_log_entries = 2000;
// A log entry and a sighting without their task names.
constexpr size_t log_entry_least = 2 + 4 + subspecies_code_size + person_name_size + 2;
constexpr size_t sighting_least = 2 + subspecies_code_size + 33 + 4;

// The MHUMAN row of that model name (any letter case), else the first the picker gives the human type, else 0.
uint16_t human_model_named(const std::string& name, int human_type) {
    for (int i = 1; i <= model_human_res.count(); ++i)
        if (const HumanModelInfo* m = model_human_res.get(i); m && ::strcasecmp(m->model_name, name.c_str()) == 0)
            return static_cast<uint16_t>(i);
    const HumanModelInfo* picked = model_human_res.pick_model(human_type, 0, 0, true, 1, 1);
    return picked ? picked->index : 0;
}

// A texture choice brought within 1 .. count, 0 when the model has none of that kind.
uint16_t texture_choice(int16_t stored, size_t count) {
    if (count == 0) return 0;
    return static_cast<uint16_t>(std::clamp<int>(stored, 1, static_cast<int>(count)));
}

// A first- or last-name index within the name table; 0 and below stay.
uint16_t name_index(int16_t stored) {
    if (stored <= 0) return static_cast<uint16_t>(stored);
    return static_cast<uint16_t>(std::min<int32_t>(stored, std::max(unit_name_res.count, 1)));
}

// The item types a visitor of layout V8 (first) or V9 lives inside when a map puts it there.
bool visitor_lives_inside(const ItemInfo& info, bool v9) {
    static constexpr uint16_t v8_types[] = {61,  65,  92,  108, 114, 124, 127, 252, 254, 256, 257,
                                            258, 259, 263, 267, 269, 270, 272, 273, 274, 275, 277};
    static constexpr uint16_t v9_types[] = {61,  65,  92,  108, 114, 124, 127, 252, 254,
                                            257, 258, 259, 267, 270, 273, 275, 277};
    if (info.item_class == 28) return true;
    if (v9) return std::find(std::begin(v9_types), std::end(v9_types), info.item_type) != std::end(v9_types);
    return std::find(std::begin(v8_types), std::end(v8_types), info.item_type) != std::end(v8_types);
}

constexpr int human_type_name_size = 9;
constexpr uint16_t item_type_office = 50;
constexpr int staff_values = 13;
constexpr float map_staff_feed = 100.0f;

// Bytes of a staff record before its staff entry, by layout.
size_t staff_fixed_size(ZooMapSection s) {
    size_t n = 2 + 2 + human_type_name_size + 1 + person_name_size;
    if (s == S::S9) n += 4;                // floor height
    if (s <= S::S2) n += person_name_size; // a name not used
    if (s >= S::S4) n += 2;                // first variant
    if (s >= S::S3) n += 2;                // second variant
    if (s >= S::S2) n += 1;                // heading
    if (s == S::S5) n += person_name_size + staff_values * 4;
    if (s >= S::S8) n += 4;         // inside-item cell
    if (s == S::S9) n += 1 + 1 + 4; // in water, work item
    return n;
}

// The thirteen values of an S5 record stored into the member: the attributes into every staff member, the
// management figures into a manager, each worker kind's skills into that kind. A marine specialist keeps
// the subdue it was made with; feed is always 100.
void store_staff_values(Unit& unit, const float (&v)[staff_values]) {
    UHuman* human = unit.as_UHuman();
    UStaff* staff = human ? human->as_UStaff() : nullptr;
    if (!staff) return;
    staff->diligence = v[0];
    staff->morale = v[1];
    staff->long_term_morale = v[2];
    staff->salary = v[3];
    if (UManager* manager = staff->as_UManager()) {
        manager->management = v[4];
        manager->knowledge = v[5];
    }
    auto put = [&](StaffSkill skill, float value) {
        if (float* f = staff->skill_field(skill)) *f = value;
    };
    if (unit.is_zoo_keeper()) {
        put(StaffSkill::subdue, v[6]);
        put(StaffSkill::animal_care, v[7]);
        put(StaffSkill::feed, map_staff_feed);
        put(StaffSkill::cure, v[9]);
    } else if (unit.is_marine_specialist()) {
        put(StaffSkill::animal_care, v[7]);
        put(StaffSkill::feed, map_staff_feed);
        put(StaffSkill::cure, v[9]);
    } else if (unit.is_tour_guide()) {
        put(StaffSkill::communication, v[10]);
    } else if (unit.unit_class() == UnitClass::maintenance_worker) {
        put(StaffSkill::technical, v[11]);
    } else if (unit.unit_class() == UnitClass::groundskeeper) {
        put(StaffSkill::cleaning, v[12]);
    }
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
        for (int32_t k = grid_of(&zoo)->item_count(which); k >= 1; --k) {
            Item* it = grid_of(&zoo)->item(k, which);
            if (it && it->x == x && it->y == z) return it;
        }
    return nullptr;
}

// The first item of the type, from the zoo's last, whose cells take in (x, z); null when none does.
Item* item_covering(Zoo& zoo, int item_type, int x, int z) {
    for (int which : {1, 0})
        for (int32_t k = grid_of(&zoo)->item_count(which); k >= 1; --k) {
            Item* it = grid_of(&zoo)->item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (info && info->item_type == item_type && it->footprint().contains(x, z)) return it;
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
        const uint8_t generated_health = record.health;
        // The body is read whether or not an animal is made, so that the next record is in step.
        bool body = true;
        if (s >= S::N3 && s <= S::N6) body = record.read_zoo_v7(in);
        else if (s == S::N7 || s == S::N8) body = record.read_zoo_v18(in);
        else if (s == S::N9) body = record.read_zoo_v24(in);
        if (!body || !in_step()) return false;
        if (!make || !on_map(x, z)) continue;
        // A health name the table does not know would leave the animal in no health state at all, which
        // no save could read back: it keeps the one it was made with.
        if (record.health == 0) record.health = generated_health ? generated_health : 1;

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
        Unit* unit = zoo_add_animal(zoo, x, z, record.subspecies, &record, false, -1);
        record.free_name();
        if (!unit) continue;
        unit->flags |= Unit::flag_actor_built | Unit::flag_from_map;
        if (octant >= 0) unit->heading.set_octant(octant & 7);
        // Its comfort and its pair tests are worked out anew.
        if (auto* animal = dynamic_cast<UAnimal*>(unit)) {
            animal->block.comfort_dirty = 0xFF;
            animal->block.animal_flags |= animal_flag_pairs_dirty;
        }
        // The item at the stored cell takes the animal inside, or, a shelter, keeps it living inside.
        if (inside_x >= 0 && inside_z >= 0)
            if (Item* it = item_at(zoo, inside_x, inside_z))
                if (const ItemInfo* info = it->info()) {
                    if (info->item_type == item_type_animal_home) unit->enter_item(*it);
                    else if (info->item_class == item_class_shelter)
                        unit->set_task(task_live_inside_for_zoo_file, static_cast<int32_t>(it->id));
                }
    }
    return true;
}

// A task name stored as its length and its bytes (with or without the terminator); its task index, 0 for
// an empty or unknown name. False when the bytes ended.
bool ZooMapReader::read_task_name(uint32_t& task) {
    const uint16_t length = in.u16();
    if (!in_step() || !room_for(length, 1, "name bytes")) return false;
    std::string text(reinterpret_cast<const char*>(in.here()), length);
    in.skip(length);
    text.resize(strnlen(text.c_str(), text.size()));
    task = text.empty() ? 0 : static_cast<uint32_t>(std::max(find_task_index(text.c_str()), 0));
    return in_step();
}

bool ZooMapReader::read_visitors(ZooMapSection s) {
    using namespace zoo_map_units;
    UVisitor* previous = nullptr;
    for (;;) {
        const uint16_t code = in.u16();
        if (!in_step()) return false;
        if (code == 0) return true;
        // Any other code would put every later section out of step.
        if (code != group_start && code != group_join) return refuse("a visitor's group code is not 0, 1 or 2");

        const uint16_t x = in.u16(), z = in.u16();
        const char gender = static_cast<char>(in.u8());
        if (s == S::V1) name(person_name_size); // not used
        const std::string model_name = name(person_name_size);
        const int16_t first_variant = s >= S::V3 ? in.i16() : 0;
        const int16_t second_variant = s >= S::V2 ? in.i16() : 0;
        std::string display;
        int16_t first_name = 0, last_name = 0;
        if (s >= S::V5) {
            display = name(person_name_size);
            first_name = in.i16();
            last_name = in.i16();
        }
        const uint8_t octant = in.u8();
        float needs[7] = {};
        const int need_count = s >= S::V4 ? 7 : 6;
        for (int k = 0; k < need_count; ++k) needs[k] = in.f32();
        const uint8_t entered = s >= S::V6 ? in.u8() : 0;
        int16_t inside_x = -1, inside_z = -1;
        if (s >= S::V8) {
            inside_x = in.i16();
            inside_z = in.i16();
        }
        uint8_t in_water = 0, state[5] = {};
        if (s == S::V9) {
            in_water = in.u8();
            for (uint8_t& b : state) b = in.u8();
        }
        if (!in_step()) return false;

        // The log and the sightings are read in full before the visitor is made.
        struct LogEntry {
            uint32_t task, second;
            float value;
            uint16_t subspecies;
            std::string name;
        };
        struct SeenEntry {
            uint32_t task;
            uint16_t subspecies, item;
            float value;
        };
        std::vector<LogEntry> log;
        std::vector<SeenEntry> seen;
        if (s >= S::V7) {
            const uint16_t m = in.u16();
            if (!in_step() || m > max_log_entries || !room_for(m, log_entry_least, "activity entries")) return false;
            for (uint16_t k = 0; k < m; ++k) {
                LogEntry e{};
                if (!read_task_name(e.task)) return false;
                e.value = in.f32();
                e.subspecies = species_res.find_subspecies(name(subspecies_code_size).c_str());
                e.name = name(person_name_size);
                if (!read_task_name(e.second)) return false;
                if (e.task) log.push_back(std::move(e));
            }
            const uint16_t n = in.u16();
            if (!in_step() || n > max_log_entries || !room_for(n, sighting_least, "sightings")) return false;
            for (uint16_t k = 0; k < n; ++k) {
                SeenEntry e{};
                if (!read_task_name(e.task)) return false;
                e.subspecies = species_res.find_subspecies(name(subspecies_code_size).c_str());
                const std::string item = name(33);
                e.item = item.empty() ? 0 : item_res.find_item_info(item.c_str());
                e.value = in.f32();
                if (!in_step()) return false;
                if (e.task && (e.subspecies || e.item)) seen.push_back(e);
            }
        }

        UVisitor* joined = code == group_join ? previous : nullptr;
        previous = nullptr;
        if (!on_map(x, z)) continue;
        HumanAppearance look;
        look.model = human_model_named(model_name, 1);
        if (const HumanModelInfo* m = model_human_res.get(look.model)) {
            if (s >= S::V3) look.body_texture = texture_choice(first_variant, m->bodies.size());
            look.head_texture = texture_choice(second_variant, m->heads.size());
        }
        auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(zoo, x, z, gender, &look, joined));
        if (!v) continue;
        previous = v;
        v->flags |= Unit::flag_actor_built | Unit::flag_from_map;
        v->heading.set_octant(octant & 7);
        if (s >= S::V5) {
            v->free_name();
            if (!display.empty()) v->set_name(display.c_str());
            v->first_name = name_index(first_name);
            v->last_name = name_index(last_name);
        }
        float* fields[] = {&v->visiting_desire, &v->hungry_level,    &v->thirsty_level,       &v->natural_call_level,
                           &v->tired_level,     &v->shopping_desire, &v->init_visiting_desire};
        for (int k = 0; k < need_count; ++k) *fields[k] = needs[k];
        if (s >= S::V6) {
            v->in_park = entered;
            if (entered) v->stop_task(0);
        }
        if (inside_x >= 0 && inside_z >= 0)
            if (Item* it = item_at(zoo, inside_x, inside_z))
                if (const ItemInfo* info = it->info();
                    info && info->item_type != 90 && info->item_type != 93 && visitor_lives_inside(*info, s == S::V9))
                    v->set_task(task_live_inside_for_zoo_file, static_cast<int32_t>(it->id));
        if (s == S::V9) {
            v->in_water = in_water;
            uint8_t* bytes[] = {&v->has_swimwear, &v->has_scuba_gear, &v->in_swimwear, &v->change_into_swimwear,
                                &v->change_out_of_swimwear};
            for (int k = 0; k < 5; ++k) *bytes[k] = state[k];
        }
        if (s >= S::V7) {
            for (const LogEntry& e : log)
                v->add_log_record(e.task, e.subspecies, e.name.c_str(), static_cast<int32_t>(e.second), e.value);
            // The log is timed anew: 15 to 30 minutes apart, back from now, wrapping to the day's end.
            float t = game_clock.minutes, sum = 0;
            for (auto r = v->activity_log.rbegin(); r != v->activity_log.rend(); ++r) {
                t -= static_cast<float>(misc.random_range(15, 30));
                if (t < 0) t = 1440.0f;
                r->task_start_time = t;
                sum += r->value;
            }
            v->exp_point = sum;
            v->created_minute = t;
            for (const SeenEntry& e : seen)
                v->add_sighting(e.task, static_cast<int16_t>(e.subspecies), static_cast<int16_t>(e.item),
                                static_cast<int32_t>(e.value));
        }
    }
}

bool ZooMapReader::read_staff(ZooMapSection s) {
    using namespace zoo_map_units;
    const uint16_t n = in.u16();
    if (!in_step() || !room_for(n, staff_fixed_size(s), "staff members")) return false;
    UnitSnapshot snapshot;
    for (uint16_t k = 0; k < n; ++k) {
        const uint16_t x = in.u16(), z = in.u16();
        const float floor_height = s == S::S9 ? in.f32() : 0.0f;
        const std::string type_name = name(human_type_name_size);
        const char gender = static_cast<char>(in.u8());
        if (s <= S::S2) name(person_name_size); // not used
        const std::string model_name = name(person_name_size);
        const int16_t first_variant = s >= S::S4 ? in.i16() : 0;
        const int16_t second_variant = s >= S::S3 ? in.i16() : 0;
        const int octant = s >= S::S2 ? in.u8() : -1;
        std::string display;
        float values[staff_values] = {};
        if (s == S::S5) {
            display = name(person_name_size);
            for (float& v : values) v = in.f32();
        }
        int16_t inside_x = -1, inside_z = -1;
        if (s >= S::S8) {
            inside_x = in.i16();
            inside_z = in.i16();
        }
        uint8_t in_water = 0, work_flag = 0;
        int16_t work_x = 0, work_z = 0;
        if (s == S::S9) {
            in_water = in.u8();
            work_flag = in.u8(); // a marine specialist's tank stair: its flag and a cell it covers
            work_x = in.i16();
            work_z = in.i16();
        }
        if (!in_step()) return false;

        const uint16_t type = human_res.find_human_type(type_name.c_str());
        HumanAppearance look;
        look.model = human_model_named(model_name, type);
        if (const HumanModelInfo* m = model_human_res.get(look.model)) {
            if (s >= S::S4) look.body_texture = texture_choice(first_variant, m->bodies.size());
            if (s >= S::S3) look.head_texture = texture_choice(second_variant, m->heads.size());
        }
        // The staff entry is read whether or not the member is made.
        snapshot.clear();
        if (s >= S::S6) {
            snapshot.set_identity(type, gender, look.model, look.head_texture);
            const bool entry = s == S::S6 ? snapshot.read_staff_entry(in) : snapshot.read_staff_entry_named(in);
            if (!entry) return refuse("a staff member's entry runs past the end of the file");
        }
        // The player's own keeper and marine specialist never come from a map.
        if (type == 0 || type == 12 || type == 13 || !on_map(x, z)) continue;
        Unit* unit = zoo_add_staff(zoo, x, z, type, gender, &look);
        if (!unit) continue;
        unit->flags |= Unit::flag_actor_built | Unit::flag_from_map;
        if (octant >= 0) unit->heading.set_octant(octant & 7);
        if (s == S::S9) unit->height = unit->floor_height = floor_height;
        if (s == S::S5) {
            unit->free_name();
            if (!display.empty()) unit->set_name(display.c_str());
            store_staff_values(*unit, values);
        }
        if (s >= S::S6) snapshot.apply(*unit);
        if (s == S::S9) unit->in_water = in_water;
        if (UMarineSpec* specialist = work_flag ? as_UMarineSpec(unit) : nullptr)
            if (Item* stair = item_covering(zoo, item_type_tank_stair, work_x, work_z)) {
                specialist->climbing = work_flag;
                specialist->stair_item = stair->id;
            }
        if (inside_x >= 0 && inside_z >= 0)
            if (Item* it = item_at(zoo, inside_x, inside_z))
                if (const ItemInfo* info = it->info(); info && info->item_type == item_type_office)
                    unit->set_task(task_live_inside_for_zoo_file, static_cast<int32_t>(it->id));
    }
    snapshot.clear();
    return true;
}
