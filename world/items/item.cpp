#include "world/items/item.h"

#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/direction.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture_manager.h"
#include "world/items/item_constants.h"
#include "world/items/prop.h"
#include "world/items/repair_marker.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

Item::~Item() { Item::release(); }

int Item::set_up(uint16_t zoo, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    set_active();
    zoo_id = zoo;
    info_index = info_i;
    orientation = orient;
    x = cell_x;
    y = cell_y;
    const ItemInfo* i = info();
    int16_t w = i ? i->get_width(orient) : 1;
    int16_t h = i ? i->get_height(orient) : 1;
    x2 = static_cast<int16_t>(x + (w > 0 ? w : 1) - 1);
    y2 = static_cast<int16_t>(y + (h > 0 ? h : 1) - 1);
    created_at = app_game_time_ms;
    if (i && i->particle_effect[0]) {
        start_particle_script(i->particle_effect, 2, 1, false);
        effect_minute = world_game_minute;
    }
    if (i && i->standard_server) make_server(*i);
    make_inside_list();
    item_flags &= static_cast<uint8_t>(~flag_condemned);
    reseat();
    make_order_queue();
    action_start = app_game_time_ms;
    action_flags |= 1;
    busy = 0;
    last_run = created_at;
    std::memset(performers, 0, sizeof performers);
    stage_position = 0;
    std::memset(seats, 0, sizeof seats);
    ball_id = 0;
    on_stage = turn_back = 0;
    figure_variant = 0;
    return 0;
}

void Item::make_server(const ItemInfo& record) {
    // The look follows the parity of the item name's first character.
    int first = static_cast<signed char>(record.name[0]);
    const ItemInfo* look = item_res.random_item_info(first % 2 > 0 ? item_type_face_prop : item_type_face_prop2);
    if (!look) return; // no figure of that look in the catalogue
    Prop* figure = new (std::nothrow) Prop;
    if (!figure) error_reporter.out_of_memory();
    figure->set_up(zoo_id, static_cast<int16_t>(look->index), 0, 0, 0);
    const StandardServer& p = *record.standard_server;
    Direction d;
    d.set_octant(p.direction);
    const float offset[3] = {p.x, p.y, p.z};
    const float turn[3] = {d.get_radian(), 0.0f, 0.0f};
    figure->attach_to(this, 0, offset, turn);
    delete server;
    server = figure;
}

void Item::release() {
    if (server) {
        Prop* figure = server;
        server = nullptr;
        figure->release();
        delete figure;
    }
    delete repair_marker;
    repair_marker = nullptr;
    inside.reset();
    inside_room = 0;
    inside_count = 0;
    orders.reset();
    order_count = 0;
    free_name();
    release_model(false);
    release_effects();
}

void Item::release_models(bool fade) {
    if (server) server->release_models(fade);
    if (repair_marker) repair_marker->release_model(fade);
    release_model(fade);
}

bool Item::make_inside_list() {
    inside.reset();
    inside_count = 0;
    inside_room = max_inside_count();
    if (inside_room <= 0) return false;
    inside = std::make_unique<uint16_t[]>(static_cast<size_t>(inside_room));
    return true;
}

void Item::make_order_queue() {
    orders = std::make_unique<ItemOrder[]>(max_orders);
    order_count = 0;
}

void Item::install_order_callbacks(ItemOrder& order) {
    order.on_start = &Item::on_sub_order_start;
    order.on_end = &Item::on_sub_order_end;
    order.done = &Item::sub_order_done;
}

Zoo* Item::zoo() { return zoo_list.zoo(zoo_id); }

const ItemInfo* Item::info() const { return item_res.get_item_info(info_index); }

bool Item::item_record(uint16_t& item_class, uint16_t& item_type) const {
    const ItemInfo* i = info();
    if (!i) return false;
    item_class = i->item_class;
    item_type = i->item_type;
    return true;
}

bool Item::is_balsam() const {
    const ItemType* t = type();
    return t && t->name == "BALSAM";
}

const ItemType* Item::type() const {
    const ItemInfo* i = info();
    return i ? item_res.get_item_type(i->item_type) : nullptr;
}

bool Item::is_ground_item() const {
    const ItemType* t = type();
    return t && (t->flags & item_type_ground);
}

int32_t Item::handle_event(uint32_t event, const void* args) {
    if (event == go_event_recalc_z && args) {
        const auto& r = *static_cast<const RecalcZArgs*>(args);
        if (!(r.x1 <= x2 && r.x2 >= x && r.y1 <= y2 && r.y2 >= y)) return 0;
        reseat();
        return 1;
    }
    if (event == go_event_stop_rain && args) {
        rain_wear(static_cast<const StopRainArgs*>(args)->minutes);
        return condemned() ? -1 : 0;
    }
    return 0;
}

void Item::hourly() {
    const ItemInfo* i = info();
    if (!i) return;
    float spread = 0.9f + 0.002f * static_cast<float>(id % 100);
    set_damage(damage + (100.0f - i->air_resistance) * item_constants.broke_air * 30.0f * spread);
}

void Item::rain_wear(double minutes) {
    const ItemInfo* i = info();
    if (!i) return;
    set_damage(static_cast<float>(damage + (100.0 - i->water_resistance) * item_constants.broke_h2o * minutes));
}

void Item::hit_by(const DestructiveUnit& unit) {
    const ItemInfo* i = info();
    if (!i) return;
    float beyond = std::max(0.0f, unit.destructive_force() - static_cast<float>(i->physical_resistance));
    set_damage(damage + beyond * item_constants.broke_phy);
}

void Item::set_damage(float value) {
    float old = damage;
    damage = std::clamp(value, 0.0f, 100.0f);
    const ItemType* t = type();
    uint32_t mode = t ? (t->flags & item_type_breakage_mask) >> 3 : 0;
    if (old < 100.0f && damage >= 100.0f) {
        if (mode == 2) item_flags |= flag_condemned;
        // Facilities show the repair sign while broken.
        if (mode <= 2 && t && (t->flags & item_type_facility) && !repair_marker) {
            repair_marker = new (std::nothrow) RepairMarker(static_cast<int16_t>(id));
            if (!repair_marker) error_reporter.out_of_memory();
        }
    } else if (old >= 100.0f && damage < 100.0f && mode <= 1) {
        delete repair_marker;
        repair_marker = nullptr;
    }
}

int32_t Item::darkness() const {
    const ItemConstants& c = item_constants;
    if (damage < c.drk_min_bl) return 255;
    // A threshold at or over the top leaves no range: the item is as dark as it gets.
    float span = 100.0f - c.drk_min_bl;
    float t = span > 0.0f ? (damage - c.drk_min_bl) / span : 1.0f;
    float base = (c.drk_max_cv - c.drk_min_cv) * (1.0f - t) + c.drk_min_cv;
    float speed = t * (c.drk_max_sc - c.drk_min_sc) + c.drk_min_sc;
    double phase = static_cast<double>(speed) * app_real_time_ms + static_cast<double>(id) * 20.0;
    double value = (std::sin(phase) + 1.0) * (255.0 - base) * 0.5 + base;
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0));
}

float Item::removal_cost() const {
    const ItemInfo* i = info();
    if (!i) return 0.0f;
    float p = i->price, w = i->resale_deduction;
    return ((p - item_constants.write_off * w) * damage + (p - w) * (100.0f - damage)) * 0.01f;
}

int32_t Item::set_occupant(int32_t group, uint16_t unit, bool flag) {
    const ItemInfo* i = info();
    if (!i || group < 1 || group > i->group_count || group > ItemInfo::max_groups) return 0;
    group_occupants[group] = flag ? unit : 0;
    return group;
}

uint16_t Item::occupant(int32_t group) const {
    const ItemInfo* i = info();
    int32_t n = i ? std::min<int32_t>(i->group_count, ItemInfo::max_groups) : 0;
    if (group == 0) {
        for (int32_t g = 1; g <= n; ++g)
            if (group_occupants[g]) return group_occupants[g];
        return 0;
    }
    return group >= 1 && group <= n ? group_occupants[group] : 0;
}

int32_t Item::occupant_count() const {
    const ItemInfo* i = info();
    int32_t n = i ? std::min<int32_t>(i->group_count, ItemInfo::max_groups) : 0;
    int32_t count = 0;
    for (int32_t g = 1; g <= n; ++g) count += group_occupants[g] != 0;
    return count;
}

int32_t Item::max_inside_count() const {
    const ItemInfo* i = info();
    return i ? i->max_inside_count : 0;
}

bool Item::add_inside(uint16_t unit) {
    if (!inside) {
        inside_room = max_inside_count();
        if (inside_room <= 0) return false;
        inside = std::make_unique<uint16_t[]>(static_cast<size_t>(inside_room));
    }
    if (inside_count >= inside_room) return false;
    inside[inside_count++] = unit;
    return true;
}

void Item::remove_inside(uint16_t unit) {
    int32_t k = inside_index(unit);
    if (!k) return;
    for (int32_t j = k; j < inside_count; ++j) inside[j - 1] = inside[j];
    --inside_count;
}

int32_t Item::inside_index(uint16_t unit) const {
    for (int32_t k = 0; k < inside_count; ++k)
        if (inside[k] == unit) return k + 1;
    return 0;
}

void Item::set_name(const char* text) {
    std::memset(own_name, 0, sizeof own_name);
    uint32_t n = 0;
    if (text)
        for (TextCursor c(text); c.current(); c.next()) {
            const auto end = static_cast<uint32_t>(text_encoding.advance(c.get()) - text);
            if (end > max_name_bytes) break;
            n = end;
        }
    if (n) std::memcpy(own_name, text, n);
    own_name_length = n;
    named = true;
}

const char* Item::display_name() const {
    if (named) return own_name;
    const ItemInfo* i = info();
    return i ? i->display_name : "";
}

void Item::set_elevation(float value) {
    float old = elevation;
    elevation = value;
    if (value != old) reseat();
}

namespace {
constexpr float shore_height = -20.0f;

bool has_water(const ZooCell* c) { return c && c->water_level() != zoo_no_water_level; }

// Every cell of the rectangle lies on the map and has the water kind.
bool all_water_kind(const Zoo& zoo, CellRect area, uint8_t kind) {
    for (int cz = area.z1; cz <= area.z2; ++cz)
        for (int cx = area.x1; cx <= area.x2; ++cx) {
            const ZooCell* c = zoo.cell(cx, cz);
            if (!c || c->water_kind() != kind) return false;
        }
    return true;
}
} // namespace

void Item::reseat() {
    Zoo* zz = zoo();
    const ItemInfo* i = info();
    if (!zz || !i) return;
    const ItemType* t = type();
    const ZooCell* first = zz->cell(x, y);
    if (!first) return; // not on its map: nothing to stand on
    const int item_type = i->item_type;
    const float low = zz->min_corner_height({x, y, x2, y2});

    if (as_boat_lake()) {
        z = 0.0f;
    } else {
        const bool wet = has_water(first);
        const float water = Zoo::level_to_height(first->water_level());
        const float average = zz->avg_corner_height({x, y, x2, y2});
        if (item_type == item_type_floating) {
            z = wet ? water : average + elevation;
        } else if (item_type == item_type_deep_water) {
            if (wet) z = water - average < 512.0f ? water - 512.0f : average + elevation;
        } else if (i->item_class == item_class_water_item) {
            if (!wet || first->water_kind() != 2) return condemn();
            z = water - 64.0f;
        } else if (item_type == item_type_lake_plant) {
            z = water - 25.0f;
        } else if (item_type == item_type_tank_life) {
            if (strcasecmp(i->name, "Crabs") == 0 || strcasecmp(i->name, "Cucumbers") == 0 ||
                strcasecmp(i->name, "Flatworm") == 0) {
                z = low + elevation;
            } else {
                const ZooCell* wet_cell = nullptr;
                for (int cz = y; cz <= y2 && !wet_cell; ++cz)
                    for (int cx = x; cx <= x2 && !wet_cell; ++cx)
                        if (has_water(zz->cell(cx, cz))) wet_cell = zz->cell(cx, cz);
                if (!wet_cell) return condemn();
                float h = Zoo::level_to_height(wet_cell->water_level());
                z = h < low + 32.0f ? h - 16.0f : std::clamp(z, low + 32.0f, h);
            }
        } else if (item_type == item_type_tank_floor_item) {
            z = low + elevation;
        } else if (item_type == item_type_show_animal || item_type == item_type_show_animal2 ||
                   item_type == item_type_show_animal3 || item_type == item_type_dolphin_ball ||
                   item_type == item_type_seal_ball) {
            // stays where the show put it
        } else if (i->dig_list.given) {
            z = zz->max_corner_height({x, y, x2, y2}) + elevation;
        } else {
            z = average + elevation;
        }
        const bool ground_list = t && (t->flags & item_type_ground);
        if (!ground_list && (z < i->min_ground_height || z > i->max_ground_height)) return condemn();
    }

    if (item_type == item_type_shore_plant || item_type == item_type_shore_plant2) {
        if (!zz->is_shore_plant_ground({x, y, x2, y2})) return condemn();
    } else if (item_type == item_type_lake_plant) {
        if (!all_water_kind(*zz, {x, y, x2, y2}, 1) || !(low < shore_height)) return condemn();
    } else if (item_type == item_type_tank_life || item_type == item_type_tank_floor_item) {
        if (!all_water_kind(*zz, {x, y, x2, y2}, 2)) return condemn();
    }
}

int16_t Item::anim_variant() {
    const ItemInfo* i = info();
    if (!i) return 0;
    switch (i->item_type) {
    case item_type_show_animal:
        return stage_position >= 1 && stage_position <= 5 ? static_cast<int16_t>(32 + stage_position) : 0;
    case item_type_show_animal2:
        return stage_position >= 1 && stage_position <= 8 ? static_cast<int16_t>(37 + stage_position) : 0;
    case item_type_show_animal3:
        return stage_position >= 1 && stage_position <= 5 ? static_cast<int16_t>(45 + stage_position) : 0;
    case item_type_binoculars: return figure_variant <= 4 ? static_cast<int16_t>(51 + figure_variant) : -1;
    default: return 0;
    }
}

int16_t Item::anim_group() {
    const ItemInfo* i = info();
    const ModelInfo* m = i ? model_res.get(i->model) : nullptr;
    return m ? m->anim_group : 0;
}

void Item::set_action(uint16_t code, bool loop) {
    action = code;
    action_start = app_game_time_ms;
    action_flags = static_cast<uint8_t>(loop ? action_flags | 1 : action_flags & ~1);
}

bool Item::choose_action(ActionChoice& out) {
    const ItemInfo* i = info();
    const ModelInfo* m = i ? model_res.get(i->model) : nullptr;
    if (!m || m->kind != 1) return false;
    out = ActionChoice{};
    out.action = action;
    out.start = action_start;
    out.loop = action_flags & 1;
    if (m->anim_file) {
        AnimationEntry* e = animation_res.entry(m->anim_file);
        out.animation = e ? e->get_animation() : nullptr;
        return out.animation != nullptr;
    }
    int16_t group = anim_group();
    if (!group) return false;
    const AnimationMapping* mapping = animation_res.find_mapping(group, action, anim_variant(), 0);
    if (!mapping) return false;
    out.animation = mapping->get_animation();
    out.blend_ms = mapping->blend_time;
    return out.animation != nullptr;
}

void Item::play_action(Actor* a) {
    ActionChoice c;
    if (!a || !choose_action(c)) return;
    a->anim_template = c.animation;
    a->action_index = c.action;
    a->action_start = c.start;
    a->loop = c.loop ? 1u : 0u;
    a->blend_ms = static_cast<float>(c.blend_ms);
}

void Item::apply_texture_variant(Actor* a, int16_t info_i, int k) {
    const ItemInfo* i = item_res.get_item_info(info_i);
    if (!a || !a->mesh || !i || k < 1 || k > i->texture_variant_count) return;
    const char* name = i->texture_variants[k - 1];
    auto retexture = [name](plane* mesh) {
        for (Material& m : mesh->materials) {
            bool textured = false;
            for (Texture* t : m.textures) textured = textured || t;
            if (!textured) continue;
            Texture* t = texture_manager.load(name, 1);
            m.set_texture(0, t);
            if (t) texture_manager.release(t);
            mesh->set_changed(plane::changed_materials);
            return;
        }
    };
    retexture(a->mesh);
    for (int32_t n = 1; n <= plane::lod_levels; ++n) {
        int32_t level = n;
        if (plane* lod = a->mesh->get_lod(level, false)) retexture(lod);
    }
}

namespace {
// A new flock over the item's footprint, its id kept in the zoo's flock list.
void zoo_add_flock(Zoo& zoo, const Item& item, float band, const char* script) {
    zoo.add_flock({item.x, item.y, item.x2, item.y2}, band, script, zoo.scene);
}

// The zoo's butterfly flock standing at the cell, null when none.
Flock* zoo_flock_at(const Zoo& zoo, int x, int y) {
    const DynArray& ids = zoo.list(list_flocks);
    for (int32_t k = 1; k <= ids.count; ++k) {
        uint16_t id;
        std::memcpy(&id, ids.get(k), sizeof id);
        Flock* f = flock_list.flock(id);
        if (f && f->kind == Flock::butterfly && f->stands_in(x, y, x, y)) return f;
    }
    return nullptr;
}
} // namespace

void Item::add_flocks() {
    const ItemInfo* i = info();
    const ItemType* t = type();
    Zoo* zz = zoo();
    if (!i || !t || t->item_class != item_class_foliage || !i->flock_script[0] || !zz) return;
    Misc local;
    local.set_seed(static_cast<uint32_t>(x * 3 + y * 4));
    int32_t k = local.random_range(1, 5);
    for (int32_t j = 0; j < k + 1; ++j) local.random_range(0, x);
    if (local.random_range(0, 10) == 0) {
        ModelHandle* model = item_res.get_item_info(info_index)->get_model();
        zoo_add_flock(*zz, *this, model ? model->bounding_radius : 0.0f, i->flock_script);
    }
    if (!flock_joins_neighbour(i->item_type)) return;
    if (Flock* f = zoo_flock_at(*zz, x, y)) f->add_group(f->num_entity);
    else zoo_add_flock(*zz, *this, 0.0f, "DEFAULT");
}
