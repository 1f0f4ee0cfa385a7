#include "engine/config_options.h"

uint8_t config_mip_filter = 1;
int8_t config_brightness = 5;
int8_t texture_quality = 1;
uint8_t config_terrain_images_off = 0;
