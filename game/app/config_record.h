#pragma once
// The player's settings, CONFIG.DAT: one 95-byte little-endian record read at start-up, changed by the
// options screen and written back when the application closes. The record owns the option globals of
// engine/config_options.h and the input's mouse factor: it writes them whenever it is loaded or changed
// through its setters (after changing fields directly, apply_options does it).
#include <cstdint>

class ConfigRecord {
public:
    static constexpr uint32_t file_size = 95;
    static constexpr const char* default_name = "CONFIG.DAT";
    static constexpr int player_name_size = 21;

    // 1 when a whole 95-byte file was read (null: "CONFIG.DAT"). A missing or unreadable file changes
    // nothing; a file of another size reads nothing but, like a good one, clears transient_flag and puts the
    // stored terrain choice (terrain_images_next) in force (terrain_images_off).
    int load(const char* name = nullptr);
    // Writes the 95 bytes through a temporary file renamed over the old one, so a failed write keeps the
    // old settings; 1 when written, 0 (silently) when the file cannot be written.
    int save(const char* name = nullptr) const;
    void set_defaults();
    // 1 sound, 2 display effects, 3 controls and game, 4 view and detail; any other value all four and the
    // fields only the full defaults set.
    void set_group_defaults(uint16_t group);
    void set_identity(int index);
    // The input's mouse factor becomes (level - 1) / 9 + 0.5.
    void set_mouse_sensitivity(uint8_t level);
    // 3 and above become 0, negative values 2; 1 only where the device has what the reflecting water needs,
    // else 0.
    void set_water_mode(int value);
    // Writes the option globals and the mouse factor from the record.
    void apply_options() const;

    // The 95 bytes in file order; read refuses anything but 95 bytes and leaves the record alone then.
    void write(uint8_t out[file_size]) const;
    bool read(const uint8_t* bytes, uint32_t size);

    int32_t identity_a = 0;
    uint8_t identity_b = 0;
    uint8_t reserved_5 = 0;
    uint8_t terrain_images_off = 0;
    uint8_t terrain_images_next = 0;
    uint8_t identity_index = 0;
    uint8_t reserved_9[4] = {};
    uint8_t reserved_13 = 0;
    uint32_t reserved_14 = 0;
    uint8_t transient_flag = 0;
    char player_name[player_name_size] = {};
    uint8_t reserved_40 = 0;
    uint8_t scroll_speed = 0;
    uint8_t mouse_sensitivity = 0;
    uint16_t reserved_43 = 0;
    uint8_t context_help = 0;
    uint16_t draw_distance = 0;
    uint16_t clip_distance = 0;
    uint8_t brightness = 0;
    uint8_t sound_flag_a = 0;
    uint16_t stream_volume = 0;
    uint16_t music_volume = 0;
    uint8_t sound_flag_b = 0;
    uint16_t effects_volume = 0;
    uint8_t sound_flag_c = 0;
    uint8_t reserved_60 = 0;
    uint8_t reserved_61 = 0;
    uint32_t reserved_62 = 0;
    uint32_t reserved_66 = 0;
    uint32_t reserved_70 = 0;
    uint8_t texture_quality = 0;
    uint8_t texture_filter = 0;
    uint8_t reserved_76 = 0;
    float grass_distance = 0;
    uint8_t dynamic_grass = 0;
    uint8_t flocks = 0;
    uint8_t particle_effects = 0;
    uint8_t animal_bubbles = 0;
    uint8_t visitor_bubbles = 0;
    uint8_t water_mode = 0;
    uint8_t show_marble_items = 0;
    uint8_t show_small_fish = 0;
    uint8_t water_waves = 0;
    uint8_t shadow_detail = 0;
    uint8_t bloom = 0;
    uint16_t bloom_strength = 0;
    uint8_t autosave = 0;
};

extern ConfigRecord config;
