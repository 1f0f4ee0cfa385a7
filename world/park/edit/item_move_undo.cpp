/*
 * Puts a moved item back on the place and orientation noted when the record was made; the move
 * goes ahead only if the zoo still accepts the item there.
 */
#include "world/park/edit/item_move_undo.h"

#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/zoo_list.h"

ItemMoveUndo::ItemMoveUndo(const Item& item)
    : ZooUndo(kind_code), item_id(item.id), orientation(item.orientation), x(item.x), z(item.y),
      created_ms(item.created_at) {}

void ItemMoveUndo::undo() {
    Item* item = item_array.item(item_id);
    // The id alone is not enough: the creation stamp must match too, so a later item under the
    // same id is left where it stands.
    if (!item || item->created_at != created_ms) return;
    Zoo* zoo = zoo_list.zoo(static_cast<int16_t>(item->zoo_id));
    if (!zoo || !zoo->can_move_item(*item, orientation, x, z)) return;
    zoo->move_item(item, orientation, x, z, false);
    TrainStation* station = item->as_train_station();
    if (!station)
        if (TrainTrackPoint* point = item->as_train_track_point()) station = point->train_station();
    if (!station) return;
    station->build_track();
    park_drawing_side().reset_track_mesh(*zoo);
}
