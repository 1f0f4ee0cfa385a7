/*
 * Turns a catalogue record into an item object in two steps. item_kind_for maps the record's
 * class, type and walkable model to an ItemKind, and create_item allocates the class that stands
 * for that kind. A new item class picked by type code therefore needs an ItemKind value and a case
 * in both switches. The result is a bare object that nobody owns yet; ItemArray::add stores it and
 * then runs set_up.
 */
#include "world/items/item_factory.h"

#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/attractions/sprinkler.h"
#include "world/items/attractions/water_attraction.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/lamp.h"
#include "world/items/prop.h"
#include "world/items/shop.h"
#include "world/items/small_items.h"
#include "world/items/tank/tank_item.h"
#include "world/items/tank/tank_stair.h"
#include "world/items/walkable_item.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <new>

ItemKind item_kind_for(const ItemInfo& info) {
    // The class code is tested before the type, so a shop record makes a Shop whatever type code
    // it carries.
    if (info.item_class == item_class_shop) return ItemKind::shop;
    switch (info.item_type) {
    case item_type_fence:
    case item_type_fence_post: return ItemKind::fence;
    case item_type_fence_door: return ItemKind::fence_door;
    case item_type_exhibit_marker: return ItemKind::exhibit_marker;
    case item_type_entrance_gate: return ItemKind::entrance_machine;
    case item_type_train_station: return ItemKind::train_station;
    case item_type_train_track_point: return ItemKind::train_track_point;
    case item_type_animal_theater: return ItemKind::animal_theater;
    case item_type_boat_lake: return ItemKind::boat_lake;
    case item_type_lamp: return ItemKind::lamp;
    case item_type_face_prop:
    case item_type_face_prop2: return ItemKind::prop;
    case item_type_education_center: return ItemKind::education_center;
    case item_type_sprinkler: return ItemKind::sprinkler;
    case item_type_water_show: return ItemKind::item172;
    case item_type_feeding_station: return ItemKind::feeding_station;
    // Six type codes share TankItem, so code that must tell them apart has to read the record's
    // item_type.
    case item_type_tank_wall:
    case item_type_tank_wall_part:
    case item_type_water_level_piece:
    case item_type_tank_wall2:
    case item_type_tank_wall2_part:
    case item_type_water_level_piece2: return ItemKind::tank_item;
    case item_type_tank_stair: return ItemKind::tank_stair;
    case item_type_submarine_ride:
    case item_type_dolphin_show:
    case item_type_seal_show:
    case item_type_walrus_show:
    case item_type_lift_ride:
    case item_type_water_attraction: return ItemKind::water_attraction;
    default: break;
    }
    // Reached only by types without a case above, so outside the shop class a lamp type with a
    // walkable model still makes a Lamp.
    return info.walkable_model ? ItemKind::walkable_item : ItemKind::plain;
}

Item* create_item(int16_t info_index) {
    // A missing record is no error here: it falls to the plain kind and the caller still gets an
    // object.
    const ItemInfo* info = item_res.get_item_info(info_index);
    ItemKind kind = info ? item_kind_for(*info) : ItemKind::plain;
    // Classes not written yet make a plain item.
    Item* item = nullptr;
    // The nothrow form yields null instead of throwing, which lets the check after the switch
    // report a failed allocation in one place.
    switch (kind) {
    case ItemKind::prop: item = new (std::nothrow) Prop; break;
    case ItemKind::boat_lake: item = new (std::nothrow) BoatLake; break;
    case ItemKind::shop: item = new (std::nothrow) Shop; break;
    case ItemKind::fence: item = new (std::nothrow) Fence; break;
    case ItemKind::fence_door: item = new (std::nothrow) FenceDoor; break;
    case ItemKind::feeding_station: item = new (std::nothrow) FeedingStation; break;
    case ItemKind::tank_stair: item = new (std::nothrow) TankStair; break;
    case ItemKind::water_attraction: item = new (std::nothrow) WaterAttraction; break;
    case ItemKind::animal_theater: item = new (std::nothrow) AnimalTheater; break;
    case ItemKind::education_center: item = new (std::nothrow) EducationCenter; break;
    case ItemKind::tank_item: item = new (std::nothrow) TankItem; break;
    case ItemKind::walkable_item: item = new (std::nothrow) WalkableItem; break;
    case ItemKind::lamp: item = new (std::nothrow) Lamp; break;
    case ItemKind::sprinkler: item = new (std::nothrow) Sprinkler; break;
    case ItemKind::exhibit_marker: item = new (std::nothrow) ExhibitMarker; break;
    case ItemKind::entrance_machine: item = new (std::nothrow) EntranceMachine; break;
    case ItemKind::item172: item = new (std::nothrow) Item172; break;
    case ItemKind::train_station: item = new (std::nothrow) TrainStation; break;
    case ItemKind::train_track_point: item = new (std::nothrow) TrainTrackPoint; break;
    // Takes ItemKind::plain; a new kind without its own case would also end up here as a base
    // Item.
    default: item = new (std::nothrow) Item; break;
    }
    if (!item) error_reporter.out_of_memory();
    return item;
}
