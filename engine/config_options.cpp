/*
 * Gives the shared options their start values, which hold until something writes them; they are
 * plain variables without range checks, so each writer must keep to the documented ranges.
 */
#include "engine/config_options.h"

uint8_t config_mip_filter = 1;
int8_t config_brightness = 5;
int8_t texture_quality = 1;
uint8_t config_terrain_images_off = 0;
int16_t config_stream_volume = 50;
int16_t config_music_volume = 50;
int16_t config_sound_volume = 70;
float config_grass_distance = 768.0f;
uint8_t config_grass_enabled = 1;
uint8_t config_flocks_enabled = 1;
uint8_t config_particle_effects = 1;
uint8_t config_animal_bubbles = 3;
uint8_t config_visitor_bubbles = 3;
uint8_t config_item_group_a = 1;
uint8_t config_item_group_b = 1;
uint8_t config_decor_class_one = 1;
uint8_t config_shadow_detail = 2;
