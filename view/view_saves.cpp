/*
 * Stores the park view's state in a save as two pieces, the main view's camera and the shown zoo's
 * id, and restores it. Reading checks the whole record before it touches the views, so a rejected
 * record leaves them as they were.
 */
#include "view/view_saves.h"

#include "game/save/save_pieces.h"
#include "platform/byte_stream.h"
#include "render3d/scene/view3d.h"
#include "view/zoo_view.h"

#include <cmath>
#include <vector>

ZooViewSaves zoo_view_saves;

int ZooViewSaves::write_record(File& file) {
    Camera c;
    if (zoo_view.view) zoo_view.view->get_camera(c);
    ByteWriter w;
    // One 32-bit integer and nine floats, 40 bytes. read_record takes the values in this same
    // order, so the two lists must change together.
    w.i32(c.mode);
    for (float v :
         {c.centre.x, c.centre.y, c.centre.z, c.yaw, c.pitch, c.roll, c.distance, c.fov_tangent, c.ortho_scale})
        w.f32(v);
    return put_piece(file, w) && put_u16_piece(file, static_cast<uint16_t>(zoo_view.zoo_id));
}

int ZooViewSaves::read_record(File& file) {
    std::vector<uint8_t> bytes;
    uint16_t zoo = 0;
    if (!get_piece(file, bytes, camera_record_size) || !get_u16_piece(file, zoo)) return 0;
    ByteReader r(bytes.data(), bytes.size());
    Camera c;
    c.mode = r.i32();
    for (float* v : {&c.centre.x, &c.centre.y, &c.centre.z, &c.yaw, &c.pitch, &c.roll, &c.distance, &c.fov_tangent,
                     &c.ortho_scale}) {
        *v = r.f32();
        // A NaN or infinite value would spread through the camera's matrices, so it rejects the
        // record.
        if (!std::isfinite(*v)) return 0;
    }
    if (c.mode != Camera::perspective && c.mode != Camera::orthographic) return 0;
    // Both views show the one camera.
    for (View3D* v : {zoo_view.view, zoo_view.back_view})
        if (v) {
            v->set_camera(c);
            v->invalidate();
        }
    zoo_view.set_zoo(static_cast<int16_t>(zoo));
    zoo_view.mode = 0;
    return 1;
}

View3D* ZooViewSaves::main_view() { return zoo_view.view; }

void ZooViewSaves::close_panels() {}
