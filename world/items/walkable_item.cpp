/*
 * Builds a placed collision copy of an item's walkable model and probes it with a vertical segment
 * to find the surface height. The copy is tied to the item's position, so reseating makes it anew.
 */
#include "world/items/walkable_item.h"

#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/direction.h"
#include "render3d/geometry.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"

namespace {
constexpr float probe_top = 4480.0f;
constexpr float probe_bottom = -400.0f;
} // namespace

// Defined here, where plane is a complete type, as the unique_ptr member needs for its deletion.
WalkableItem::WalkableItem() = default;

WalkableItem::~WalkableItem() { WalkableItem::release(); }

void WalkableItem::release() {
    mesh.reset();
    Item::release();
}

void WalkableItem::reseat() {
    Item::reseat();
    build_mesh();
}

void WalkableItem::after_add() {
    Item::after_add();
    if (!mesh) build_mesh();
}

void WalkableItem::build_mesh() {
    // Dropped first, so an early return leaves no mesh at an outdated place.
    mesh.reset();
    const ItemInfo* record = info();
    ModelInfo* model = record && record->walkable_model ? model_res.get(record->walkable_model) : nullptr;
    ModelHandle* handle = model ? model->get_model() : nullptr;
    plane* source = handle ? handle->lod_mesh(0) : nullptr;
    if (!source) return;
    auto copy = std::make_unique<plane>(source->vertex_kind, 0);
    copy->create(0, 0, 0, 1);
    if (!copy->append(*source, true, 0)) return;
    Direction heading;
    heading.set_octant(orientation);
    Matrix44 place;
    matrix_rotation_z(place, heading.get_radian());
    // Cells are 32 units wide: x = 10 and x2 = 11 give w = 2 and a centre at 320 + 32 = 352.
    const float w = static_cast<float>(x2 - x + 1), d = static_cast<float>(y2 - y + 1);
    matrix_set_translation(place,
                           {static_cast<float>(x) * 32.0f + w * 16.0f, static_cast<float>(y) * 32.0f + d * 16.0f, z});
    TransformFrame& frame = copy->get_frame(0);
    frame.local = place;
    frame.set_dirty();
    frame.update();
    mesh = std::move(copy);
}

bool WalkableItem::height_at(float px, float py, float& height) const {
    if (!mesh) return false;
    const Segment probe{{px, py, probe_top}, {px, py, probe_bottom}};
    float t = 0.0f;
    if (!mesh->intersect_segment(t, probe)) return false;
    // The hit parameter t is turned back into a point on the probe, whose z is the height.
    height = segment_point_at(probe, t).z;
    return true;
}
