#pragma once
// Sprite tables written as the interface resource set of a scratch game folder, an ARGB picture held as a
// texture by the test, the 2D overlay on the null device, and its batch read back as screen quads.
#include "engine/display_preset.h"
#include "engine/files/resource_set_list.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

inline const char* const sprite_columns =
    "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n";

// Writes RESOURCE/INTERFAC.SET holding the tables (name, rows under the sprite columns) into the folder.
inline void write_sprite_tables(const TempGameDir& dir, const std::vector<std::pair<std::string, std::string>>& tables,
                                const char* columns = sprite_columns) {
    std::vector<tools::PackEntryData> entries;
    for (const auto& [name, rows] : tables) entries.push_back({name, dbf_image(columns + rows)});
    dir.write("RESOURCE/INTERFAC.SET", set_image("INTERFAC", "Interface", entries));
}

// Loads each set from its table of the folder's interface resource set.
inline void load_sprite_sets(const std::vector<std::pair<SpriteSet*, const char*>>& sets) {
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("INTERFAC"));
    for (const auto& [set, table] : sets) set->load(table);
    resource_set_list.close_set();
    resource_set_list.deinit();
}

// TEXTURE/<name>.TGA: a w x h picture of one opaque colour.
inline void write_plain_texture(const TempGameDir& dir, const std::string& name, uint16_t w, uint16_t h,
                                uint32_t argb = 0xFFFFFFFFu) {
    Bytes pixels;
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i)
        for (int k = 0; k < 4; ++k) pixels.push_back(uint8_t(argb >> (8 * k)));
    dir.write("TEXTURE/" + name + ".TGA", tga_file(2, w, h, 32, 0x28, pixels));
}

// A quad of the overlay's batch: its screen rectangle (inclusive), colour, and the texel each screen corner
// shows (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), as the source rectangle's pixel there.
struct BatchQuad {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
    int32_t tx[4], ty[4];
};

inline std::vector<BatchQuad> batch_quads(const Texture* texture = nullptr) {
    struct Vertex {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    std::vector<BatchQuad> out;
    plane* batch = overlay_2d.batch();
    if (!batch) return out;
    const auto* v = static_cast<const Vertex*>(batch->get_vertices());
    const float hw = float(current_display.width) * 0.5f, hh = float(current_display.height) * 0.5f;
    for (int32_t i = 0; i + 3 < batch->get_vertex_count(); i += 4) {
        BatchQuad q{};
        q.x1 = int32_t(v[i].x + 0.5f + hw), q.y1 = int32_t(v[i].y + 0.5f + hh);
        q.x2 = int32_t(v[i + 2].x - 0.5f + hw), q.y2 = int32_t(v[i + 2].y - 0.5f + hh);
        q.colour = v[i].diffuse;
        for (int k = 0; texture && k < 4; ++k) {
            // Left and top edges lie on texel borders, right and bottom half a texel inside the last texel.
            q.tx[k] = int32_t(v[i + k].u * float(texture->width) + 0.01f);
            q.ty[k] = int32_t(v[i + k].v * float(texture->height) + 0.01f);
        }
        out.push_back(q);
    }
    return out;
}

// The null device at 800 x 600 (layout 0) with the texture manager and the 2D overlay up, in a scratch game
// folder. A subclass lets go of its textures before this tear-down.
class OverlayBench : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
        use_display_preset(0);
        ASSERT_TRUE(device_object.init());
        texture_manager.init();
        overlay_2d.init();
    }
    void TearDown() override {
        overlay_2d.deinit();
        texture_manager.deinit();
        use_display_preset(1);
        DeviceObjectFixture::TearDown();
    }
};

} // namespace test
