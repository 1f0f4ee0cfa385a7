/*
 * Keeps the common part of an animal: its saved block and lacking lists, its placing and clearing,
 * and answers about its name, age, shelter, training and looks. A save holds the unit part, the
 * fixed block, the lists that exist and the species piece, in that order; loading follows the same
 * order and checks the block before the animal takes it over. In memory the two optional vectors
 * hold the lists, while the block's list flags and counts serve the file. Placing needs the model
 * first, because the model sets the footprint.
 */
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/animal_task_states.h"
#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Animation condition of a sick or injured animal.
constexpr int16_t condition_sick = 7;
// The item class of shelters.
constexpr uint16_t shelter_class = 6;

// Rows are 1-based, so a model of 0 or below answers null without asking the table. Callers then
// fall back, as place_animal does to a size of 1 by 1 by 1.
const SpeciesModelInfo* model_row(int row) { return row > 0 ? model_species_res.get(row) : nullptr; }

// The count must already be checked, since a negative one would turn into a huge vector size. An
// absent list succeeds and leaves out unset, while a present list of count 0 gives an empty
// vector, so the two stay distinct. Input that runs short answers false with out unset.
bool read_list(ByteReader& in, bool present, int16_t count, std::optional<std::vector<uint16_t>>& out) {
    out.reset();
    if (!present) return true;
    std::vector<uint16_t> list(static_cast<size_t>(count));
    for (uint16_t& v : list) v = in.u16();
    if (!in.ok()) return false;
    out = std::move(list);
    return true;
}

void write_list(ByteWriter& out, const std::optional<std::vector<uint16_t>>& list) {
    if (!list) return;
    for (uint16_t v : *list) out.u16(v);
}

} // namespace

// Fields go out one at a time, so the record has no padding and comes to AnimalBlock::size
// whatever the layout in memory. Order and widths are the save format: a change here needs the
// same change in read() and in size.
void AnimalBlock::write(ByteWriter& out) const {
    out.i16(subspecies);
    out.i16(base_model);
    out.u8(gender);
    out.i32(birth_date);
    out.i16(name_id);
    out.i16(number);
    out.i16(father_id);
    out.u32(father_serial);
    out.i16(mother_id);
    out.u32(mother_serial);
    out.u32(model_word);
    for (float v : {strength, fierceness, hungry_level, thirsty_level, sleepy_level, angry_level, injured_level,
                    scared_level, mating_desire, stamina})
        out.f32(v);
    for (uint8_t v : {activeness, playfulness, is_adult, is_sleeping, colour_index, target_colour_index}) out.u8(v);
    out.i16(first_trick_task);
    out.i16(last_trick_task);
    out.i16(last_trick);
    out.f32(water_depth);
    out.i16(health_points);
    out.i8(health);
    out.i8(disease);
    out.i16(model);
    out.i16(model_variant);
    out.u32(shelter_id);
    out.u32(shelter_entry_time);
    out.u8(animal_flags);
    out.f32(saved_comfort);
    out.u32(lacking_items);
    out.i16(lacking_item_count);
    out.u32(lacking_terrains);
    out.i16(lacking_terrain_count);
    out.u16(rival_pair[0]);
    out.u16(rival_pair[1]);
    for (float v : {training_potential, training_level, advertising_level, advertising_budget, sales_fame,
                    performance_fame, sighting_fame, last_update_minute})
        out.f32(v);
    out.u8(goods_listed);
    out.f32(comfort_tank_hygiene);
    out.u8(comfort_dirty);
    for (float v : {comfort, comfort_items, comfort_terrain, comfort_stiffness, comfort_space, comfort_hygiene,
                    comfort_water_ratio, comfort_compatibility, comfort_privacy, comfort_water_depth})
        out.f32(v);
}

// Checks nothing itself: short input shows only in the reader's ok(), and values may be out of
// range. That is why read_animal fills a temporary block and tests it first.
void AnimalBlock::read(ByteReader& in) {
    subspecies = in.i16();
    base_model = in.i16();
    gender = in.u8();
    birth_date = in.i32();
    name_id = in.i16();
    number = in.i16();
    father_id = in.i16();
    father_serial = in.u32();
    mother_id = in.i16();
    mother_serial = in.u32();
    model_word = in.u32();
    for (float* v : {&strength, &fierceness, &hungry_level, &thirsty_level, &sleepy_level, &angry_level, &injured_level,
                     &scared_level, &mating_desire, &stamina})
        *v = in.f32();
    for (uint8_t* v : {&activeness, &playfulness, &is_adult, &is_sleeping, &colour_index, &target_colour_index})
        *v = in.u8();
    first_trick_task = in.i16();
    last_trick_task = in.i16();
    last_trick = in.i16();
    water_depth = in.f32();
    health_points = in.i16();
    health = in.i8();
    disease = in.i8();
    model = in.i16();
    model_variant = in.i16();
    shelter_id = in.u32();
    shelter_entry_time = in.u32();
    animal_flags = in.u8();
    saved_comfort = in.f32();
    lacking_items = in.u32();
    lacking_item_count = in.i16();
    lacking_terrains = in.u32();
    lacking_terrain_count = in.i16();
    rival_pair[0] = in.u16();
    rival_pair[1] = in.u16();
    for (float* v : {&training_potential, &training_level, &advertising_level, &advertising_budget, &sales_fame,
                     &performance_fame, &sighting_fame, &last_update_minute})
        *v = in.f32();
    goods_listed = in.u8();
    comfort_tank_hygiene = in.f32();
    comfort_dirty = in.u8();
    for (float* v : {&comfort, &comfort_items, &comfort_terrain, &comfort_stiffness, &comfort_space, &comfort_hygiene,
                     &comfort_water_ratio, &comfort_compatibility, &comfort_privacy, &comfort_water_depth})
        *v = in.f32();
}

// The derived part is already gone at this point, so the call names this class's own version.
// After an earlier deinit the goods flag is 0 and the lists are empty, so the animal's part is not
// undone twice.
UAnimal::~UAnimal() { UAnimal::deinit(); }

// The list flags and counts are set on a copy, taken from the vectors, so stale values in the
// block never reach the file. Two lacking items and no terrain list give flags 1 and 0, counts 2
// and 0, and 204 bytes in all.
bool UAnimal::write_animal(ByteWriter& out) const {
    AnimalBlock image = block;
    image.lacking_items = lacking_items ? 1 : 0;
    image.lacking_item_count = static_cast<int16_t>(lacking_items ? lacking_items->size() : 0);
    image.lacking_terrains = lacking_terrains ? 1 : 0;
    image.lacking_terrain_count = static_cast<int16_t>(lacking_terrains ? lacking_terrains->size() : 0);
    image.write(out);
    write_list(out, lacking_items);
    write_list(out, lacking_terrains);
    return out.ok();
}

bool UAnimal::read_animal(ByteReader& in) {
    AnimalBlock image;
    image.read(in);
    if (!in.ok()) return false;
    // Counts are bounded before read_list allocates from them, and table indexes before they are
    // used for a lookup. Disease and name may be 0 for none, while subspecies, model and health
    // start at 1. Both counts are tested even when their list is absent.
    const bool fits = image.lacking_item_count >= 0 && image.lacking_item_count <= max_lacking_items &&
                      image.lacking_terrain_count >= 0 && image.lacking_terrain_count <= max_lacking_terrains &&
                      image.subspecies >= 1 && image.subspecies <= species_res.subspecies_count() && image.model >= 1 &&
                      image.model <= model_species_res.count() && image.disease >= 0 &&
                      image.disease <= disease_res.count() && image.name_id >= 0 &&
                      image.name_id <= animal_name_res.count && image.health >= 1 && image.health <= 7 &&
                      (image.gender == 'M' || image.gender == 'F');
    if (!fits) return false;
    std::optional<std::vector<uint16_t>> items, terrains;
    if (!read_list(in, image.lacking_items != 0, image.lacking_item_count, items) ||
        !read_list(in, image.lacking_terrains != 0, image.lacking_terrain_count, terrains))
        return false;
    // Everything that can refuse the record stands above this line; a new check belongs there too,
    // or a failed load would leave the animal half changed.
    block = image;
    lacking_items = std::move(items);
    lacking_terrains = std::move(terrains);
    const SpeciesModelInfo* row = model_row(block.model);
    const int variants = row ? static_cast<int>(row->skins.size()) : 0;
    // Variant 0 keeps the model's own texture and 1 up to the number of skins picks a skin. With 3
    // skins a saved 5 becomes 3 and a saved -1 becomes 0; a model without a row allows only 0.
    block.model_variant = static_cast<int16_t>(std::clamp<int>(block.model_variant, 0, variants));
    block.base_model = age_model();
    return true;
}

int UAnimal::write(File& file) {
    if (!Unit::write(file)) return 0;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    if (!write_animal(out)) return 0;
    // The buffer already holds the block and the lists back to back, and goes out as one write for
    // the block and one for each list present. With 3 items and 2 terrains the lists start at
    // offsets 200 and 206 and end at 210.
    if (!file.write(bytes.data(), AnimalBlock::size)) return 0;
    size_t at = AnimalBlock::size;
    for (const auto* list : {&lacking_items, &lacking_terrains}) {
        if (!*list) continue;
        const auto n = static_cast<uint32_t>((*list)->size() * 2);
        if (!file.write(bytes.data() + at, n)) return 0;
        at += n;
    }
    // An animal of no species class has no piece.
    return species() == 0 || write_species_piece(file) ? 1 : 0;
}

bool UAnimal::write_species_piece(File& file) const {
    return write_species_record(file, std::vector<uint8_t>(species_piece_size(species()), 0));
}

// The bytes are read only to move the file past them, so that whatever follows starts in the right
// place; a class that keeps fields overrides this.
bool UAnimal::read_species_piece(File& file) {
    std::vector<uint8_t> piece;
    return read_species_record(file, species_piece_size(species()), piece);
}

// The block is parsed here just to learn how many list bytes follow it. Once those are appended,
// read_animal parses the whole buffer again with its full checks.
int UAnimal::read(File& file) {
    if (!Unit::read(file)) return 0;
    std::vector<uint8_t> bytes(AnimalBlock::size);
    if (!file.read(bytes.data(), AnimalBlock::size)) return 0;
    AnimalBlock image;
    ByteReader head(bytes.data(), bytes.size());
    image.read(head);
    const struct {
        uint32_t handle;
        int16_t count, limit;
    } lists[] = {{image.lacking_items, image.lacking_item_count, max_lacking_items},
                 {image.lacking_terrains, image.lacking_terrain_count, max_lacking_terrains}};
    for (const auto& list : lists) {
        if (!list.handle) continue;
        // Tested before the resize, so a damaged count cannot size the buffer. The count of an
        // absent list is left to read_animal.
        if (list.count < 0 || list.count > list.limit) return 0;
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(list.count) * 2);
        if (!file.read(bytes.data() + at, static_cast<uint32_t>(list.count) * 2)) return 0;
    }
    ByteReader in(bytes.data(), bytes.size());
    if (!read_animal(in)) return 0;
    // The || binds tighter than the ?:, so the answer is 1 when the species number is 0 or the
    // piece was read, and 0 otherwise.
    return species() == 0 || read_species_piece(file) ? 1 : 0;
}

// Any non-zero is_adult asks for 'A' and zero for 'B'. The result depends on the block's
// subspecies, gender and adult flag, so these must be set before the call.
int16_t UAnimal::age_model() const {
    return static_cast<int16_t>(
        model_species_res.find_model(block.subspecies, static_cast<char>(block.gender), block.is_adult ? 'A' : 'B'));
}

// Slot 0 is a filler, so the species number indexes the table directly. The sizes are part of the
// save format and must match the records the classes write: entry 47 is 26, the walrus's record
// size, and entries 41, 42 and 46 are 12 like the other amphibious classes.
uint32_t UAnimal::species_piece_size(int species) {
    // By species number 1..49.
    static constexpr uint8_t sizes[unit_species_count + 1] = {
        0,  8, 1,  12, 0,  0,  12, 1, 4, 12, 12, 12, 4, 4,  17, 8,  12, 12, 0,  12, 0, 20, 5,  1,  0,
        12, 0, 12, 12, 12, 12, 12, 4, 2, 0,  0,  0,  0, 12, 12, 12, 12, 12, 16, 0,  0, 12, 26, 12, 4};
    return species >= 1 && species <= unit_species_count ? sizes[species] : 0;
}

bool UAnimal::write_species_record(File& file, const std::vector<uint8_t>& bytes) {
    return file.write(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

bool UAnimal::read_species_record(File& file, uint32_t size, std::vector<uint8_t>& out) {
    out.assign(size, 0);
    return file.read(out.data(), size) != 0;
}

// The record's model is taken first because the footprint depends on it. apply_record runs after
// place(), and age_model() after that, since it reads the block. The fields set further down, such
// as 100 health points and not asleep, hold whatever the record brought.
void UAnimal::place_animal(uint16_t zoo_id, int x, int z, const AnimalRecord* record, int facing) {
    if (record) block.model = static_cast<int16_t>(animal_game_side().record_model(*record));
    const SpeciesModelInfo* row = model_row(block.model);
    const int length = row ? row->sizes[0] : 1, width = row ? row->sizes[1] : 1, depth = row ? row->sizes[2] : 1;
    // The footprint is a square on the longer side, at least 1: a 2 by 3 model takes 3 by 3. Any
    // negative facing is passed on as -1.
    place(zoo_id, x, z, std::max(1, std::max(length, width)), facing < 0 ? -1 : facing);
    if (record) animal_game_side().apply_record(*record, *this);
    block.base_model = age_model();
    // With all bits set, the first get_comfort() computes the components instead of answering from
    // a cache that was never filled.
    block.comfort_dirty = 0xFF;
    block.goods_listed = 0;
    if (animal_game_side().animal_goods_option()) {
        block.goods_listed = 1;
        animal_game_side().list_goods(*this);
    }
    // Each cell of size counts 16 units, so a side of 2 gives 31.9. Only the first two sizes lose
    // the 0.1; the third keeps its full value.
    collision_box.set_extents(static_cast<float>(length) * 16.0f - 0.1f, static_cast<float>(width) * 16.0f - 0.1f,
                              static_cast<float>(depth) * 16.0f);
    block.is_sleeping = block.colour_index = block.target_colour_index = 0;
    // The needs move by the minutes since this mark, so a newly placed animal starts at the
    // current minute and is not charged for earlier ones.
    block.last_update_minute = game_side().minute_of_day();
    block.health_points = 100;
    block.water_depth = 0;
}

void UAnimal::deinit() {
    // The flag pairs a listing with one unlisting, so a repeated call does not unlist again. This
    // happens before Unit::deinit, while the unit part is still in place.
    if (block.goods_listed) {
        animal_game_side().unlist_goods(*this);
        block.goods_listed = 0;
    }
    lacking_items.reset();
    lacking_terrains.reset();
    block.lacking_items = block.lacking_terrains = 0;
    block.lacking_item_count = block.lacking_terrain_count = 0;
    Unit::deinit();
}

// A source that yields nothing falls through to the next, so a name_id without a table entry goes
// on to the number. Title "Walrus" and number 12 give "Walrus 12"; without a subspecies row the
// text is just a space and the number.
std::string UAnimal::get_display_name() const {
    if (const char* own = name()) return own;
    if (block.name_id)
        if (const AnimalName* entry = animal_name_res.get(block.name_id)) return entry->display_name;
    if (block.number) {
        const SubspeciesInfo* info = species_res.get_subspecies(block.subspecies);
        return std::string(info ? info->title : "") + " " + std::to_string(block.number);
    }
    return {};
}

float UAnimal::get_age() const {
    const auto today = static_cast<int32_t>(game_side().clock_date());
    const int32_t birth = block.birth_date;
    return static_cast<float>(calendar.date_part(today, 'Y') - calendar.date_part(birth, 'Y')) +
           static_cast<float>(calendar.date_part(today, 'M') - calendar.date_part(birth, 'M')) * 0.083333336f +
           static_cast<float>(calendar.date_part(today, 'D') - calendar.date_part(birth, 'D')) * 0.002739726f;
}

// Relies on the death tasks having consecutive ids, both ends included.
bool UAnimal::is_dying() const { return task.task >= animal_task::first_death && task.task <= animal_task::last_death; }

bool UAnimal::is_on_tree() const {
    constexpr int16_t climbing_tree = 30; // CLIMB_TREE2, between getting up and getting down
    if (order_count > 0 && orders[0].kind == OrderQueueEntry::data_order) {
        const SubOrderDef* step = orders[0].order.current();
        if (step && step->action == climbing_tree) return true;
    }
    if (action.kind >= 12 && action.kind <= 14) return true; // sleeping on a tree, settling or getting up
    // The cast is needed because perch() and the kind query it uses are not const; the block is
    // only read here. A koala counts only with both a tree and the aloft mark.
    const KoalaPerch* koala = const_cast<UAnimal*>(this)->perch();
    return koala && koala->tree_id != 0 && koala->aloft != 0;
}

// A mode other than 0 and 1 returns the area as MoveArea builds it from the animal. In mode 0 the
// penguin joins the hippo and the crocodile only once its thirst reaches the drink level, so its
// area changes as it gets thirsty.
MoveArea UAnimal::get_move_area(int mode) {
    MoveArea area(*this);
    if (mode == 0) {
        const bool water_lover =
            as_UHippo() || as_UCrocodile() || (as_UPenguin() && block.thirsty_level >= task_constants.drink);
        area.deep_water = water_lover ? -1 : 1;
    } else if (mode == 1) {
        area.centre_x = area.centre_y = -1;
        area.deep_water = -1;
    }
    return area;
}

// A lookup of the item type, the park cell or the own subspecies that finds nothing refuses the
// shelter. Room is tested before the occupants: with a maximum of 3, a shelter holding 3 refuses
// at once, while one holding 2 goes on to the other tests.
bool UAnimal::can_enter_shelter(const Item& item) {
    if (get_condition() == condition_sick || item.zoo_id != zoo_index) return false;
    if (item.inside_count >= item.max_inside_count()) return false;
    const ItemInfo* info = item.info();
    if (!info || info->item_class != shelter_class) return false;
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* cell = park ? park->cell(item.x, item.y) : nullptr;
    if (!cell || cell->cage_id() != cell_cage_id()) return false;
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    if (!own || !own->find_shelter(info->item_type)) return false;
    // Occupants are numbered from 1. A unit that no longer exists is skipped, but one that is not
    // an animal refuses the shelter. Two subspecies without a relation entry do not object to each
    // other.
    for (int32_t k = 1; k <= item.inside_count; ++k) {
        const Unit* other = unit_array.get(item.inside_unit(k));
        if (!other) continue;
        if (!other->is_animal()) return false;
        const uint32_t* relation = species_res.get_relation(block.subspecies, other->subspecies());
        if (relation && (*relation == relation_kill || *relation == relation_kill_by)) return false;
    }
    return true;
}

void UAnimal::apply_species_variant(Actor* actor, int model, int variant) {
    const SpeciesModelInfo* row = model_row(model);
    // Variants are 1-based, so variant 1 uses skins[0]; the two range tests guard the index taken
    // below.
    if (!actor || !actor->mesh || !row || variant < 1 || static_cast<size_t>(variant) > row->skins.size()) return;
    const char* name = row->skins[static_cast<size_t>(variant) - 1].c_str();
    std::string checked;
    // Only the yes or no matters, as the joined path is not used afterwards: a name the join
    // refuses is dropped before the texture manager sees it.
    if (!platform::fs_safe_join(checked, "TEXTURE", name)) return;
    Texture* paint = texture_manager.find(name);
    // Both branches leave this function holding one reference, from add_ref for a texture already
    // there or from load for a new one. It is given back after the loop, once the materials have
    // taken theirs; doing so earlier could free a texture that was just loaded.
    if (paint) texture_manager.add_ref(paint);
    else paint = texture_manager.load(name, 1);
    if (!paint) return;
    for (int level = 0; level <= plane::lod_levels; ++level) {
        // Level 0 is the mesh itself and level n is lods[n - 1]; a missing level is skipped.
        plane* p = level == 0 ? actor->mesh : actor->mesh->lods[level - 1];
        if (!p) continue;
        bool changed = false;
        for (Material& m : p->materials) {
            // A material without a first texture stays untextured, and a level where nothing was
            // replaced is not marked as changed.
            if (!m.textures[0]) continue;
            m.set_texture(0, paint);
            changed = true;
        }
        if (changed) p->set_changed(plane::changed_materials);
    }
    texture_manager.release(paint); // each material holds its own reference
}

// The potential is tested first, so an animal that cannot be trained answers -1 even while it is
// ill.
int8_t UAnimal::get_training_status() const {
    if (block.training_potential <= 0) return -1;
    return block.health == 1 || block.health == 2 ? 1 : -2;
}

// The bounds come from the block, so a load replaces those the species constructor set: a new sea
// lion has 433 and 434 until read_animal takes over the saved block.
void UAnimal::command_tasks(uint16_t& first, uint16_t& last, uint16_t& current) const {
    first = static_cast<uint16_t>(block.first_trick_task);
    last = static_cast<uint16_t>(block.last_trick_task);
    current = static_cast<uint16_t>(block.last_trick);
}

// Without a model row the unit's own answer stands, so the three cells are filled in either case.
void UAnimal::body_cells(int cells[3]) const {
    const SpeciesModelInfo* row = model_row(block.model);
    if (!row) return Unit::body_cells(cells);
    for (int i = 0; i < 3; ++i) cells[i] = row->sizes[i];
}

// model_word travels as a float with the same 32 bits, not as a converted number, and
// set_animal_state turns it back the same way. The animal's own serial goes out too, but is not
// taken back there.
bool UAnimal::animal_state(AnimalState& out) const {
    out.subspecies = static_cast<uint16_t>(block.subspecies);
    out.model = static_cast<uint16_t>(block.model);
    out.texture_variant = static_cast<uint16_t>(block.model_variant);
    out.gender = block.gender;
    out.adult = block.is_adult;
    out.birth_day = static_cast<uint32_t>(block.birth_date);
    out.model_value = std::bit_cast<float>(block.model_word);
    out.strength = block.strength;
    out.fierceness = block.fierceness;
    out.hunger = block.hungry_level;
    out.thirst = block.thirsty_level;
    out.sleepiness = block.sleepy_level;
    out.anger = block.angry_level;
    out.injury = block.injured_level;
    out.fear = block.scared_level;
    out.mating_desire = block.mating_desire;
    out.stamina = block.stamina;
    out.activeness = block.activeness;
    out.playfulness = block.playfulness;
    out.health = static_cast<uint8_t>(block.health);
    out.disease = static_cast<uint8_t>(block.disease);
    out.training_potential = block.training_potential;
    out.training_level = block.training_level;
    out.name_index = static_cast<uint16_t>(block.name_id);
    out.number = static_cast<uint16_t>(block.number);
    out.advertising_level = block.advertising_level;
    out.advertising_budget = block.advertising_budget;
    out.item_sales = block.sales_fame;
    out.performances = block.performance_fame;
    out.times_seen = block.sighting_fame;
    out.serial = serial;
    out.father_serial = block.father_serial;
    out.mother_serial = block.mother_serial;
    return true;
}

// Mirrors animal_state field by field, so a new field belongs in both. The parents' unit ids, the
// lacking lists and base_model stay as they were; after a change of subspecies, gender or age,
// base_model fits again only once age_model() has been stored in it.
void UAnimal::set_animal_state(const AnimalState& s) {
    block.subspecies = static_cast<int16_t>(s.subspecies);
    block.model = static_cast<int16_t>(s.model);
    block.model_variant = static_cast<int16_t>(s.texture_variant);
    block.gender = s.gender;
    block.is_adult = s.adult;
    block.birth_date = static_cast<int32_t>(s.birth_day);
    block.model_word = std::bit_cast<uint32_t>(s.model_value);
    block.strength = s.strength;
    block.fierceness = s.fierceness;
    block.hungry_level = s.hunger;
    block.thirsty_level = s.thirst;
    block.sleepy_level = s.sleepiness;
    block.angry_level = s.anger;
    block.injured_level = s.injury;
    block.scared_level = s.fear;
    block.mating_desire = s.mating_desire;
    block.stamina = s.stamina;
    block.activeness = s.activeness;
    block.playfulness = s.playfulness;
    block.health = static_cast<int8_t>(s.health);
    block.disease = static_cast<int8_t>(s.disease);
    block.training_potential = s.training_potential;
    block.training_level = s.training_level;
    block.name_id = static_cast<int16_t>(s.name_index);
    block.number = static_cast<int16_t>(s.number);
    block.advertising_level = s.advertising_level;
    block.advertising_budget = s.advertising_budget;
    block.sales_fame = s.item_sales;
    block.performance_fame = s.performances;
    block.sighting_fame = s.times_seen;
    block.father_serial = s.father_serial;
    block.mother_serial = s.mother_serial;
}

// Parent 0 is the father and any other value the mother. Only the unit id changes; the parent's
// serial is set through set_animal_state.
void UAnimal::set_parent_unit(int parent, int16_t unit) { (parent == 0 ? block.father_id : block.mother_id) = unit; }

// std::clamp would hand a NaN straight through because its comparisons are all false, so NaN is
// caught first. A level of -3 gives 0 and 130 gives 100.
float animal_percent(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 100.0f); }
