/*
 * Gives a park item a light object and a glow that faces the camera. The light object comes from
 * set_up() or a read, while the glow is built lazily by glow() and thrown away by free_glow(), so
 * a save never holds it. Both the first placing and a later reseat() take their point from
 * light_position(). Outside glow() and update_glow() the billboard's quad pointer stays null,
 * because the model handle owns the quad.
 */
#include "world/items/lamp.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/billboard.h"

// Defined here and not in the header, which only declares Billboard and ModelHandle: unique_ptr
// needs the full types to destroy them.
Lamp::Lamp() = default;

Lamp::~Lamp() { Lamp::release(); }

int Lamp::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    int r = Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    light_object = std::make_unique<WorldObject>();
    light_object->set_active();
    return r;
}

void Lamp::free_glow() {
    glow_model.reset();
    if (glow_board) glow_board->deinit(true); // the quad went with the model
    glow_board.reset();
}

void Lamp::release() {
    Item::release();
    light_object.reset();
    free_glow();
}

void Lamp::release_models(bool fade) {
    // Only the light's model goes; the light object itself stays, unlike in release().
    if (light_object) light_object->release_model(false);
    free_glow();
    Item::release_models(fade);
}

void Lamp::reseat() {
    Item::reseat();
    if (!glow_board || !glow_model) return;
    glow_board->set_position(light_position());
    // glow() gave the model its bounding sphere at the old place, so the centre has to follow the
    // board by hand.
    glow_model->bounding_centre[0] = glow_board->position.x;
    glow_model->bounding_centre[1] = glow_board->position.y;
    glow_model->bounding_centre[2] = glow_board->position.z;
}

Vec3 Lamp::light_position() const {
    static constexpr float turns[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}; // (c, s) for 0, 2, 4, 6
    const ItemInfo* record = info();
    const float* l = record ? record->lamp_light_pos : nullptr;
    const float lx = l ? l[0] : 0.0f, ly = l ? l[1] : 0.0f, lz = l ? l[2] : 0.0f;
    // The mask drops the low bit, so orientation 2 or 3 picks row 1, (0, 1); a light point of (4,
    // 0) then becomes (0, 4).
    const float c = turns[(orientation & 6) / 2][0], s = turns[(orientation & 6) / 2][1];
    const float w = static_cast<float>(x2 - x + 1), d = static_cast<float>(y2 - y + 1);
    // Cells are 32 units wide and the light turns about the middle of the footprint: x = 3 and x2
    // = 4 give 96 + 32 = 128. Without a record the offset is 0 and the light sits at that middle.
    return Vec3{static_cast<float>(x) * 32.0f + w * 16.0f + c * lx - s * ly,
                static_cast<float>(y) * 32.0f + d * 16.0f + c * ly + s * lx, z + lz};
}

ModelHandle* Lamp::glow() {
    if (glow_model) return glow_model.get();
    glow_board = std::make_unique<Billboard>();
    glow_board->create(light_position(), glow_size, glow_size, glow_texture, 0, 254, 255, 114, 255, glow_toward_camera,
                       0.0f, 0.0f, 0.0f, 6, 0x20000, 2, 0, 0);
    glow_model = std::make_unique<ModelHandle>();
    const Vec3& p = glow_board->position;
    const float sphere[4] = {p.x, p.y, p.z, glow_size};
    glow_model->create_from_mesh(glow_board->quad, sphere);
    glow_board->quad = nullptr; // the model owns the quad now
    return glow_model.get();
}

void Lamp::update_glow(View3D& view) {
    if (!glow_board || !light_object || !light_object->actor) return;
    // The actor's mesh is only lent to the board for this update. The pointer is cleared
    // afterwards so that the board keeps no mesh it does not own.
    glow_board->quad = light_object->actor->mesh;
    glow_board->update(view);
    glow_board->quad = nullptr;
}

int Lamp::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[12];
    ByteWriter w(block, sizeof block);
    w.u32(light_object ? 1u : 0u);
    w.u32(0); // the glow and its model are made again on request
    w.u32(0);
    if (!file.write(block, sizeof block)) return 0;
    return !light_object || light_object->write(file) ? 1 : 0;
}

int Lamp::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[12];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    const uint32_t has_light = r.u32();
    // Dropped only once the block has been read. If the light object's own read then fails, the
    // lamp is left without a light, not with a half-read one.
    free_glow();
    light_object.reset();
    if (!has_light) return 1;
    auto fresh = std::make_unique<WorldObject>();
    if (!fresh->read(file)) return 0;
    light_object = std::move(fresh);
    return 1;
}
