#pragma once
// The options of the game's configuration record that the engine reads. The configuration record owns
// them: it writes them when CONFIG.DAT is loaded and when the player changes them.
#include <cstdint>

extern uint8_t config_mip_filter;         // non-zero = linear mip filtering
extern int8_t config_brightness;          // the brightness setting, 1 to 10
extern int8_t texture_quality;            // the texture-quality setting: 2 high, 1 normal, 0 low
extern uint8_t config_terrain_images_off; // non-zero: terrains are drawn without the tile atlases this run
// Volumes of the settings record, 0 to 100.
extern int16_t config_stream_volume; // the stream player's initial volume
extern int16_t config_music_volume;
extern int16_t config_sound_volume;
// Ambient life of the settings record (bytes 77 to 82).
extern float config_grass_distance;   // bytes 77 to 80: how far the dynamic grass reaches (world units)
extern uint8_t config_grass_enabled;  // byte 81
extern uint8_t config_flocks_enabled; // byte 82: flocks shown
// Display options of the settings record (bytes 83 to 89).
extern uint8_t config_particle_effects; // byte 83: non-zero shows every particle effect
extern uint8_t config_animal_bubbles;   // byte 84: animal thought bubbles, 0 none to 3 all
extern uint8_t config_visitor_bubbles;  // byte 85: visitor thought bubbles, 0 none to 3 all
extern uint8_t config_item_group_a;     // byte 87: items of types 54 and 55 shown
extern uint8_t config_item_group_b;     // byte 88: items of type 53 shown
extern uint8_t config_decor_class_one;  // byte 89: decor of class 1 shown
// Byte 90: 2 stencil shadows up to 1000 units, 3 and 4 at every distance, else prebuilt shadow meshes only.
extern uint8_t config_shadow_detail;
