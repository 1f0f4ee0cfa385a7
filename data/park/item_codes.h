#pragma once
// The item class and item type codes the code relies on: record numbers of the item catalogue's class and
// type tables, as an item's ItemInfo names them.

// Classes.
constexpr int item_class_foliage = 3;
constexpr int item_class_sized_plant = 4;
constexpr int item_class_fence = 5;
constexpr int item_class_feeder = 15; // open feeders: every animal-use group of one counts
constexpr int item_class_shop = 31;
constexpr int item_class_arch = 37; // arches and gateways: never part of a cage, they stop the outside area
constexpr int item_class_feeding_station = 38;
constexpr int item_class_tank = 41;
constexpr int item_class_water_item = 43; // stands under tank water

// Types.
constexpr int item_type_browse_plant = 22; // leaves the animals eat from the plant
constexpr int item_type_floating = 31;     // floats where there is water
constexpr int item_type_fence = 42;
constexpr int item_type_fence_post = 43;
constexpr int item_type_fence_door = 44;
constexpr int item_type_exhibit_marker = 52;
constexpr int item_type_lake_plant = 53;
constexpr int item_type_shore_plant = 54;
constexpr int item_type_shore_plant2 = 55;
constexpr int item_type_entrance = 56;
constexpr int item_type_entrance_gate = 57;
constexpr int item_type_droppings = 63;
constexpr int item_type_rubbish = 64;
constexpr int item_type_water_free = 87;
constexpr int item_type_train_station = 90;
constexpr int item_type_train_track_point = 91;
constexpr int item_type_animal_theater = 92;
constexpr int item_type_boat_lake = 93;
constexpr int item_type_pier = 94;
constexpr int item_type_binoculars = 109;
constexpr int item_type_lamp = 115;
constexpr int item_type_face_prop = 125;
constexpr int item_type_face_prop2 = 126;
constexpr int item_type_education_center = 127;
constexpr int item_type_sprinkler = 157;
constexpr int item_type_water_show = 172;
constexpr int item_type_feeding_station = 184;
constexpr int item_type_group_use_a = 186; // with the feeding station and the browse plant: every group counts
constexpr int item_type_path_piece = 190;
constexpr int item_type_tank_wall = 193;
constexpr int item_type_tank_wall_part = 194;
constexpr int item_type_water_level_piece = 195;
constexpr int item_type_deep_water = 207;
constexpr int item_type_tank_stair = 208;
constexpr int item_type_tank_filter = 244; // keeps a tank's water clean while it is not worn
constexpr int item_type_sky_tower = 252;
constexpr int item_type_submarine_ride = 258;
constexpr int item_type_needs_animals = 259; // only of use once the park has animals
constexpr int item_type_dolphin_show = 268;
constexpr int item_type_seal_show = 272;
constexpr int item_type_walrus_show = 274;
constexpr int item_type_lift_ride = 275;
constexpr int item_type_group_use_b = 288; // as item_type_group_use_a
constexpr int item_type_water_attraction = 292;
constexpr int item_type_tank_life = 293; // creatures of the tank floor and water
constexpr int item_type_tank_wall2 = 294;
constexpr int item_type_tank_wall2_part = 295;
constexpr int item_type_water_level_piece2 = 296;
constexpr int item_type_show_animal = 297;
constexpr int item_type_show_animal2 = 298;
constexpr int item_type_show_animal3 = 299;
constexpr int item_type_tank_floor_item = 302; // stands on the floor of tank water
constexpr int item_type_dolphin_ball = 306;
constexpr int item_type_seal_ball = 307;
