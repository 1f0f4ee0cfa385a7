#include "world/items/item_factory.h"

#include "data/item_res.h"
#include "engine/error_reporter.h"
#include "world/items/animal_theater.h"
#include "world/items/education_center.h"
#include "world/items/feeding_station.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/lamp.h"
#include "world/items/prop.h"
#include "world/items/shop.h"
#include "world/items/small_items.h"
#include "world/items/sprinkler.h"
#include "world/items/tank_item.h"
#include "world/items/tank_stair.h"
#include "world/items/walkable_item.h"
#include "world/items/water_attraction.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <new>

ItemKind item_kind_for(const ItemInfo& info) {
    if (info.item_class == 31) return ItemKind::shop;
    switch (info.item_type) {
    case 42:
    case 43: return ItemKind::fence;
    case 44: return ItemKind::fence_door;
    case 52: return ItemKind::exhibit_marker;
    case 57: return ItemKind::entrance_machine;
    case 90: return ItemKind::train_station;
    case 91: return ItemKind::train_track_point;
    case 92: return ItemKind::animal_theater;
    case 93: return ItemKind::boat_lake;
    case 115: return ItemKind::lamp;
    case 125:
    case 126: return ItemKind::prop;
    case 127: return ItemKind::education_center;
    case 157: return ItemKind::sprinkler;
    case 172: return ItemKind::item172;
    case 184: return ItemKind::feeding_station;
    case 193:
    case 194:
    case 195:
    case 294:
    case 295:
    case 296: return ItemKind::tank_item;
    case 208: return ItemKind::tank_stair;
    case 258:
    case 268:
    case 272:
    case 274:
    case 275:
    case 292: return ItemKind::water_attraction;
    default: break;
    }
    return info.walkable_model ? ItemKind::walkable_item : ItemKind::plain;
}

Item* create_item(int16_t info_index) {
    const ItemInfo* info = item_res.get_item_info(info_index);
    ItemKind kind = info ? item_kind_for(*info) : ItemKind::plain;
    // Classes not written yet make a plain item.
    Item* item = nullptr;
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
    default: item = new (std::nothrow) Item; break;
    }
    if (!item) error_reporter.out_of_memory();
    return item;
}
