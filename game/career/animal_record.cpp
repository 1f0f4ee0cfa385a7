/*
 * Keeps animals as records apart from their units: captured from a unit, generated from a model
 * row, applied to a unit again, or read and written as bytes. A record is an AnimalState plus an
 * optional own name, and it refers to parents by serial; links between units are made only when it
 * is applied. The list hands out indexes from 1 and uses 0 for failure. The ByteWriter and File
 * forms share write_image() and read_image(), so those two must keep the same field order.
 */
#include "game/career/animal_record.h"

#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "engine/misc.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/save/save_pieces.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "platform/byte_stream.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

constexpr int message_animal_expired = 2;
constexpr uint32_t health_name_size = 50;
constexpr uint32_t disease_code_size = 9;
constexpr uint32_t zoo_name_field = 33;

// The variant count of a model row: its skins.
int variant_count(const SpeciesModelInfo* row) { return row ? static_cast<int>(row->skins.size()) : 0; }

// A factor drawn from the range times the parents' mean, clamped to the subspecies' range.
float inherited(float low, float high, float father, float mother, float min, float max) {
    // Parents of 40 and 60 have a mean of 50, so a range of 0.9 to 1.1 draws between 45 and 55
    // before the clamp.
    const float drawn = misc.random_float(low, high) * (father + mother) * 0.5f;
    // std::clamp needs its upper bound to be no lower than its lower one, so a maximum below the
    // minimum is raised to it.
    return std::clamp(drawn, min, std::max(min, max));
}

std::string numbered_name(const SubspeciesInfo* info, int number) {
    return std::string(info ? info->title : "") + " " + std::to_string(number);
}

} // namespace

// The own name wins, even an empty one, then the name table, then title and number. A name index
// without a table entry falls through to the number, and an animal with none of these gets an
// empty string.
std::string animal_display_name(const AnimalState& state, const char* own_name) {
    if (own_name) return own_name;
    if (state.name_index) {
        if (const AnimalName* entry = animal_name_res.get(state.name_index)) return entry->display_name;
    }
    if (state.number) return numbered_name(species_res.get_subspecies(state.subspecies), state.number);
    return {};
}

// Walks the parks from last to first, and each park's animals from last to first, passing over
// parks without a grid and ids that give no animal unit. The pointers still belong to the unit
// array.
std::vector<Unit*> park_animals_last_first() {
    std::vector<Unit*> out;
    for (int32_t z = zoo_list.count(); z >= 1; --z) {
        const ZooGrid* zoo = grid_of(zoo_list.zoo(z));
        if (!zoo) continue;
        const DynArray& list = zoo->list(list_animals);
        for (int64_t k = list.count; k >= 1; --k)
            if (Unit* u = unit_array.get(static_cast<int32_t>(list.id_at(k))); u && u->is_animal()) out.push_back(u);
    }
    return out;
}

// Fills the record for a new animal of a model row. Traits come from the parents only when both
// are given; otherwise they are drawn from the subspecies' ranges.
void AnimalRecord::generate(int model_row, int variant, uint32_t day, const AnimalState* father,
                            const AnimalState* mother) {
    const SpeciesModelInfo* row = model_species_res.get(model_row);
    const SubspeciesInfo* info = row ? species_res.get_subspecies(row->subspecies) : nullptr;
    // The assignment resets only the AnimalState part, so the own name needs its own clearing.
    // Both happen before the check below, which means an unknown model or subspecies leaves a
    // reset record, not the old one.
    static_cast<AnimalState&>(*this) = AnimalState();
    free_name();
    if (!row || !info) return;
    if (variant < 0) variant = misc.random_range(0, variant_count(row));
    subspecies = info->index;
    model = static_cast<uint16_t>(model_row);
    gender = static_cast<uint8_t>(row->gender);
    texture_variant = static_cast<uint16_t>(variant);
    // Needs the subspecies set above, since both the number search and the candidate names depend
    // on it.
    assign_number();
    // Takes the next value of the unit array's own counter, so records and units draw on one
    // series of serials.
    serial = ++unit_array.serial;
    if (father && mother) {
        father_serial = father->serial;
        mother_serial = mother->serial;
    }
    model_value = row->value;
    birth_day = day;
    health = 1;
    stamina = 100.0f;
    adult = row->variant != 'B';
    if (father && mother) {
        strength = inherited(uanimal_strrmin, uanimal_strrmax, father->strength, mother->strength, info->min_strength,
                             info->max_strength);
        fierceness = inherited(uanimal_fierrmin, uanimal_fierrmax, father->fierceness, mother->fierceness,
                               info->min_fierceness, info->max_fierceness);
        // The cast drops the fraction after the clamp: 57.8 is stored as 57.
        activeness = static_cast<uint8_t>(inherited(uanimal_actrmin, uanimal_actrmax, father->activeness,
                                                    mother->activeness, info->min_activeness, info->max_activeness));
        playfulness =
            static_cast<uint8_t>(inherited(uanimal_playrmin, uanimal_playrmax, father->playfulness, mother->playfulness,
                                           info->min_playfulness, info->max_playfulness));
        training_potential =
            inherited(uanimal_trairmin, uanimal_trairmax, father->training_potential, mother->training_potential,
                      info->min_training_potential, info->max_training_potential);
    } else {
        strength = misc.random_float(info->min_strength, info->max_strength);
        fierceness = misc.random_float(info->min_fierceness, info->max_fierceness);
        activeness = static_cast<uint8_t>(misc.random_range(info->min_activeness, info->max_activeness));
        playfulness = static_cast<uint8_t>(misc.random_range(info->min_playfulness, info->max_playfulness));
        training_potential = misc.random_float(info->min_training_potential, info->max_training_potential);
    }
    // The young start with reduced strength and fierceness. The division follows the clamp, so the
    // result may lie below the subspecies' minimum; a constant of 0 skips it.
    if (!adult) {
        if (uanimal_strconst != 0) strength /= uanimal_strconst;
        if (uanimal_fieconst != 0) fierceness /= uanimal_fieconst;
    }
}

// Reads into a local state first, so a unit that gives no animal state leaves the record
// untouched. The unit's serial replaces the one in the copied state, and an unnamed unit clears
// any earlier own name.
bool AnimalRecord::capture(const Unit& animal) {
    AnimalState state;
    if (!animal.animal_state(state)) return false;
    static_cast<AnimalState&>(*this) = state;
    serial = animal.serial;
    free_name();
    if (const char* own = animal.name()) set_name(own);
    return true;
}

void AnimalRecord::apply_to_unit(Unit& animal) const {
    animal.set_animal_state(*this);
    if (named) animal.set_name(name.c_str());
    // Serial 0 means the record has none, and the unit then keeps its own. This must come before
    // the linking below, which searches by the unit's final serial.
    if (serial) animal.serial = serial;
    // Both parent links are cleared first, so a parent that is not found in the parks ends up as
    // 0.
    animal.set_parent_unit(0, 0);
    animal.set_parent_unit(1, 0);
    // Serial 0 names no animal: it links nobody.
    const uint32_t own = animal.serial;
    // Links are made in both directions. With serial 7 and father serial 3, the animal with serial
    // 3 becomes this one's parent 0, and each animal whose father serial is 7 gets this one as its
    // parent 0. Slot 1 does the same for mothers.
    for (Unit* other : park_animals_last_first()) {
        AnimalState state;
        if (other == &animal || !other->animal_state(state)) continue;
        if (own && state.father_serial == own) other->set_parent_unit(0, animal.id);
        if (own && state.mother_serial == own) other->set_parent_unit(1, animal.id);
        if (state.serial && father_serial == state.serial) animal.set_parent_unit(0, other->id);
        if (state.serial && mother_serial == state.serial) animal.set_parent_unit(1, other->id);
    }
}

void AnimalRecord::set_name(const char* text) {
    // Null text becomes an empty own name that still counts as a name; only free_name() brings
    // back the table or numbered name.
    name = text ? text : "";
    named = true;
}

void AnimalRecord::free_name() {
    name.clear();
    named = false;
}

std::string AnimalRecord::display_name() const { return animal_display_name(*this, named ? name.c_str() : nullptr); }

// Gives the first free number above the highest one its subspecies has in the parks. Numbers of
// the player's records do not raise that start, but their displayed names block a candidate. If
// the highest is 4 and some animal is already called title and 5, the result is 6. When nothing up
// to max_number is free, the number stays 0.
void AnimalRecord::assign_number() {
    number = 0;
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    int highest = 0;
    std::vector<std::string> taken;
    for (const Unit* u : park_animals_last_first()) {
        AnimalState state;
        if (!u->animal_state(state)) continue;
        if (state.subspecies == subspecies) highest = std::max<int>(highest, state.number);
        // Names of every subspecies are collected, because an own name typed for another animal
        // can equal a candidate.
        taken.push_back(animal_display_name(state, u->name()));
    }
    for (int i = 1; i <= player_profile.animals.count(); ++i)
        taken.push_back(player_profile.animals.get(i)->display_name());
    for (int n = highest + 1; n <= max_number; ++n) {
        const std::string candidate = numbered_name(info, n);
        const bool used = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) {
            return ::strcasecmp(t.c_str(), candidate.c_str()) == 0;
        });
        if (!used) {
            number = static_cast<uint16_t>(n);
            return;
        }
    }
}

// Adds the differences of year, month and day as years, counting a month as 1/12 and a day as
// 1/365. Born on 20 November of year 1 and seen on 5 February of year 3, an animal is 2 - 9/12 -
// 15/365, about 1.21 years old.
float AnimalRecord::age_years() const {
    const auto birth = static_cast<int32_t>(birth_day);
    return static_cast<float>(static_cast<int32_t>(game_clock.year) - calendar.date_part(birth, 'Y')) +
           static_cast<float>(static_cast<int32_t>(game_clock.month) - calendar.date_part(birth, 'M')) * 0.083333336f +
           static_cast<float>(static_cast<int32_t>(game_clock.day_of_month) - calendar.date_part(birth, 'D')) *
               0.002739726f;
}

float AnimalRecord::rating() const {
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    // Chooses between two sets of weights: the second for a subspecies with a non-zero research
    // speed, the first for others and for an unknown subspecies.
    const int trained = info && info->research_speed != 0 ? 1 : 0;
    const float sum = advertising_level * uanimal_repadv[trained] + item_sales * uanimal_repsal[trained] +
                      performances * uanimal_repper[trained] + times_seen * uanimal_repseeaw;
    return std::clamp(sum, 0.0f, 100.0f);
}

// Weighs the clamped rating and the rarity; an unknown subspecies counts as rarity 0.
float AnimalRecord::value() const {
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    return rating() * uanimal_ratirepu + (info ? info->rarity : 0) * uanimal_ratirari;
}

bool AnimalRecord::read_zoo_v7(ByteReader& in) { return read_zoo_form(in, ZooForm::v7); }
bool AnimalRecord::read_zoo_v18(ByteReader& in) { return read_zoo_form(in, ZooForm::v18); }
bool AnimalRecord::read_zoo_v24(ByteReader& in) { return read_zoo_form(in, ZooForm::v24); }

// Reads the part of an animal that the three zoo forms share, in stream order. The subspecies is
// not read here, so the caller has to set it first for the training clamp to use the right range.
// Fields that a form lacks keep the value they had.
bool AnimalRecord::read_zoo_form(ByteReader& in, ZooForm form) {
    for (float* f : {&model_value, &strength, &fierceness, &hunger, &thirst, &sleepiness, &anger, &injury, &fear,
                     &mating_desire, &stamina})
        *f = in.f32();
    activeness = in.u8();
    playfulness = in.u8();
    training_potential = in.f32();
    training_level = in.f32();
    advertising_level = in.f32();
    advertising_budget = in.f32();
    item_sales = in.f32();
    performances = in.f32();
    // Only v18 goes without this value, and only v7 without the name index and number below; v24
    // has all three.
    if (form != ZooForm::v18) times_seen = in.f32();
    if (form != ZooForm::v7) {
        name_index = in.u16();
        number = in.u16();
    }
    // Each buffer is one byte longer than its field in the stream, which leaves room for the
    // terminating zero.
    char health_name[health_name_size + 1] = {};
    char disease_code[disease_code_size + 1] = {};
    char own[zoo_name_field + 1] = {};
    in.fixed_string(health_name, sizeof health_name, health_name_size);
    in.fixed_string(disease_code, sizeof disease_code, disease_code_size);
    in.fixed_string(own, sizeof own, zoo_name_field);

    // An index past the end of the name table is pulled back to its last entry; 0 stays 0 and
    // means no table name.
    if (name_index > 0) name_index = static_cast<uint16_t>(std::min<int32_t>(name_index, animal_name_res.count));
    if (const SubspeciesInfo* info = species_res.get_subspecies(subspecies))
        training_potential = std::clamp(training_potential, info->min_training_potential,
                                        std::max(info->min_training_potential, info->max_training_potential));
    // Health and disease are stored as text in these forms and are looked up again here, so the
    // record holds the current tables' indexes.
    health = static_cast<uint8_t>(find_health_code(health_name));
    disease = static_cast<uint8_t>(disease_res.find_disease(disease_code));
    free_name();
    if (own[0]) set_name(own);
    return in.ok();
}

// Writes the fixed part, 108 bytes in all. A field added, moved or resized here needs the same
// change in read_image() and in image_size.
void AnimalRecord::write_image(ByteWriter& out) const {
    out.u16(subspecies);
    out.u16(model);
    out.u16(texture_variant);
    out.u8(gender);
    out.u8(adult);
    out.u32(birth_day);
    for (float f :
         {model_value, strength, fierceness, hunger, thirst, sleepiness, anger, injury, fear, mating_desire, stamina})
        out.f32(f);
    out.u8(activeness);
    out.u8(playfulness);
    out.u8(health);
    out.u8(disease);
    out.f32(training_potential);
    out.f32(training_level);
    out.u32(0); // the name travels after the image
    out.u16(name_index);
    out.u16(number);
    for (float f : {advertising_level, advertising_budget, item_sales, performances, times_seen}) out.f32(f);
    out.u32(serial);
    out.u32(father_serial);
    out.u32(mother_serial);
}

void AnimalRecord::read_image(ByteReader& in) {
    subspecies = in.u16();
    model = in.u16();
    texture_variant = in.u16();
    gender = in.u8();
    adult = in.u8();
    birth_day = in.u32();
    for (float* f : {&model_value, &strength, &fierceness, &hunger, &thirst, &sleepiness, &anger, &injury, &fear,
                     &mating_desire, &stamina})
        *f = in.f32();
    activeness = in.u8();
    playfulness = in.u8();
    health = in.u8();
    disease = in.u8();
    training_potential = in.f32();
    training_level = in.f32();
    // Steps over the zero that write_image() puts in the name's place; without it all later fields
    // would shift by four bytes.
    in.u32();
    name_index = in.u16();
    number = in.u16();
    for (float* f : {&advertising_level, &advertising_budget, &item_sales, &performances, &times_seen}) *f = in.f32();
    serial = in.u32();
    father_serial = in.u32();
    mother_serial = in.u32();
}

void AnimalRecord::write(ByteWriter& out) const {
    write_image(out);
    // Length 0 stands for no own name, so an empty own name comes back as none. Length and bytes
    // share the same cap, which keeps the following record aligned for a longer name.
    out.u16(static_cast<uint16_t>(named ? std::min<size_t>(name.size(), 0xFFFF) : 0));
    if (named) out.bytes(name.data(), std::min<size_t>(name.size(), 0xFFFF));
}

bool AnimalRecord::read(ByteReader& in) {
    // Covers the image and the two bytes of the name length, so nothing is changed when the stream
    // is too short for them. A name cut short is noticed only after the image has been taken over.
    if (!in.need(image_size + 2)) return false;
    read_image(in);
    const uint16_t length = in.u16();
    free_name();
    if (length) {
        if (!in.need(length)) return false;
        // Keeps at most max_name characters, while the skip below passes the whole stored name so
        // that the next record starts in the right place.
        std::string text(reinterpret_cast<const char*>(in.here()), std::min<uint32_t>(length, max_name));
        in.skip(length);
        // Cuts the text at its first zero byte, so the string's size agrees with what C string
        // functions see.
        text.resize(std::strlen(text.c_str()));
        set_name(text.c_str());
    }
    // Holds the stored variant to the model's count in today's data; a model that is no longer
    // known gives 0.
    texture_variant =
        static_cast<uint16_t>(std::min(int(texture_variant), variant_count(model_species_res.get(model))));
    return in.ok();
}

// Writes image, name length and name in turn and stops at the first that fails. The name is left
// out when its length is 0.
int AnimalRecord::write(File& file) const {
    ByteWriter image;
    write_image(image);
    const uint16_t length = static_cast<uint16_t>(named ? std::min<size_t>(name.size(), 0xFFFF) : 0);
    return put_piece(file, image) && put_u16_piece(file, length) && (length == 0 || file.write(name.data(), length));
}

// A failure after the image leaves the record partly overwritten; the list's read() therefore
// fills a separate vector.
int AnimalRecord::read(File& file) {
    std::vector<uint8_t> bytes;
    uint16_t length = 0;
    if (!get_piece(file, bytes, image_size) || !get_u16_piece(file, length)) return 0;
    ByteReader in(bytes.data(), bytes.size());
    read_image(in);
    free_name();
    if (length) {
        // Only the first characters are kept; the rest of the piece is skipped.
        char text[max_name + 1] = {};
        if (length > bytes_left(file) || !file.read(text, max_name)) return 0;
        set_name(text);
    }
    texture_variant =
        static_cast<uint16_t>(std::min(int(texture_variant), variant_count(model_species_res.get(model))));
    return in.ok() ? 1 : 0;
}

// The pointer aims into the vector, so do not hold it across an add or remove.
AnimalRecord* AnimalRecordList::get(int i) {
    return i >= 1 && i <= count() ? &records[static_cast<size_t>(i - 1)] : nullptr;
}

const AnimalRecord* AnimalRecordList::get(int i) const {
    return i >= 1 && i <= count() ? &records[static_cast<size_t>(i - 1)] : nullptr;
}

bool AnimalRecordList::full() const { return count() >= firm_constants.max_animal_records; }

// Returns the new record's index, which equals the new count, or 0 when the list is full or the
// unit is missing or gives no animal state.
int AnimalRecordList::add_from_unit(int16_t unit_id) {
    if (full()) return 0;
    const Unit* unit = unit_array.get(unit_id);
    AnimalRecord record;
    if (!unit || !record.capture(*unit)) return 0;
    records.push_back(std::move(record));
    return count();
}

int AnimalRecordList::add_generated(int subspecies, char gender) {
    if (full()) return 0;
    const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
    const uint16_t model = model_species_res.find_model(subspecies, gender, 'A');
    if (!info || !model) return 0;
    // Sets the birth so that the animal has just reached adult age: on day 2000 with an adult age
    // of 3, it is 2000 - 1095 = 905.
    const auto day = static_cast<uint32_t>(static_cast<double>(game_clock.day) - info->adult_age * 365.0);
    AnimalRecord record;
    record.generate(model, -1, day, nullptr, nullptr);
    // Turns the displayed name into an own name, so it no longer depends on the number or the
    // title.
    record.set_name(record.display_name().c_str());
    records.push_back(std::move(record));
    return count();
}

int AnimalRecordList::add_copy(const AnimalRecord& record) {
    // Checks the storage bound, not the firm's limit that full() applies to the other two ways of
    // adding.
    if (count() >= max_stored) return 0;
    records.push_back(record);
    return count();
}

void AnimalRecordList::remove(int i) {
    if (i >= 1 && i <= count()) records.erase(records.begin() + (i - 1));
}

void AnimalRecordList::apply_to_unit(int i, Unit& animal) const {
    if (const AnimalRecord* r = get(i)) r->apply_to_unit(animal);
}

// Removes at most one record per call, searching from the last index down, so a second one that is
// too old waits for the next call. An animal exactly at the maximum age stays, and so does one of
// an unknown subspecies.
void AnimalRecordList::expire_old() {
    for (int i = count(); i >= 1; --i) {
        const AnimalRecord& r = records[static_cast<size_t>(i - 1)];
        const SubspeciesInfo* info = species_res.get_subspecies(r.subspecies);
        if (!info || !(r.age_years() > info->max_age)) continue;
        const std::string name = r.display_name();
        message_system.post_all(message_animal_expired, 0, name.c_str());
        // Ends the life of the reference r and moves later records down one index, so the function
        // returns straight away.
        remove(i);
        return;
    }
}

// Moves births by the distance between the two scenarios' start days, which keeps each animal's
// age in days. From start day 1000 to 1400, a birth on day 300 moves to 700, and the animal is 700
// days old at either start. An unknown scenario or start date changes nothing.
void AnimalRecordList::shift_birth_days(int from_scenario, int to_scenario) {
    if (from_scenario < 1 || to_scenario < 1 || from_scenario == to_scenario) return;
    const ScenarioInfo* from = scenario_res.get_scenario(from_scenario, 1);
    const ScenarioInfo* to = scenario_res.get_scenario(to_scenario, 1);
    if (!from || !to) return;
    const int32_t a = calendar.day_number(from->start_year, from->start_month, from->start_day);
    const int32_t b = calendar.day_number(to->start_year, to->start_month, to->start_day);
    if (a < 0 || b < 0) return;
    for (AnimalRecord& r : records) r.birth_day = static_cast<uint32_t>(static_cast<int64_t>(r.birth_day) + (b - a));
}

// Picks the gender that the subspecies still lacks for a pair among the records and the park
// animals. With both present, or neither, the choice is random. The parks are searched only when
// the records do not settle it.
char AnimalRecordList::pick_pair_gender(int subspecies) const {
    bool male = false, female = false;
    auto note = [&](int s, uint8_t gender) {
        if (s != subspecies) return;
        male |= gender == 'M';
        female |= gender == 'F';
    };
    for (int i = count(); i >= 1 && !(male && female); --i) note(get(i)->subspecies, get(i)->gender);
    if (!(male && female)) {
        for (const Unit* u : park_animals_last_first()) {
            AnimalState state;
            if (u->animal_state(state)) note(state.subspecies, state.gender);
            if (male && female) break;
        }
    }
    if (male != female) return male ? 'F' : 'M';
    return misc.random(2) == 1 ? 'M' : 'F';
}

void AnimalRecordList::write(ByteWriter& out) const {
    out.u16(static_cast<uint16_t>(count()));
    for (const AnimalRecord& r : records) r.write(out);
}

bool AnimalRecordList::read(ByteReader& in) {
    const uint16_t n = in.u16();
    // Tests the count against the bytes that are left before making the vector, since each record
    // takes at least its image and a name length. A false count is refused without a large
    // allocation.
    if (!in.ok() || n > max_stored || n * size_t(AnimalRecord::image_size + 2) > in.remaining()) return false;
    std::vector<AnimalRecord> read(n);
    for (AnimalRecord& r : read)
        if (!r.read(in)) return false;
    // The list is replaced only after every record has been read, so a failed read leaves the old
    // one whole.
    records = std::move(read);
    return true;
}

int AnimalRecordList::write(File& file) const {
    // Refuses a list longer than read() would accept, before anything is written.
    if (count() > max_stored || !put_u16_piece(file, static_cast<uint16_t>(count()))) return 0;
    for (const AnimalRecord& r : records)
        if (!r.write(file)) return 0;
    return 1;
}

int AnimalRecordList::read(File& file) {
    uint16_t n = 0;
    if (!get_u16_piece(file, n) || !count_fits(file, n, AnimalRecord::image_size + 4, max_stored)) return 0;
    std::vector<AnimalRecord> read(n);
    for (AnimalRecord& r : read)
        if (!r.read(file)) return 0;
    records = std::move(read);
    return 1;
}
