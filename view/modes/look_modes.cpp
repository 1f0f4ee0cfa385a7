// The designer's looking tools: the scattering tuner (mode 23) with its constants file, the circling light
// show (mode 21) and the vertex normals of the mesh under the mouse (mode 22).
#include "view/modes/look_modes.h"

#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "platform/fs.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/states/shader.h"
#include "render3d/transform_frame.h"
#include "view/modes/view_modes.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs three looking tools, which process and render pick by mode number. The tuner edits the
// host's live scattering block through the row table below, which also sets the order of the
// screen rows and of the lines written to disk. The light show needs enter, process and leave in
// that order: enter switches off the lights that are on, the first step finds none on and adds its
// own, and leave removes those before the saved ones return. The normals tool keeps one length,
// changed while processing and read while drawing.
struct ScatterRow {
    const char* file_label;
    const char* screen_label;
    // Place of the value in ScatteringParams, counted in floats from its start. A field added or
    // moved there shifts the meaning of these numbers, so both must change together.
    int value;
};

// The three direction rows must stay last, since the tuner allows negative values from row 8 on.
constexpr ScatterRow scatter_rows[LookModes::scatter_row_count] = {
    {"Rayleigh : ", "RAYLEIGH:", 19},
    {"Mie : ", "MIE:", 20},
    {"Inscattering : ", "INSCATTERING:", 21},
    {"G : ", "G:", 22},
    {"DistanceModifier : ", "DISTANCEMODIFIER:", 23},
    {"Red : ", "RED:", 15},
    {"Green : ", "GREEN:", 16},
    {"Blue : ", "BLUE:", 17},
    {"DirectionX : ", "DIRECTIONX:", 12},
    {"DirectionY : ", "DIRECTIONY:", 13},
    {"DirectionZ : ", "DIRECTIONZ:", 14},
};

constexpr uint16_t look_key_up = 0x4800;
constexpr uint16_t look_key_down = 0x5000;
constexpr uint32_t look_amber = 0xFFFFCC00u;

// Reads the parameter block as an array of floats and returns a reference, so a write lands in the
// block itself. The row must be within 0 to 10; nothing is checked here.
float& scatter_value(ScatteringParams& p, int row) { return reinterpret_cast<float*>(&p)[scatter_rows[row].value]; }

// Light i of the show at the clock readings t1 to t3, over a map of width × depth cells.
void look_light_place(Light& light, int index, uint32_t t1, uint32_t t2, uint32_t t3, int width, int depth) {
    // World size of the map at 32 units a cell, with one cell more on each side length: 99 cells
    // give 3200. The longer side bounds the radius on both axes.
    const float w = static_cast<float>((width + 1) * 32), d = static_cast<float>((depth + 1) * 32);
    const float s = std::max(w, d);
    // The radius swings between -s and s about every 21 seconds. Each index is 7500 ms ahead of
    // the one before, 2.25 radians, so the lights don't move together.
    const float r = std::sin(static_cast<float>((double(t1) + 7500.0 * index) * 0.0003)) * s;
    const double spin = double(t2) * double(index); // no overflow of the product
    // The angle swings by 3 pi, one and a half turns, to either side, and faster for a higher
    // index. Index 0 keeps angle 0 and so only moves along the first axis, through the middle of
    // the map.
    const float a = static_cast<float>(std::sin(spin * 0.0000098436576) * 9.424778);
    light.position[0] = std::cos(a) * r + w * 0.5f;
    light.position[1] = std::sin(a) * r + d * 0.5f;
    // Height between -1 and 99, one swing in about 12.6 seconds.
    light.position[2] = static_cast<float>(std::sin((double(t3) + 2700.0 * index) * 0.0005) * 50.0 + 49.0);
    light.mark_changed();
}

} // namespace

// Only the error message uses this text here. write_scattering_file joins the folder and file name
// itself, so a new name must be set in both places and in the hint on screen.
const char* const LookModes::scattering_file = "USERDATA\\scattering_constant.txt";

std::string LookModes::scattering_text(const ScatteringParams& p) {
    std::string text;
    // scatter_value needs a block it may change, so the const argument is copied first.
    ScatteringParams copy = p;
    for (int row = 0; row < scatter_row_count; ++row) {
        char value[48];
        std::snprintf(value, sizeof value, "%.2f", double(scatter_value(copy, row)));
        text += scatter_rows[row].file_label;
        text += value;
        text += "\r\n";
    }
    return text;
}

bool LookModes::write_scattering_file(const ScatteringParams& p) {
    std::string path;
    if (!platform::fs_safe_join(path, "USERDATA", "scattering_constant.txt")) return false;
    const std::string text = scattering_text(p);
    return platform::fs_write_replacing(path.c_str(), text.data(), static_cast<uint32_t>(text.size()));
}

// The field starts at 0, which would draw every normal as a point.
void LookModes::init() { normal_length = 1.0f; }

void LookModes::enter(int8_t mode) {
    if (mode != ZOOVIEW_MODE_LIGHT_SHOW) return;
    Scene* scene = park_scene();
    if (!scene) return;
    // Records only lights that are on, so leave doesn't switch on one that was already off.
    auto save = [this](Light* light) {
        if (!light || !light->enabled) return;
        light->enabled = 0;
        saved_lights.push_back(light);
        ++saved_light_count;
    };
    for (int32_t i = scene->light_count(); i-- > 0;) save(scene->get_light(i));
    for (int32_t n = scene->sector_count(); n >= 1; --n)
        if (Sector* sector = scene->get_sector(n))
            for (int32_t i = sector->light_count(); i-- > 0;) save(sector->get_light(i));
}

// Order matters: the lights still on are removed before the saved ones are switched on again, or
// the park's own lights would be removed too. The saved pointers are raw, so those lights must
// live until this point.
void LookModes::leave(int8_t mode) {
    if (mode != ZOOVIEW_MODE_LIGHT_SHOW) return;
    // The lights the show added are the scene's own lights that are on; those it switched off come back.
    if (Scene* scene = park_scene())
        for (int32_t i = scene->light_count(); i-- > 0;)
            if (Light* light = scene->get_light(i); light && light->enabled) scene->remove_light(light);
    for (Light* light : saved_lights) light->enabled = 1;
    // The swap with an empty vector gives the memory back as well, which clear() need not do.
    std::vector<Light*>().swap(saved_lights);
    saved_light_count = 0;
}

void LookModes::process(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_LIGHT_SHOW: process_light_show(); break;
    case ZOOVIEW_MODE_SHOW_NORMALS: process_show_normals(); break;
    default: process_scattering_tuner(); break;
    }
}

void LookModes::render(int8_t mode) {
    if (mode == ZOOVIEW_MODE_SHOW_NORMALS) render_show_normals();
    else if (mode == ZOOVIEW_MODE_SCATTERING_TUNER) render_scattering_tuner();
}

void LookModes::process_scattering_tuner() {
    if (input.key_pressed('1')) {
        if (!write_scattering_file(host.scattering_block())) {
            char message[128];
            std::snprintf(message, sizeof message, "Error creating file %s", scattering_file);
            set_status_text(message);
        }
    } else if (input.key_pressed(look_key_up)) {
        // Wraps at both ends: up from row 0 goes to row 10, and down from row 10 goes to row 0.
        scatter_selection =
            static_cast<int16_t>(scatter_selection - 1 < 0 ? scatter_row_count - 1 : scatter_selection - 1);
    } else if (input.key_pressed(look_key_down)) {
        scatter_selection =
            static_cast<int16_t>(scatter_selection + 1 >= scatter_row_count ? 0 : scatter_selection + 1);
    }
    if (scatter_selection < 0 || scatter_selection >= scatter_row_count) scatter_selection = 0;
    // Scaled by the frame time, so the speed doesn't depend on the frame rate: a 20 ms frame moves
    // the value by 0.005.
    const float delta = static_cast<float>(app_last_frame_ms) * 0.00025f;
    float& value = scatter_value(host.scattering_block(), scatter_selection);
    if (input.arrows & 0x1) value -= delta;
    if (input.arrows & 0x2) value += delta;
    // Rows 8 to 10 are the parts of the direction and may be negative. The clamp runs without a
    // key press too, so merely selecting a row pulls its value into range.
    const float low = scatter_selection >= 8 ? -1.0f : 0.0f;
    value = std::clamp(value, low, 1.0f);
}

void LookModes::render_scattering_tuner() {
    for (int row = 0; row < scatter_row_count; ++row) {
        const int y = 80 + 15 * row;
        const uint32_t colour = row == scatter_selection ? 0xFFFF0000u : 0xFFFFFF00u;
        char value[48];
        std::snprintf(value, sizeof value, "%.2f", double(scatter_value(host.scattering_block(), row)));
        font_test.draw_text(30, y, scatter_rows[row].screen_label, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0,
                            look_amber);
        font_test.draw_text(180, y, value, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, look_amber);
    }
    static const char* const hints[3] = {"press up/down arrow to switch between variables",
                                         "hold left/right arrow to add/del value of the selected variable",
                                         "press '1' to dump the result to 'scattering_constant.txt'"};
    for (int i = 0; i < 3; ++i)
        font_test.draw_text(30, 375 + 15 * i, hints[i], 0xFFFFFFFFu, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, look_amber);
}

void LookModes::process_light_show() {
    Scene* scene = park_scene();
    ZooGrid* zoo = grid_of(current_zoo());
    if (!scene || !zoo) return;
    bool any_on = false;
    for (int32_t i = 0; i < scene->light_count() && !any_on; ++i)
        if (const Light* light = scene->get_light(i)) any_on = light->enabled != 0;
    // Nothing is on right after enter, so the first step adds the lights. Later steps must find
    // one of them on, or four more would be added each time.
    if (!any_on)
        for (int i = 1; i <= 4; ++i) {
            Light* light = scene->add_light();
            if (!light) break;
            light->set_kind(Light::point);
            light->range = 10.0f * static_cast<float>(std::max(zoo->width, zoo->depth));
            // Lights 1 to 3 are red, green and blue; the fourth sets all three channels and is
            // white.
            light->colour = {static_cast<uint8_t>(i == 1 || i == 4 ? 255 : 0),
                             static_cast<uint8_t>(i == 2 || i == 4 ? 255 : 0),
                             static_cast<uint8_t>(i == 3 || i == 4 ? 255 : 0), 255};
            light->mark_changed();
        }
    // The index passed on is the place in the scene's list, switched-off lights counted, and it
    // sets the light's phase and turning speed.
    for (int32_t i = scene->light_count(); i-- > 0;) {
        Light* light = scene->get_light(i);
        if (!light || !light->enabled) continue;
        const uint32_t t1 = Misc::time_ms(), t2 = Misc::time_ms(), t3 = Misc::time_ms();
        look_light_place(*light, i, t1, t2, t3, zoo->width, zoo->depth);
    }
}

void LookModes::process_show_normals() {
    const float step = (input.modifiers & KEYMOD_SHIFT) ? 10.0f : 1.0f;
    if (input.held_key_value == '+') normal_length += step;
    if (input.held_key_value == '-') {
        normal_length -= step;
        // Keeps the length positive: 5 less a Shift step of 10 gives 1, not -5. There is no upper
        // limit.
        if (normal_length <= 0.0f) normal_length = 1.0f;
    }
}

void LookModes::render_show_normals() {
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    if (plane* mesh = hit.mesh) draw_normals(*mesh);
    char text[64];
    std::snprintf(text, sizeof text, "Normal len: %.2f", double(normal_length));
    font_test.draw_text(30, 80, text, 0xFF008800u, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, look_amber);
}

int32_t LookModes::draw_normals(plane& mesh) {
    const VertexKindInfo* info = vertex_kind_info(mesh.vertex_kind);
    // The position is read at offset 0, so a normal offset of 0 can only mean that the kind has no
    // normals.
    if (!info || info->normal_offset == 0) return 0;
    uint32_t stride = 0;
    const auto* base = static_cast<const uint8_t*>(mesh.get_vertices(&stride));
    if (!base || stride == 0) return 0;
    // Stays null when the vertices are already in world space or the frame's matrix is exactly the
    // identity; the loop then skips both transforms.
    const Matrix44* m = nullptr;
    if (!mesh.world_space && mesh.frames && mesh.frame_count > 0) {
        const Matrix44& world = mesh.get_frame(0).world_matrix();
        const Matrix44 identity = Matrix44::identity();
        if (std::memcmp(&world, &identity, sizeof world) != 0) m = &world;
    }
    const int32_t n = mesh.get_vertex_count();
    int32_t drawn = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t j = n - 1 - k;
        Vec3 p, normal;
        // Copied byte by byte because the stride need not keep the vertices aligned for a Vec3.
        std::memcpy(&p, base + size_t(k) * stride, sizeof p);
        std::memcpy(&normal, base + size_t(k) * stride + info->normal_offset, sizeof normal);
        // The tip is built in the mesh's own space and transformed like the foot, so a scaling
        // matrix also scales the drawn length.
        Vec3 q{p.x + normal.x * normal_length, p.y + normal.y * normal_length, p.z + normal.z * normal_length};
        if (m) {
            point_transform(p, *m);
            point_transform(q, *m);
        }
        // Spreads the colours so that neighbouring lines can be told apart, each channel from 50
        // to 255. For j = 10 this gives 160, 214 and 248.
        const Colour colour{static_cast<uint8_t>((11 * j) % 206 + 50), static_cast<uint8_t>((37 * j) % 206 + 50),
                            static_cast<uint8_t>((61 * j) % 206 + 50), 255};
        if (tools().draw_line(p, q, colour)) ++drawn;
    }
    return drawn;
}
