/*
 * Moves the player's settings between the 95-byte file record, the fields in memory and the
 * engine's option globals. write and read walk the fields in one order, so a field added to one
 * must be added to the other and counted in file_size. load and the default setters fill the
 * fields first and then publish them through apply_options. Publishing goes one way: the globals
 * are not copied back into the record here.
 */
#include "game/app/config_record.h"

#include "engine/config_options.h"
#include "engine/input/input.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"

#include <cstring>

ConfigRecord config;

namespace {

// Level 1 gives 0.5, the default 8 about 1.28 and 10 gives 1.5. Level 0 still gives a positive
// factor, about 0.39.
float mouse_factor(uint8_t level) { return float(int(level) - 1) * (1.0f / 9.0f) + 0.5f; }

// The grass radius is turned into cell indices around the camera: a file's value must be a distance no park
// comes near.
constexpr float farthest_grass_distance = 1.0e6f;

// The identity pairs by index; the game only ever asks for index 1.
constexpr int32_t identity_a_table[] = {0, 1};
// Must stay as long as identity_a_table, whose length alone bounds the index for both.
constexpr uint8_t identity_b_table[] = {0, 1};

} // namespace

// Fields go out one by one, so padding in the class never reaches the file. The number in a
// reserved field's name is its byte offset: reserved_14 follows 14 bytes, reserved_76 follows 76.
void ConfigRecord::write(uint8_t out[file_size]) const {
    ByteWriter w(out, file_size);
    w.i32(identity_a);
    w.u8(identity_b);
    w.u8(reserved_5);
    w.u8(terrain_images_off);
    w.u8(terrain_images_next);
    w.u8(identity_index);
    w.bytes(reserved_9, sizeof reserved_9);
    w.u8(reserved_13);
    w.u32(reserved_14);
    w.u8(transient_flag);
    w.bytes(player_name, player_name_size);
    w.u8(reserved_40);
    w.u8(scroll_speed);
    w.u8(mouse_sensitivity);
    w.u16(reserved_43);
    w.u8(context_help);
    w.u16(draw_distance);
    w.u16(clip_distance);
    w.u8(brightness);
    w.u8(sound_flag_a);
    w.u16(stream_volume);
    w.u16(music_volume);
    w.u8(sound_flag_b);
    w.u16(effects_volume);
    w.u8(sound_flag_c);
    w.u8(reserved_60);
    w.u8(reserved_61);
    w.u32(reserved_62);
    w.u32(reserved_66);
    w.u32(reserved_70);
    w.u8(texture_quality);
    w.u8(texture_filter);
    w.u8(reserved_76);
    w.f32(grass_distance);
    w.u8(dynamic_grass);
    w.u8(flocks);
    w.u8(particle_effects);
    w.u8(animal_bubbles);
    w.u8(visitor_bubbles);
    w.u8(water_mode);
    w.u8(show_marble_items);
    w.u8(show_small_fish);
    w.u8(water_waves);
    w.u8(shadow_detail);
    w.u8(bloom);
    w.u16(bloom_strength);
    w.u8(autosave);
}

bool ConfigRecord::read(const uint8_t* bytes, uint32_t size) {
    if (size != file_size) return false;
    ByteReader r(bytes, size);
    // Parsing fills a separate record, so a refusal further down leaves the live one untouched.
    ConfigRecord c;
    c.identity_a = r.i32();
    c.identity_b = r.u8();
    c.reserved_5 = r.u8();
    c.terrain_images_off = r.u8();
    c.terrain_images_next = r.u8();
    c.identity_index = r.u8();
    r.bytes(c.reserved_9, sizeof c.reserved_9);
    c.reserved_13 = r.u8();
    c.reserved_14 = r.u32();
    c.transient_flag = r.u8();
    r.bytes(c.player_name, player_name_size);
    // A name filling its field is cut by one character rather than left unterminated.
    c.player_name[player_name_size - 1] = 0;
    c.reserved_40 = r.u8();
    c.scroll_speed = r.u8();
    c.mouse_sensitivity = r.u8();
    c.reserved_43 = r.u16();
    c.context_help = r.u8();
    c.draw_distance = r.u16();
    c.clip_distance = r.u16();
    c.brightness = r.u8();
    c.sound_flag_a = r.u8();
    c.stream_volume = r.u16();
    c.music_volume = r.u16();
    c.sound_flag_b = r.u8();
    c.effects_volume = r.u16();
    c.sound_flag_c = r.u8();
    c.reserved_60 = r.u8();
    c.reserved_61 = r.u8();
    c.reserved_62 = r.u32();
    c.reserved_66 = r.u32();
    c.reserved_70 = r.u32();
    c.texture_quality = r.u8();
    c.texture_filter = r.u8();
    c.reserved_76 = r.u8();
    c.grass_distance = r.f32();
    c.dynamic_grass = r.u8();
    c.flocks = r.u8();
    c.particle_effects = r.u8();
    c.animal_bubbles = r.u8();
    c.visitor_bubbles = r.u8();
    c.water_mode = r.u8();
    c.show_marble_items = r.u8();
    c.show_small_fish = r.u8();
    c.water_waves = r.u8();
    c.shadow_detail = r.u8();
    c.bloom = r.u8();
    c.bloom_strength = r.u16();
    c.autosave = r.u8();
    // Bytes left over are refused too, which shows when the field list and file_size no longer
    // agree.
    if (!r.ok() || r.remaining() != 0) return false;
    // The range is tested positively and then negated so that a NaN, which fails both comparisons,
    // is refused as well.
    if (!(c.grass_distance >= 0.0f && c.grass_distance <= farthest_grass_distance)) return false;
    *this = c;
    return true;
}

int ConfigRecord::load(const char* name) {
    if (!name) name = default_name;
    int h = platform::fs_open_read(name);
    if (h < 0) return 0;
    uint8_t bytes[file_size];
    uint32_t got = 0;
    bool right_size = platform::fs_size(h) == file_size;
    // Only a file of the right size can count as a short read; one of another size passes the
    // early return and still reaches the steps at the end.
    bool short_read = right_size && !(platform::fs_read(h, bytes, file_size, &got) && got == file_size);
    platform::fs_close(h);
    // A read that breaks off changes nothing; only a whole record replaces the one in memory.
    if (short_read) return 0;
    int result = 0;
    // A whole file that read refuses, for example over its grass distance, also returns 0 but
    // still runs the steps below.
    if (right_size && read(bytes, file_size)) {
        // The stored mode is checked again because mode 1 depends on the present device, so
        // device_object's support flags must be set before loading. The signed cast turns a byte
        // of 255 into -1, which becomes mode 2.
        set_water_mode(int8_t(water_mode));
        result = 1;
    }
    transient_flag = 0;
    // Must come before apply_options, which publishes terrain_images_off.
    terrain_images_off = terrain_images_next;
    apply_options();
    return result;
}

int ConfigRecord::save(const char* name) const {
    if (!name) name = default_name;
    uint8_t bytes[file_size];
    write(bytes);
    return platform::fs_write_replacing(name, bytes, file_size) ? 1 : 0;
}

// Resets the identity, name and flags here and leaves the rest to the group defaults; reserved_9
// keeps its bytes.
void ConfigRecord::set_defaults() {
    set_identity(1);
    reserved_14 = 20;
    reserved_5 = terrain_images_off = terrain_images_next = reserved_13 = 0;
    transient_flag = 0;
    std::memset(player_name, 0, sizeof player_name);
    std::strcpy(player_name, "Player");
    reserved_40 = 0;
    // Group 0 takes the default branch. It comes last so that its apply_options also publishes the
    // terrain flag cleared above.
    set_group_defaults(0);
}

void ConfigRecord::set_group_defaults(uint16_t group) {
    switch (group) {
    case 1:
        sound_flag_a = 1;
        stream_volume = 50;
        music_volume = 50;
        sound_flag_b = 1;
        effects_volume = 70;
        sound_flag_c = 1;
        break;
    case 2:
        flocks = particle_effects = 1;
        // Set directly, without set_water_mode, because mode 0 needs no device support.
        water_mode = 0;
        show_marble_items = show_small_fish = water_waves = 1;
        shadow_detail = 0;
        texture_quality = texture_filter = 1;
        break;
    case 3:
        context_help = 2;
        scroll_speed = 5;
        set_mouse_sensitivity(8);
        autosave = 1;
        animal_bubbles = visitor_bubbles = 3;
        break;
    case 4:
        draw_distance = 653;
        clip_distance = 6827;
        brightness = 5;
        grass_distance = 768.0f;
        dynamic_grass = 1;
        bloom = 1;
        bloom_strength = 80;
        break;
    default:
        // The recursion is one level deep, since 1 to 4 have their own cases. The inner calls
        // publish too, so the globals are complete only after the final apply_options.
        for (uint16_t g = 1; g <= 4; ++g) set_group_defaults(g);
        reserved_43 = 3;
        reserved_60 = reserved_61 = 1;
        reserved_62 = 20;
        reserved_66 = 100;
        reserved_70 = 1;
        reserved_76 = 1;
        break;
    }
    apply_options();
}

void ConfigRecord::set_identity(int index) {
    identity_index = uint8_t(index);
    // The full int is tested, not the stored byte: index 300 is stored as 44, yet both identity
    // values become 0.
    bool known = index >= 0 && index < int(sizeof identity_a_table / sizeof identity_a_table[0]);
    identity_a = known ? identity_a_table[index] : 0;
    identity_b = known ? identity_b_table[index] : 0;
}

void ConfigRecord::set_mouse_sensitivity(uint8_t level) {
    mouse_sensitivity = level;
    input.mouse_speed = mouse_factor(level);
}

// Changes the record only: apply_options has no global for the water mode.
void ConfigRecord::set_water_mode(int value) {
    if (value >= 3) value = 0;
    else if (value < 0) value = 2;
    else if (value == 1 && !(device_object.env_bump_water_supported && device_object.cube_maps_supported)) value = 0;
    water_mode = uint8_t(value);
}

// Fields such as draw_distance, clip_distance and bloom are not copied here, so changing them
// publishes nothing. The casts to signed types matter for large values: a brightness of 200
// arrives as -56.
void ConfigRecord::apply_options() const {
    config_mip_filter = texture_filter;
    config_brightness = int8_t(brightness);
    ::texture_quality = int8_t(texture_quality);
    config_terrain_images_off = terrain_images_off;
    config_stream_volume = int16_t(stream_volume);
    config_music_volume = int16_t(music_volume);
    config_sound_volume = int16_t(effects_volume);
    config_grass_distance = grass_distance;
    config_grass_enabled = dynamic_grass;
    config_flocks_enabled = flocks;
    config_particle_effects = particle_effects;
    config_animal_bubbles = animal_bubbles;
    config_visitor_bubbles = visitor_bubbles;
    config_item_group_a = show_marble_items;
    config_item_group_b = show_small_fish;
    config_decor_class_one = water_waves;
    config_shadow_detail = shadow_detail;
    input.mouse_speed = mouse_factor(mouse_sensitivity);
}
