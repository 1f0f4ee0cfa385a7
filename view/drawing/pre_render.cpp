// The park objects' actors: made the first time a frame needs them, placed, and given their per-frame look.
#include "data/game_play_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/math3d.h"
#include "engine/sound/sound_man.h"
#include "people/human.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/drawing/shadow_setting.h"
#include "view/drawing/zoo_drawing.h"
#include "view/picking.h"
#include "view/zoo_view.h"
#include "world/crown.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/lamp.h"
#include "world/items/prop.h"
#include "world/items/repair_marker.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/rides/boat.h"
#include "world/rides/boat_lake.h"
#include "world/rides/car_system.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/thought_bubble.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Kinds the makers below write into the creation record. A unit's effects are made with the unit
// kind too, so that kind alone does not prove that an actor's owner is a Unit.
constexpr uint32_t actor_kind_item = 3;
constexpr uint32_t actor_kind_item_extra = 5;
constexpr uint32_t actor_kind_food_slot = 6;
constexpr uint32_t actor_kind_unit = 7;
constexpr uint32_t actor_kind_boat = 10;
constexpr uint32_t actor_kind_train_car = 11;
constexpr uint32_t actor_kind_bubble = 12;
constexpr uint32_t actor_kind_lamp_light = 13;
constexpr uint32_t actor_kind_decor = 17;
constexpr uint32_t actor_kind_crown = 20;
constexpr uint32_t actor_kind_repair_marker = 21;
constexpr uint32_t actor_kind_car = 22;
// Bit 1 of item_flags, value 2. create_item_actor reads it to leave out the fade and then clears
// it, so it holds for one actor creation.
constexpr uint8_t item_no_fade = 1u << 1;
// Units inside an item of this type still get their per-frame step, but pre_render_one_unit puts
// their actors into the hidden sector.
constexpr int item_type_shelter = 51;
constexpr int aquatic_species = 19; // the aquatic class without tasks of its own

// Null when the object's zoo has no drawing. The makers then return null, and the object is tried
// again the next time its step runs.
ZooDrawing* drawing_of(WorldObject& object) { return zoo_drawings.find(object.zoo()); }

// An object hanging on a parent without an actor waits for the parent's.
bool parent_ready(const WorldObject& object) { return !object.parent || object.parent->actor; }

// The cell rectangle's centre at the footprint of the item type for the orientation.
void footprint_centre(const Item& item, int cell_x, int cell_z, float& x, float& z) {
    // An item without a type record counts as one cell by one. The orientation is passed on
    // because the extent is asked for the item as it is turned.
    const ItemInfo* info = item.info();
    const int w = info ? info->get_width(item.orientation) : 1;
    const int d = info ? info->get_height(item.orientation) : 1;
    // A cell is 32 units wide. A footprint 3 cells wide starting at cell 10 gives 320 + 48 = 368,
    // the middle of the units from 320 to 416.
    x = static_cast<float>(cell_x * 32 + ((w * 32) >> 1));
    z = static_cast<float>(cell_z * 32 + ((d * 32) >> 1));
}

// The highest vertex height of the item type's model.
float model_top(const Item& item) {
    ItemInfo* info = item_res.get_item_info(item.info_index);
    float top = 0.0f;
    // The lower bound is not wanted, hence the null. Without a type record the top stays 0, so a
    // marker is then placed relative to the item's own height.
    if (info) info->get_height_range(nullptr, &top);
    return top;
}

// The owner is an untyped pointer, so it has to be read back as an ActorOwnerRecord before it is
// narrowed to a WorldObject. Casting straight to WorldObject would skip the address adjustment
// between base and derived class. A null owner gives null.
WorldObject* owner_of(Actor* actor) {
    auto* record = static_cast<ActorOwnerRecord*>(actor->owner);
    return record ? static_cast<WorldObject*>(record) : nullptr;
}

Item* item_of(Actor* actor) {
    WorldObject* owner = owner_of(actor);
    return owner ? owner->as_item() : nullptr;
}

// The actor sector of the cell under a world position.
Sector* sector_under(const ZooDrawing& drawing, float x, float z) {
    // The casts cut towards zero: 100 / 32 gives cell 3, while a position slightly below 0 also
    // lands in cell 0 rather than in cell -1.
    return drawing.actor_sector_at(static_cast<int>(x / 32.0f), static_cast<int>(z / 32.0f));
}

// Moves the actor, and the actor of the object's effect, into the sector when they lie elsewhere.
void move_with_effect(WorldObject& object, Actor& actor, Sector* sector) {
    // Without a sector the actor and its effect stay where they are, so a position that maps to
    // none does not take them out of the scene.
    if (!sector) return;
    sector->add_actor(&actor);
    if (object.emitter && object.emitter->actor) sector->add_actor(object.emitter->actor);
}

using FrameCallback = void (*)(Actor* actor, View3D& view, uint32_t pass);

// The creation record every maker fills: owner, sector, model (shared when it may be), kind, callback, fade.
ActorCreateInfo actor_record(ActorOwnerRecord& owner, Sector* sector, ModelHandle* model, uint32_t kind,
                             FrameCallback callback, int8_t fade) {
    ActorCreateInfo create;
    // The makers do not store the new actor in the object themselves, yet their callers read the
    // object's actor afterwards. That link has to come from create_actor through this owner
    // record. The separate owner field and the scene keep their defaults here; makers that need
    // another value set it after this call.
    create.owner_record = &owner;
    create.sector = sector;
    create.model = model;
    create.share_geometry = ZooView::model_mesh_shareable(model);
    create.kind = kind;
    create.on_frame = callback;
    create.fade = fade;
    return create;
}

// The effects of class-3 items: a material whose blend word holds 1 in its upper half takes both bits of
// 0x300 in it, and its raster mode bit 8 in place of bits 9 to 11.
void mark_effect_materials(plane& mesh) {
    bool changed = false;
    for (Material& m : mesh.materials) {
        // Materials that already hold both bits are passed over, so calling this on every frame
        // changes a material once. For example 0x00010000 becomes 0x00010300, and the next call
        // skips it; a word with 0 or 2 in its upper half is left alone.
        if ((m.blend_mode >> 16) != 1 || (m.blend_mode & 0x300u) == 0x300u) continue;
        m.blend_mode |= 0x300u;
        m.raster_flags = (m.raster_flags & ~0xE00u) | 0x100u;
        changed = true;
    }
    // The change flag is raised only when a material really was altered, because the item step
    // comes here again each time it handles such an item.
    if (changed) mesh.set_changed(plane::changed_materials);
}

// Cars draw as they are; their callback has nothing to do.
void car_actor_callback(Actor*, View3D&, uint32_t) {}

} // namespace

// Decides whether an actor may use the model's geometry jointly with others. A null handle gives
// 0; a handle without a model, or whose model has kind 0, gives 1; any other kind shares only when
// its first mesh has skin vertices.
uint8_t ZooView::model_mesh_shareable(const ModelHandle* model) {
    if (!model) return 0;
    if (!model->model || model->model->kind == 0) return 1;
    return model->first_mesh && model->first_mesh->vertex_kind == VERTEX_SKIN ? 1 : 0;
}

// Returns null while the drawing, the type record or the parent's actor is absent, and leaves the
// item untouched in that case, so the caller can simply try again. On success it may also make the
// actors of the item's server and of a lamp's light.
Actor* ZooView::create_item_actor(Item& item) {
    ZooDrawing* drawing = drawing_of(item);
    ItemInfo* info = item_res.get_item_info(item.info_index);
    if (!drawing || !info || !parent_ready(item)) return nullptr;
    const int type = info->item_type;
    // The two water level pieces go to the water sector wherever they stand. Everything else goes
    // to the sector of the middle cell of its rectangle, by whole-number division: x 4 and x2 7
    // give cell 5.
    Sector* sector = type == item_type_water_level_piece || type == item_type_water_level_piece2
                         ? drawing->water_sector
                         : drawing->actor_sector_at((item.x + item.x2) / 2, (item.y + item.y2) / 2);
    ModelHandle* model = info->get_model();
    // A pier appears without a fade even when the flag is not set.
    const int8_t fade = (item.item_flags & item_no_fade) || type == item_type_pier ? 0 : 1;
    Actor* actor =
        actor_list.create_actor(actor_record(item, sector, model, actor_kind_item, item_actor_callback, fade));
    if (!actor) return nullptr;
    apply_shadow_setting(*actor);
    item.show_texture_variant(actor);

    // The server's actor gets this item as its owner, which is how item_extra_actor_callback later
    // finds whose action to play on it. The flag is read again here, so this has to stay ahead of
    // the line that clears it.
    if (item.server) create_extra_actor(*item.server, *actor, item, (item.item_flags & item_no_fade) ? 0 : 1);
    // The light is the owner record and the lamp is the owner, so a lookup through the actor's
    // owner leads to the lamp. The check on the light's actor prevents a second one when the
    // lamp's own actor is made anew.
    if (Lamp* lamp = item.as_lamp(); lamp && lamp->light() && !lamp->light()->actor) {
        ActorCreateInfo light =
            actor_record(*lamp->light(), actor->sector, lamp->glow(), actor_kind_lamp_light, nullptr, 0);
        light.owner = static_cast<ActorOwnerRecord*>(lamp);
        actor_list.create_actor(light);
    }
    // Cleared after both the item and its server have used it. If the actor is made again later,
    // it fades in unless the flag has been set once more or the item is a pier.
    item.item_flags &= static_cast<uint8_t>(~item_no_fade);
    // The radius is written into the model handle, not into the actor, so it applies to whatever
    // else uses the same handle.
    if ((info->item_class == item_class_water_item || type == item_type_tank_life) && model)
        model->bounding_radius = 300.0f;
    return actor;
}

// Makes the second actor that goes with a first one: an item's server or a train car's driver. It
// starts in the first actor's sector, and data becomes the owner that the callback asks for the
// action. A carried item that already has an actor is left as it is.
void ZooView::create_extra_actor(Item& carried, Actor& first, WorldObject& data, int8_t fade) {
    if (carried.actor) return;
    ItemInfo* info = item_res.get_item_info(carried.info_index);
    ActorCreateInfo create = actor_record(carried, first.sector, info ? info->get_model() : nullptr,
                                          actor_kind_item_extra, item_extra_actor_callback, fade);
    create.owner = static_cast<ActorOwnerRecord*>(&data);
    actor_list.create_actor(create);
}

// The marker borrows the sector of the damaged item's actor, so that actor must exist first.
// pre_render_one_item keeps this order by making the item's actor before it looks at the marker.
Actor* ZooView::create_repair_marker_actor(RepairMarker& marker) {
    ZooDrawing* drawing = drawing_of(marker);
    Item* item = item_array.item(static_cast<uint32_t>(marker.owner_item));
    ModelInfo* model = RepairMarker::model();
    if (!drawing || !item || !item->actor || !model || !parent_ready(marker)) return nullptr;
    return actor_list.create_actor(actor_record(marker, item->actor->sector, model->get_model(),
                                                actor_kind_repair_marker, repair_marker_actor_callback, 0));
}

// Needs the animal's actor and that actor's sector, so it gives null until the unit step has made
// the animal. The animal's size chooses the crown's model, and a size without a model gets no
// crown actor.
Actor* ZooView::create_crown_actor(Crown& crown) {
    Unit* animal = unit_array.get(static_cast<uint16_t>(crown.owner_unit));
    if (!animal || !animal->actor || !animal->actor->sector || !parent_ready(crown)) return nullptr;
    ModelInfo* model = Crown::model(animal->size);
    if (!model) return nullptr;
    // It hangs over its animal: the animal actor's sector is the sector of its cell.
    return actor_list.create_actor(
        actor_record(crown, animal->actor->sector, model->get_model(), actor_kind_crown, crown_actor_callback, 0));
}

void ZooView::crown_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    // Like the other callbacks with a body here, it works in pass 1 alone, so the move is not
    // repeated for further passes of the same frame.
    if (pass != 1 || !actor || !actor->owner_record) return;
    auto* crown = dynamic_cast<Crown*>(actor->owner_record);
    Unit* animal = crown ? unit_array.get(static_cast<uint16_t>(crown->owner_unit)) : nullptr;
    Actor* below = animal ? animal->actor : nullptr;
    if (!below) return;
    // Over the animal's first bone, 50 above the top of its bones, turning with the game clock.
    Vec3 at = below->get_position();
    // Frame 1 is read only when there are at least two frames. With fewer, the crown keeps the
    // animal actor's own position as its base.
    if (below->mesh && below->mesh->frames && below->mesh->frame_count > 1)
        at = matrix_get_translation(below->mesh->frames[1].world_matrix());
    // An empty bone box has no usable top, so the height from the bone or the actor stands. With a
    // box whose top is at 120 the crown ends up at 170.
    if (!below->bone_box.is_empty()) at.z = below->bone_box.max.z;
    actor->set_position(at.x, at.y, at.z + 50.0f);
    // One radian per 1000 ms of game time, so a full turn takes about 6.3 seconds. The product is
    // formed in double because a large millisecond count would lose steps if it were turned into a
    // float first.
    actor->set_rotation(static_cast<float>(static_cast<double>(app_game_time_ms) * 0.001), 0.0f, 0.0f);
}

// Gives null for an empty slot, for food without a type record, and while the station itself has
// no actor, since the food takes over the station's sector. The food is the owner record, but the
// owner is the station.
Actor* ZooView::create_food_slot_actor(FeedingStation& station, int slot) {
    Item* food = station.food_item(slot);
    ItemInfo* info = food ? item_res.get_item_info(food->info_index) : nullptr;
    if (!info || !station.actor || !parent_ready(*food)) return nullptr;
    ActorCreateInfo create =
        actor_record(*food, station.actor->sector, info->get_model(), actor_kind_food_slot, nullptr, 1);
    create.owner = static_cast<ActorOwnerRecord*>(static_cast<Item*>(&station));
    return actor_list.create_actor(create);
}

Actor* ZooView::create_decor_actor(Decor& decor) {
    ZooDrawing* drawing = drawing_of(decor);
    ModelInfo* model = decor.model_info();
    if (!drawing || !parent_ready(decor)) return nullptr;
    // This first record only collects the sector or scene for the kind of decor; the full record
    // is built from it further down.
    ActorCreateInfo create;
    const Vec3 p{decor.position[0], decor.position[1], decor.position[2]};
    switch (decor.kind()) {
    // The sky lies directly in the back scene and has no sector. The test after the switch
    // therefore accepts either one and gives up only when both are missing.
    case decor_sky: create.scene = drawing->back_scene; break;
    case decor_building:
        create.sector = drawing->border_sectors[2]; // west, unless one of the four holds it
        for (Sector* border : drawing->border_sectors)
            if (border && border->bounds.contains(p)) {
                create.sector = border;
                break;
            }
        break;
    case decor_road: create.sector = drawing->car_sector; break;
    default: create.sector = sector_under(*drawing, p.x, p.y);
    }
    if (!create.sector && !create.scene) return nullptr;
    // actor_record returns a fresh record without a scene, so the chosen scene is kept aside and
    // put back afterwards. Without this the sky would be created with neither scene nor sector.
    Scene* scene = create.scene;
    create = actor_record(decor, create.sector, model ? model->get_model() : nullptr, actor_kind_decor,
                          decor_actor_callback, 0);
    create.scene = scene;
    Actor* actor = actor_list.create_actor(create);
    if (actor) apply_shadow_setting(*actor);
    return actor;
}

Actor* ZooView::create_actor_for(WorldObject& object) {
    auto* car = dynamic_cast<Car*>(&object);
    ZooDrawing* drawing = drawing_of(object);
    ModelInfo* model = car ? car->model_record() : nullptr;
    // Cars share a single sector, so a drawing without it cannot take them yet. A missing model
    // record does not stop the creation; the actor is then made with a null model.
    if (!drawing || !drawing->car_sector || !parent_ready(object)) return nullptr;
    return actor_list.create_actor(actor_record(object, drawing->car_sector, model ? model->get_model() : nullptr,
                                                actor_kind_car, car_actor_callback, 0));
}

Actor* ZooView::create_boat_actor(Boat& boat) {
    ZooDrawing* drawing = drawing_of(boat);
    ModelInfo* model = boat.model_record();
    if (!drawing || !parent_ready(boat)) return nullptr;
    // For a boat the first two coordinates are the ground plane and the third is the height, so
    // these two choose the cell.
    Sector* sector = sector_under(*drawing, boat.position[0], boat.position[1]);
    if (!sector) return nullptr;
    Actor* actor = actor_list.create_actor(
        actor_record(boat, sector, model ? model->get_model() : nullptr, actor_kind_boat, nullptr, 0));
    if (actor) apply_shadow_setting(*actor);
    return actor;
}

// Swaps the meat picture for one that fits what the animal's subspecies eats. Any other category,
// a null animal, or a picture set without the meat category comes back unchanged.
int ZooView::hungry_bubble_category(int category, const Unit* animal) {
    const int meat_picture = thought_bubble_res.find_category("TB-A-HUNGRY-MEAT");
    if (!animal || meat_picture == 0 || category != meat_picture) return category;
    bool ant = false, vegetable = false, meat = false, fish = false;
    const int subspecies = animal->subspecies();
    // These two subspecies count as plant eaters without a look at their food list.
    if (subspecies == 14 || subspecies == 19) {
        vegetable = true;
    } else if (const SubspeciesInfo* info = species_res.get_subspecies(subspecies)) {
        // The list is cut at both its own count and the array size.
        for (int k = 0; k < info->food_count && k < SubspeciesInfo::max_foods; ++k) {
            switch (info->foods[k].item_type) {
            case 158: ant = true; break;
            case 159:
            case 160:
            case 163:
            case 164:
            case 165:
            case 167:
            case 168:
            case 281: vegetable = true; break;
            case 161:
            case 162:
            case 166: meat = true; break;
            case 279:
            case 280:
            case 282:
            case 283:
            case 284:
            case 285: fish = true; break;
            default: break;
            }
            // The scan ends as soon as ant food, or plants together with meat or fish, has been
            // seen. Later entries then have no say, so the order of the food list can decide the
            // picture: fish listed before ant gives fish, fish listed after ant is not reached.
            if (ant || (vegetable && (meat || fish))) break;
        }
    }
    // A coin toss from the low byte of the id and the clock. Id 7 at 1000 ms gives 1007, which is
    // odd; the same animal one millisecond later gives even.
    const bool odd = ((static_cast<uint32_t>(animal->id) & 0xFF) + app_real_time_ms) & 1;
    const char* name = nullptr;
    // Mixed eaters alternate by the toss. Fish with plants shows plants when odd and fish when
    // even. Meat with plants shows plants when odd; when even no name is set, and the meat
    // category that came in is kept, as it is for pure meat eaters.
    if (fish) name = vegetable && odd ? "TB-A-HUNGRY-VEGE" : "TB-A-HUNGRY-FISH";
    else if (ant) name = "TB-A-HUNGRY-ANT";
    else if (vegetable && (!meat || odd)) name = "TB-A-HUNGRY-VEGE";
    // Category 0 means that the name was not found, in which case the original picture stays.
    const int chosen = name ? thought_bubble_res.find_category(name) : 0;
    return chosen ? chosen : category;
}

Actor* ZooView::create_bubble_actor(ThoughtBubble& bubble) {
    ZooDrawing* drawing = drawing_of(bubble);
    BubbleIcon* icon = bubble.shown_icon();
    if (!drawing || !icon || !parent_ready(bubble)) return nullptr;
    Sector* sector = sector_under(*drawing, bubble.x, bubble.y);
    if (!sector) return nullptr;
    // The hungry picture is chosen once, with the actor.
    const Unit* animal = unit_array.get(bubble.unit);
    // For a person, or a unit that no longer exists, null goes in, and the icon's category comes
    // back as it was.
    const int category = hungry_bubble_category(icon->category, animal && animal->is_animal() ? animal : nullptr);
    // The replacement is looked up in the new category under the bubble's own icon number. If
    // there is none, the bubble keeps its first icon.
    if (category != icon->category)
        if (BubbleIcon* picture = thought_bubble_res.icon(category, bubble.icon)) icon = picture;
    return actor_list.create_actor(
        actor_record(bubble, sector, icon->billboard_model(), actor_kind_bubble, bubble_actor_callback, 0));
}

void ZooView::bubble_actor_callback(Actor* actor, View3D& view, uint32_t pass) {
    WorldObject* owner = pass == 1 && actor ? owner_of(actor) : nullptr;
    if (ThoughtBubble* bubble = owner ? owner->as_thought_bubble() : nullptr) bubble->render(view);
}

void ZooView::decor_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    if (pass != 1 || !actor || !actor->owner) return;
    if (Decor* decor = static_cast<WorldObject*>(static_cast<ActorOwnerRecord*>(actor->owner))->as_decor())
        decor->update_actor(actor);
}

void ZooView::item_actor_callback(Actor* actor, View3D& view, uint32_t pass) {
    Item* item = pass == 1 && actor ? item_of(actor) : nullptr;
    if (!item) return;
    // An actor without an animation template has not been given an action yet, so the item starts
    // it here. Later passes find the template and do not start it again.
    if (!actor->anim_template) item->play_action(actor);
    const ItemType* type = item->type();
    if (actor->mesh && type && type->breakage() == 1) {
        // Items whose type has breakage 1 are coloured by their darkness value. Red and green take
        // the level while blue stays at 255: level 200 gives 200, 200, 255, and level 255 gives no
        // tint.
        const auto level = static_cast<uint8_t>(item->darkness());
        const Colour white{255, 255, 255, 255};
        const Colour current = actor->mesh->tinted ? actor->mesh->get_colour() : white;
        // The alpha is carried over from the present colour, so the tint does not undo
        // transparency that the actor already has.
        const Colour tint{level, level, 255, current.a};
        // Alpha counts as well: a colour that is white but partly transparent is still treated as
        // tinted and keeps the actor translucent.
        const bool tinted = !(tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255);
        const bool was_tinted = !(current.r == 255 && current.g == 255 && current.b == 255 && current.a == 255);
        const bool differs = tint.r != current.r || tint.g != current.g || tint.b != current.b || tint.a != current.a;
        // The actor is touched only when the colour differs from the one it shows, so an item with
        // steady damage costs a comparison and no material work.
        if (tinted != was_tinted || differs) {
            if (tinted) {
                actor->set_translucent(1);
                actor->set_colour(tint);
            } else {
                actor->set_translucent(0);
            }
        }
    }
    if (Lamp* lamp = item->as_lamp()) lamp->update_glow(view);
}

void ZooView::item_extra_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    WorldObject* owner = pass == 1 && actor ? owner_of(actor) : nullptr;
    if (!owner) return;
    Item* item = owner->as_item();
    // The owner is whatever carries the second actor. For an item, its own action is played on the
    // server's actor; for a train vehicle, the driver's action is used instead.
    if (TrainVehicle* car = owner->as_train_vehicle()) item = car->driver;
    if (item && !actor->anim_template) item->play_action(actor);
}

// A vehicle's actor goes into the drawing's track sector, and the train step does not move it to
// another one later. With a driver aboard, a second actor is made whose owner is the vehicle, so
// that the callback can get from it to the driver.
Actor* ZooView::create_train_car_actor(TrainVehicle& car) {
    ZooDrawing* drawing = drawing_of(car);
    ModelInfo* model = car.model_info();
    if (!drawing || !drawing->track_sector || !parent_ready(car)) return nullptr;
    Actor* actor =
        actor_list.create_actor(actor_record(car, drawing->track_sector, model ? model->get_model() : nullptr,
                                             actor_kind_train_car, train_car_actor_callback, 1));
    if (!actor) return nullptr;
    apply_shadow_setting(*actor);
    if (car.driver) create_extra_actor(*car.driver, *actor, car, 1);
    return actor;
}

void ZooView::train_car_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    if (pass != 1 || !actor || actor->is_static_model() || !actor->anim_template) return;
    const AnimAction* first = actor->anim_template->get_action(1);
    // Sets the template's action 1 again in each first pass. The actor's own action_start is
    // handed back, so repeating the call does not move the start time.
    if (first) actor->set_action(actor->anim_template, first->name, actor->action_start, 1, 0, 0.0f);
}

void ZooView::repair_marker_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    if (pass != 1 || !actor || !actor->owner_record) return;
    auto* marker = dynamic_cast<RepairMarker*>(actor->owner_record);
    Item* item = marker ? item_array.item(static_cast<uint32_t>(marker->owner_item)) : nullptr;
    if (!item) return;
    // Only x and y are taken from the marker's present position; pre_render_one_item put them
    // there. The height is worked out afresh each time, so the bobbing does not add up.
    const Vec3 p = actor->get_position();
    const double now = static_cast<double>(app_real_time_ms);
    // A swing of 10 up and down with a period of about 1257 ms. The item's id shifts the phase, so
    // neighbouring markers do not move in step. With the 20 added below, the marker stays between
    // 10 and 30 above the model's top.
    const float bob = 10.0f * static_cast<float>(std::sin(now * 0.005 + static_cast<double>(item->id)));
    actor->set_position(p.x, p.y, bob + item->z + model_top(*item) + 20.0f);
    // Turns one radian per second of real time, whereas the crown follows the game clock. The
    // actor's id offsets the angle so that markers face different ways.
    actor->set_rotation(static_cast<float>(now * 0.001) + 3.0f * static_cast<float>(actor->id), actor->pitch,
                        actor->roll);
}

// ---- The item step ----

void ZooView::pre_render_item() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    // The zoo keeps two item lists, and positions in both run from 1 to the count. Slots may be
    // empty, hence the null test.
    for (int which = 0; which < 2; ++which)
        for (int32_t k = zoo->item_count(which); k >= 1; --k)
            if (Item* item = zoo->item(k, which)) pre_render_one_item(*item);
}

// Makes whatever actors the item still lacks, places the item once, and then places what depends
// on it: first the marker, then the food. The order matters, since the marker and the food are
// created from the item's actor and the marker copies its position.
void ZooView::pre_render_one_item(Item& item) {
    Actor* actor = item.actor ? item.actor : create_item_actor(item);
    if (!actor) return;
    const ItemInfo* info = item.info();
    const ItemType* type = item.type();
    bool changed = false;

    // The marker object is made once, when a facility's damage reaches 100. Its actor is handled
    // apart from it, because the creation can fail and is then tried again in the next frame.
    if (item.damage >= 100.0f && type && (type->flags & item_type_facility) && !item.repair_marker)
        item.repair_marker = new RepairMarker(static_cast<int16_t>(item.id));
    bool marker_made = false;
    // This assignment overwrites changed, which is harmless only because nothing has set it yet. A
    // step that reports a change has to come after this line or its result is lost.
    if (item.repair_marker && !item.repair_marker->actor)
        marker_made = changed = create_repair_marker_actor(*item.repair_marker) != nullptr;

    FeedingStation* station = item.as_feeding_station();
    if (station)
        for (int slot = 0; slot < FeedingStation::slot_count; ++slot) {
            Item* food = station->food_item(slot);
            if (food && !food->actor && create_food_slot_actor(*station, slot)) changed = true;
        }

    bool placed_now = false;
    // An item is placed once per actor. Later changes of height go through place_item_actor, which
    // leaves the heading alone.
    if (!actor->placed) {
        float x = 0, z = 0;
        footprint_centre(item, item.x, item.y, x, z);
        if (item.item_flags & Item::flag_tilt) {
            // The shear is multiplied with the local matrix as it stands after the heading is set,
            // so the heading must come first. The tilt is one off-diagonal entry that ties the
            // first axis to the third; a tilt of 0 leaves the matrix as it was.
            actor->set_heading(item.orientation);
            Matrix44 shear = Matrix44::identity();
            shear.m[0][2] = item.tilt;
            Matrix44 turned;
            matrix_multiply(turned, shear, actor->frame->local);
            actor->frame->local = turned;
            actor->set_position(x, z, item.z);
            // The local matrix was written directly, so the frame has to be told that matrices
            // derived from it are out of date.
            actor->frame->set_dirty();
        } else {
            actor->set_position(x, z, item.z);
            int heading = item.orientation;
            // For water level pieces two or more cells wide, headings 0 and 4 change places; a
            // heading of 2 or 6 stays. One-cell pieces keep their orientation as it is.
            if (info && info->item_type == item_type_water_level_piece && info->width >= 2) {
                if (heading == 0) heading = 4;
                else if (heading == 4) heading = 0;
            }
            actor->set_heading(heading);
        }
        actor->placed = 1;
        placed_now = changed = true;
    }

    Actor* marker = item.repair_marker ? item.repair_marker->actor : nullptr;
    // Runs when either side is new: an item just placed or a marker just made. From then on the
    // marker's callback changes its height and turn but keeps the x and y set here.
    if (marker && (placed_now || marker_made)) {
        const Vec3 p = actor->get_position();
        marker->set_position(p.x, p.y, item.z + model_top(item));
    }

    // The food is laid out again when the station was placed, or when a marker or food actor was
    // made in this frame. All filled slots are redone, not only the new one.
    if (changed && station)
        for (int slot = 0; slot < FeedingStation::slot_count; ++slot) {
            Item* food = station->food_item(slot);
            if (!food || !food->actor) continue;
            const ItemInfo* food_info = food->info();
            uint16_t cx = 0, cz = 0;
            // The station names the cell for the slot, given how wide the food is when turned;
            // food without a type record counts as one cell wide. The food takes its height from
            // the station, not from itself.
            station->food_cell(cx, cz, slot,
                               static_cast<uint16_t>(food_info ? food_info->get_width(food->orientation) : 1));
            float x = 0, z = 0;
            footprint_centre(*food, cx, cz, x, z);
            food->actor->set_position(x, z, item.z);
            food->actor->set_heading(food->orientation);
        }

    // A fence that can break and has reached the darkening limit discards the merged fence mesh.
    // The test has no memory, so this repeats on each frame in which the item step handles such a
    // fence.
    if (info && info->item_type == item_type_fence && type && type->breakage() != 0 &&
        item.damage >= item_constants.drk_min_bl)
        if (ZooDrawing* drawing = zoo_drawings.find(item.zoo())) drawing->reset_fence_mesh();

    if (!item.emitter || !info) return;
    // Effects of other item classes run on even when the item is out of sight. Class 3 goes on
    // below, where its particles move only with a view and a visible actor.
    if (info->item_class != 3) {
        item.place_particles();
        item.advance_particles(view);
        return;
    }
    item.particle_place.time_mode = 0;
    if (view && actor->visible) {
        item.place_particles();
        item.advance_particles(view);
    }
    ParticleEmitter& effect = *item.emitter;
    // The mesh that the effect's actor holds takes precedence over the emitter's own, because that
    // is the one the actor carries. The marking is done even when the particles were not advanced.
    plane* mesh = effect.actor && effect.actor->mesh ? effect.actor->mesh : effect.mesh;
    if (mesh) mark_effect_materials(*mesh);
}

void ZooView::place_item_actor(Item& item) {
    Actor* actor = item.actor;
    // An item without a placed actor needs nothing here: pre_render_one_item reads the current
    // height when it places the actor.
    if (!actor || !actor->placed) return;
    const Vec3 p = actor->get_position();
    actor->set_position(p.x, p.y, item.z);
}

// ---- The decor step ----

void ZooView::pre_render_decor() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    for (int32_t k = zoo->decor_count(); k >= 1; --k)
        if (Decor* decor = zoo->decor(k)) pre_render_one_decor(*decor);
}

// Tells whether the sky decor is drawn. The fog settings are read on the first call and kept, so
// later changes to them have no effect on this test.
bool ZooView::far_scenery_shown(const Zoo& zoo) {
    if (!view) return false;
    if (!fog_read) {
        fog_enabled = game_play_res.get_int("VIEW3D", "FOGENABL");
        fog_distance = game_play_res.get_float("VIEW3D", "FOGDIST");
        fog_read = 1;
    }
    float near = 0, far = 0;
    fog_range(near, far);
    const float w = zoo.width, d = zoo.depth;
    // The sky shows when the fog's far end, less the set distance, lies beyond the zoo's diagonal.
    // A zoo of 100 by 100 cells has a diagonal of about 4525 units, so with a distance of 500 the
    // far end must pass 5025.
    return far - fog_distance > 32.0f * std::sqrt(w * w + d * d);
}

void ZooView::pre_render_one_decor(Decor& decor) {
    Actor* actor = decor.actor ? decor.actor : create_decor_actor(decor);
    if (!actor) return;
    // Decor does not move, so its position and heading are set once per actor. Whether the sky
    // shows is asked again on each call, since the fog range can change with the view.
    if (!actor->placed) {
        actor->set_position(decor.position[0], decor.position[1], decor.position[2]);
        actor->set_rotation(decor.heading, actor->pitch, actor->roll);
        actor->placed = 1;
    }
    if (decor.kind() == decor_sky)
        if (Zoo* zoo = decor.zoo()) actor->shown = far_scenery_shown(*zoo) ? 1 : 0;
    decor.place_particles();
    decor.advance_particles(view);
}

// ---- The boat step ----

void ZooView::pre_render_boat() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    for (int32_t k = zoo->list(list_boat_lakes).count; k >= 1; --k) {
        BoatLake* lake = zoo->boat_lake(k);
        BoatFleet* fleet = lake ? lake->fleet : nullptr;
        // Boats count from 0, unlike the lakes, which count from 1. A lake without a fleet skips
        // the loop.
        for (int b = 0; fleet && b < fleet->boat_count(); ++b)
            if (Boat* boat = fleet->boat(b)) pre_render_one_boat(*boat);
    }
}

void ZooView::pre_render_one_boat(Boat& boat) {
    Actor* actor = boat.actor ? boat.actor : create_boat_actor(boat);
    ZooDrawing* drawing = drawing_of(boat);
    if (!actor || !drawing) return;
    // Boats move, so there is no placed mark as there is for items and decor; position and turn
    // are written on each call.
    actor->set_position(boat.position[0], boat.position[1], boat.position[2]);
    actor->set_rotation(boat.yaw, boat.pitch, 0.0f);
    boat.place_particles(); // a boat's effect is moved, not advanced, here
    sound_man.update_unit_sound(actor);
    // The cell is taken from the position just set, and the actor and its effect are moved to that
    // cell's sector together.
    move_with_effect(boat, *actor, sector_under(*drawing, boat.position[0], boat.position[1]));
}

// ---- The train step ----

void ZooView::pre_render_train() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    for (int32_t k = zoo->list(list_train_stations).count; k >= 1; --k) {
        TrainStation* station = zoo->train_station(k);
        TrainSystem* train = station ? station->train.get() : nullptr;
        // Vehicles count from 0 within a train, while stations count from 1. A station without a
        // train has nothing to draw.
        for (int32_t v = 0; train && v < train->vehicle_count; ++v)
            if (TrainVehicle* car = train->vehicle(v)) pre_render_train_car(*car);
    }
}

void ZooView::pre_render_train_car(TrainVehicle& car) {
    Actor* actor = car.actor ? car.actor : create_train_car_actor(car);
    if (!actor) return;
    actor->set_position(car.position[0], car.position[1], car.position[2]);
    actor->set_rotation(car.heading, car.pitch, 0.0f);
    // Particles are placed after the actor has been moved, so that they start from where the
    // vehicle is in this frame.
    car.place_particles();
    car.advance_particles(view);
    // The train sounds once, from its engine.
    if (car.kind == TrainVehicle::kind_engine) sound_man.update_unit_sound(actor);
}

// ---- The thought-bubble step ----

void ZooView::pre_render_thought_bubble() {
    if (!current_zoo()) return;
    // Slots count from 1 and may be empty, so the walk covers the slot count and tests each entry.
    for (int32_t slot = thought_bubble_list.slot_count(); slot >= 1; --slot)
        if (ThoughtBubble* bubble = thought_bubble_list.get(static_cast<uint32_t>(slot)))
            pre_render_one_bubble(*bubble);
}

void ZooView::pre_render_one_bubble(ThoughtBubble& bubble) {
    Actor* actor = bubble.actor ? bubble.actor : create_bubble_actor(bubble);
    ZooDrawing* drawing = drawing_of(bubble);
    if (!actor || !drawing) return;
    actor->set_position(bubble.x, bubble.y, bubble.z);
    // A bubble drifts from cell to cell and is handed to the sector below it each time. If there
    // is none, it stays in the sector it had.
    if (Sector* sector = sector_under(*drawing, bubble.x, bubble.y)) sector->add_actor(actor);
}

// ---- The unit step ----

namespace {

// The walrus and the aquatic class without tasks live in the water sector wherever they are.
bool in_water_sector(const Unit& unit) { return unit.is_walrus() || unit.species() == aquatic_species; }

// The sector of the cell under the footprint's first corner.
Sector* unit_cell_sector(const ZooDrawing& drawing, const Unit& unit) {
    // Taking off half the footprint leads from the centre to the first corner. A unit of size 2 at
    // x 100 gives 100 - 32 = 68, which is cell 2. The unit's z is a ground coordinate here; its
    // height is a separate field.
    const float half = static_cast<float>(unit.size) * 16.0f;
    return drawing.actor_sector_at(static_cast<int>((unit.x - half) / 32.0f),
                                   static_cast<int>((unit.z - half) / 32.0f));
}

int item_type_of(uint32_t item_id) {
    // Id 0 means no item. That, an item that is gone and an item without a type record all give
    // type 0, which the callers simply compare with the types they look for.
    const Item* item = item_id ? item_array.item(item_id) : nullptr;
    const ItemInfo* info = item ? item->info() : nullptr;
    return info ? info->item_type : 0;
}

// A person of a human type, an animal of its species row; null for any other unit or a row naming none.
ModelHandle* unit_model(const Unit& unit) {
    if (unit.is_human()) {
        const HumanModelInfo* info = model_human_res.get(unit.human_model());
        return info ? info->get_model() : nullptr;
    }
    if (unit.is_animal()) {
        const SpeciesModelInfo* info = model_species_res.get(unit.species_model());
        return info ? info->get_model() : nullptr;
    }
    return nullptr;
}

// Moves the actor, and its object's effect, into the sector when they lie elsewhere.
void follow_into(Sector* sector, Actor* actor, WorldObject* object) {
    // Accepts a null actor, so callers can pass a prop or crown whose actor has not been made.
    if (!sector || !actor) return;
    if (actor->sector != sector) sector->add_actor(actor);
    Actor* effect = object && object->emitter ? object->emitter->actor : nullptr;
    if (effect && effect->sector != sector) sector->add_actor(effect);
}

Unit* unit_of(Actor* actor) {
    WorldObject* owner = owner_of(actor);
    return owner ? static_cast<Unit*>(owner->as_unit()) : nullptr;
}

// The caustic frame a material shows, read back from its stage-1 texture's name; -1 for none.
int shown_caustic_frame(const Material& m) {
    const Texture* t = m.textures[1];
    if (!t || std::strncmp(t->name, "caustv", 6) != 0) return -1;
    const char* digits = t->name + 6;
    // A name that ends right after the prefix fails on the first digit, before the second one is
    // read. The name caustv07 gives 7.
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return -1;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

} // namespace

// Makes an actor with blended materials and no per-frame callback. The caller passes both the
// owner record and the untyped owner, and these may differ. When creation fails the result is
// null; an actor without a mesh comes back with nothing changed.
Actor* ZooView::create_ghost_actor(ModelHandle* model, uint32_t kind, void* data, ActorOwnerRecord& owner,
                                   Sector* sector) {
    ActorCreateInfo create;
    create.owner_record = &owner;
    create.sector = sector;
    create.scene = park_scene();
    create.model = model;
    create.kind = kind;
    create.owner = data;
    Actor* actor = actor_list.create_actor(create);
    if (!actor || !actor->mesh) return actor;
    if (actor->mesh->material_count() > 0) {
        // Blend modes 0 and 1 become 5 and 6; other modes stay as they are. The grouping by
        // material follows, because it has to see the new modes.
        for (Material& m : actor->mesh->materials)
            if (m.blend_mode == 0) m.blend_mode = 5;
            else if (m.blend_mode == 1) m.blend_mode = 6;
        actor->mesh->group_by_material(true);
        actor->mesh->set_changed(plane::changed_materials);
    }
    return actor;
}

Actor* ZooView::create_unit_actor(Unit& unit) {
    ZooDrawing* drawing = drawing_of(unit);
    if (!drawing || !parent_ready(unit)) return nullptr;
    // The sector is required even though the actor may be moved later: a unit standing over no
    // sector gets no actor until it stands over one.
    Sector* sector = in_water_sector(unit) ? drawing->water_sector : unit_cell_sector(*drawing, unit);
    if (!sector) return nullptr;
    ModelHandle* model = unit_model(unit);
    // A unit fades in with its first actor only. The flag is set further down once creation has
    // succeeded, so a failed attempt does not use up the fade.
    const int8_t fade = (unit.flags & Unit::flag_actor_built) ? 0 : 1;
    ActorCreateInfo create = actor_record(unit, sector, model, actor_kind_unit, unit_actor_callback, fade);
    if (unit.is_walrus()) create.share_geometry = 0; // its skin colour changes per animal
    Actor* actor = actor_list.create_actor(create);
    if (!actor) return nullptr;
    apply_shadow_setting(*actor);
    if (const UHuman* human = unit.as_UHuman()) human->apply_textures(actor);
    if (unit.is_animal() && actor->mesh) {
        // Tank animals take the caustic light. The GL device draws it on every machine, so the device's
        // capability bit for it is not asked.
        const SpeciesModelInfo* info = model_species_res.get(unit.species_model());
        if (info && (info->marine || info->amphibious) && unit.get_tank(-1, -1)) {
            actor->mesh->set_undersea(true, Vec3{0.0f, 0.0f, 0.0f});
            // Of the coarser meshes only the first is switched to the underwater light here. The
            // callback checks this for each mesh and passes over those without it.
            if (plane* lod = actor->mesh->lods[1]) lod->set_undersea(true, Vec3{0.0f, 0.0f, 0.0f});
        }
    }
    unit.flags |= Unit::flag_actor_built;
    return actor;
}

void ZooView::unit_actor_callback(Actor* actor, View3D&, uint32_t pass) {
    Unit* unit = pass == 1 && actor ? unit_of(actor) : nullptr;
    if (!unit) return;
    if (!actor->anim_template) unit->play_queue_animation(actor);
    if (!actor->mesh || !actor->mesh->undersea) return;
    // A new picture every 100 ms and 32 of them, so the light repeats after 3.2 seconds. At 12345
    // ms the count is 123, and 123 % 32 = 27 gives caustv27.
    const int frame = static_cast<int>((app_game_time_ms / 100) % 32);
    for (int level = 0; level <= 4; ++level) {
        plane* mesh = level == 0 ? actor->mesh : actor->mesh->lods[level];
        // The walk ends at the first missing level of detail, so meshes behind a gap would not be
        // updated.
        if (!mesh) break;
        if (!mesh->undersea) continue;
        for (Material& m : mesh->materials) {
            // Comparing with the picture already shown limits loading to the moments when the
            // number changes. If a load fails, the material has no such texture, reads as -1, and
            // the load is tried again at the next pass.
            if (m.pass != 1 || shown_caustic_frame(m) == frame) continue;
            char name[12];
            std::snprintf(name, sizeof name, "caustv%02d", frame);
            const TextureUseStamp stamp(TextureUseStamp::frame_use_stamp);
            Texture* texture = texture_manager.load(name, 5);
            m.set_texture(1, texture);
            mesh->set_changed(plane::changed_materials);
            // The reference gained by loading is given back after the material has received the
            // texture. Releasing it earlier could drop the texture before the material uses it.
            if (texture) texture_manager.release(texture);
        }
    }
}

void ZooView::pre_render_unit() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    for (int32_t k = zoo->list(list_units).count; k >= 1; --k) {
        Unit* unit = unit_of(zoo->unit(static_cast<int16_t>(k)));
        if (!unit) continue;
        if (unit->inside_item) {
            const int type = item_type_of(unit->inside_item);
            // A unit inside an item is normally left out. The exceptions are shelters, the two
            // shows, and rides by train or boat, whose passengers still need their step.
            const bool shown_inside = type == item_type_shelter || type == item_type_seal_show ||
                                      type == item_type_walrus_show || unit->get_riding_train_station() ||
                                      unit->get_riding_boat_lake();
            if (!shown_inside) continue;
        }
        pre_render_one_unit(*unit);
    }
}

// Brings the unit and everything that goes with it up to date. The order counts: missing actors
// first, then the placement, then particles that start from it, then the removal of spent effects,
// and last the move between sectors and the sound.
void ZooView::pre_render_one_unit(Unit& unit) {
    Actor* actor = unit.actor ? unit.actor : create_unit_actor(unit);
    ZooDrawing* drawing = drawing_of(unit);
    if (!actor || !drawing) return;

    for (int k = 0; k < unit.prop_count && k < Unit::max_props; ++k) {
        Item* prop = item_array.item(unit.props[k].item);
        if (!prop || prop->actor) continue;
        // create_item_actor chooses the sector from the prop's own cell, which need not be the
        // unit's. The new actor is therefore moved to the unit's sector at once.
        if (Actor* made = create_item_actor(*prop); made && made->sector != actor->sector && actor->sector)
            actor->sector->add_actor(made);
    }
    const uint16_t null_model = model_res.find_model("NULL1", 0);
    // Effects hang on actors made from this model. If it is not found, which find_model reports as
    // 0, the effects get no actor, while the rest of the step goes on.
    ModelInfo* null_info = null_model ? model_res.get(null_model) : nullptr;
    for (int k = 0; k < unit.effect_count && k < Unit::max_effects; ++k) {
        WorldObject* effect = unit.effects[k].object;
        if (effect && !effect->actor && null_info)
            create_ghost_actor(null_info->get_model(), actor_kind_unit, effect, *effect, actor->sector);
    }

    // A star animal's crown.
    Crown* crown = dynamic_cast<Crown*>(unit.attached);
    if (crown) {
        // The crown can be made at this point because the animal's actor already exists;
        // create_crown_actor returns null otherwise.
        Actor* made = crown->actor ? crown->actor : create_crown_actor(*crown);
        if (made && actor->sector && made->sector != actor->sector) actor->sector->add_actor(made);
    }

    if (!unit.parent) {
        // The turn and the plain position are set first, because the offset below is worked out
        // through the actor as it then stands. A unit with a parent skips this whole block.
        actor->set_rotation(unit.heading.get_radian(), unit.heading.pitch, unit.heading.second_angle);
        actor->set_position(unit.x, unit.z, unit.height);
        // An animal stands moved by its model's offset, turned with it.
        if (const SpeciesModelInfo* m = unit.is_animal() ? model_species_res.get(unit.species_model()) : nullptr) {
            Vec3 at{unit.x, unit.z, unit.height};
            actor_point_world(*actor, m->values, at);
            actor->set_position(at.x, at.y, at.z);
        }
        for (int k = 0; k < unit.effect_count && k < Unit::max_effects; ++k) {
            WorldObject* effect = unit.effects[k].object;
            // Effects with a parent of their own are left to it. The others start at the unit's
            // plain position, without the model offset, but with the actor's turn.
            if (!effect || effect->parent) continue;
            effect->start_position[0] = unit.x;
            effect->start_position[1] = unit.z;
            effect->start_position[2] = unit.height;
            effect->start_rotation[0] = actor->yaw;
            effect->start_rotation[1] = actor->pitch;
            effect->start_rotation[2] = actor->roll;
            if (effect->actor) {
                effect->actor->set_position(unit.x, unit.z, unit.height);
                effect->actor->set_rotation(actor->yaw, actor->pitch, actor->roll);
            }
        }
    }

    unit.place_particles();
    unit.advance_particles(view);
    for (int k = 0; k < unit.prop_count && k < Unit::max_props; ++k)
        if (Item* prop = item_array.item(unit.props[k].item); prop && prop->actor) {
            prop->place_particles();
            prop->advance_particles(view);
        }
    for (int k = 0; k < unit.effect_count && k < Unit::max_effects; ++k)
        if (WorldObject* effect = unit.effects[k].object) {
            effect->place_particles();
            effect->advance_particles(view);
        }
    if (crown) {
        crown->place_particles();
        crown->advance_particles(view);
    }

    // Effects whose particles have all died are dropped; the rest close up.
    int kept = 0;
    for (int k = 0; k < unit.effect_count && k < Unit::max_effects; ++k) {
        WorldObject* effect = unit.effects[k].object;
        if (effect && effect->emitter && effect->emitter->finished()) {
            // The unit's list owns its effects, so a finished one is deleted here. With A, B and C
            // in the list and B finished, A stays in slot 0, C moves to slot 1 and the count
            // becomes 2.
            delete effect;
            continue;
        }
        unit.effects[kept++] = unit.effects[k];
    }
    // The freed slots still hold old copies: in that example slot 2 would go on pointing at C.
    // Clearing them leaves one slot per effect, so none can be reached or deleted twice.
    for (int k = kept; k < unit.effect_count && k < Unit::max_effects; ++k) unit.effects[k] = UnitEffect{};
    unit.effect_count = static_cast<int8_t>(kept);
    // The actor plays what the unit does now; one that has played nothing yet keeps its rest pose until the
    // unit's first order starts it.
    if (actor->anim_template) unit.refresh_animation(actor);

    Sector* target = nullptr;
    // A unit on a parent follows the parent's sector. If the parent has no actor, the target is
    // null and the unit stays where it is.
    if (unit.parent) target = unit.parent->actor ? unit.parent->actor->sector : nullptr;
    else target = in_water_sector(unit) ? drawing->water_sector : unit_cell_sector(*drawing, unit);
    // Comes after the other choices so that it overrides them: a unit in a shelter goes to the
    // hidden sector, whether or not it is an aquatic one or has a parent.
    if (unit.inside_item && item_type_of(unit.inside_item) == item_type_shelter) target = drawing->hidden_sector;
    if (target && actor->sector != target) {
        follow_into(target, actor, &unit);
        for (int k = 0; k < unit.prop_count && k < Unit::max_props; ++k)
            if (Item* prop = item_array.item(unit.props[k].item)) follow_into(target, prop->actor, prop);
        if (crown) follow_into(target, crown->actor, crown);
    }
    for (int k = 0; k < unit.effect_count && k < Unit::max_effects; ++k) {
        WorldObject* effect = unit.effects[k].object;
        // An effect on a parent goes by the parent's sector, which may change while the unit's
        // does not. This is why it runs outside the test above.
        Actor* parent_actor = effect && effect->parent ? effect->parent->actor : nullptr;
        if (effect && effect->actor && parent_actor && parent_actor->sector)
            follow_into(parent_actor->sector, effect->actor, nullptr);
    }
    sound_man.update_unit_sound(actor);
}

// ---- Carried items ----

void ZooView::pre_render_item_carried_item() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    for (int which = 0; which < 2; ++which)
        for (int32_t k = zoo->item_count(which); k >= 1; --k)
            if (Item* item = zoo->item(k, which); item && item->server) pre_render_carried_item(*item->server);
}

// Expects the server to be a prop and does nothing for other objects. It makes the prop's actor if
// needed, then sees to the items in its two hands.
void ZooView::pre_render_carried_item(WorldObject& object) {
    Prop* prop = object.as_prop();
    if (!prop) return;
    Actor* actor = prop->actor ? prop->actor : create_item_actor(*prop);
    if (!actor) return;
    const std::pair<uint8_t, uint32_t> hands[] = {{prop->holds_a, prop->held_a}, {prop->holds_b, prop->held_b}};
    for (auto [holds, id] : hands) {
        // The flag decides whether the hand is full; the id is looked up only when it is set. An
        // id whose item is gone is skipped too.
        Item* carried = holds ? item_array.item(id) : nullptr;
        if (!carried) continue;
        if (!carried->actor) {
            Actor* made = create_item_actor(*carried);
            // What the prop holds belongs in the prop's sector, while create_item_actor has chosen
            // one from the carried item's own cell.
            if (made && actor->sector && made->sector != actor->sector) actor->sector->add_actor(made);
        }
        carried->place_particles();
        carried->advance_particles(view);
    }
}
