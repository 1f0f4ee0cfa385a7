// The demo models drawn on GL: every item, animal and person covers pixels, an actor that has started no action
// draws the rest pose, and faces are wound to face outward.
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/sky_box.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/closed_mesh.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/render3d/model_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace d3d;
using namespace test::model_content_names;

class ModelDraw : public ModelContent {
protected:
    void SetUp() override {
        gl = true;
        ModelContent::SetUp();
        if (IsSkipped()) return;
        screen.attach(device_object.back_buffer);
        depth.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen, &depth, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 4000.0f, 4000.0f);
    }
    void TearDown() override {
        view.deinit();
        screen.deinit();
        depth.deinit();
        ModelContent::TearDown();
    }

    // Pixels that differ from the clear colour, with an orthographic camera aimed at a point; the model's
    // mesh is drawn unless a drawing is given.
    int covered(const Vec3& centre, float yaw, float pitch, float span, const std::function<void()>& drawing = {}) {
        Camera camera;
        camera.mode = Camera::orthographic;
        camera.centre = centre;
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.distance = 1000.0f;
        camera.ortho_scale = span / 500.0f;
        view.set_camera(camera);
        view.update_matrices();
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX m = to_d3d(view.device_view_matrix());
        d->SetTransform(D3DTS_VIEW, &m);
        m = to_d3d(view.device_projection);
        d->SetTransform(D3DTS_PROJECTION, &m);
        d->SetRenderState(D3DRS_AMBIENT, 0xFF606060); // and a sun from above and behind the eye
        D3DLIGHT9 sun{};
        sun.Type = D3DLIGHT_DIRECTIONAL;
        sun.Diffuse = {1, 1, 1, 1};
        sun.Direction = {0.3f, 0.5f, -0.8f};
        d->SetLight(0, &sun);
        d->LightEnable(0, 1);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        d->BeginScene();
        if (drawing) {
            drawing();
        } else {
            model->mesh->draw(nullptr, 1);
            model->mesh->draw(nullptr, 2);
        }
        d->EndScene();
        test::Image image;
        if (!test::read_back(d, image)) return -1;
        int count = 0;
        for (uint32_t p : image.pixels)
            if ((p & 0xFFFFFF) != (clear & 0xFFFFFF)) ++count;
        return count;
    }

    static constexpr uint32_t clear = 0xFF204060;
    Surface screen, depth;
    View3D view;
};

TEST_P(ModelDraw, CoversPixels) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c));
    if (c.skinned) model->pose(c.pose, 0.0f);
    const float pi = std::numbers::pi_v<float>;
    float span = c.cells_x ? 32.0f * float(std::max(c.cells_x, c.cells_y)) * 1.5f : 80.0f;
    int n = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, span);
    // A model of a cell's size seen across 1.5 cells still covers a good part of the 800 × 600 view.
    EXPECT_GT(n, 4000) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Game, ModelDraw, ::testing::ValuesIn(model_cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});
INSTANTIATE_TEST_SUITE_P(People, ModelDraw, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A placed animal whose owner has started no action yet draws its model's rest pose (the first frame of
// IDLE) through its actor, in software and in hardware skinning: it covers as much of the view as the
// model posed by hand, not the speck of a skin that was never deformed.
TEST_F(ModelDraw, AnActorWithoutActionDrawsTheRestPose) {
    const ModelCase& c = model_cases[13]; // the dolphin
    ASSERT_TRUE(model->load(c));
    model->pose("IDLE", 0.0f);
    const float pi = std::numbers::pi_v<float>;
    const int posed = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, 80.0f);
    ASSERT_GT(posed, 4000);
    constexpr uint32_t group = 77;
    static AnimTemplate* rest_source = nullptr;
    rest_source = &model->animation;
    struct GroupCatalogue : ModelCatalogue {
        AnimTemplate* group_template(uint32_t g) override { return g == group ? rest_source : nullptr; }
    } catalogue;
    install_model_catalogue(&catalogue);
    for (int hardware : {0, 1}) {
        ModelHandle handle;
        handle.load("MODEL\\ANIMAL\\", c.name, hardware, 1, &model->animation);
        ASSERT_TRUE(handle.loaded());
        handle.animation_group = group;
        ActorCreateInfo info;
        info.model = &handle;
        info.kind = 7;
        Actor* actor = actor_list.create_actor(info);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->anim_template, nullptr);
        const int drawn = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, 80.0f, [&] {
            actor->draw(view, 1);
            actor->draw(view, 2);
        });
        EXPECT_GT(drawn, posed * 9 / 10) << "hardware " << hardware;
        EXPECT_LT(drawn, posed * 11 / 10) << "hardware " << hardware;
        actor_list.destroy_all();
    }
    install_model_catalogue(nullptr);
}

// The paving's one face points up: seen from above it is drawn, from below it is culled as a back face.
TEST_F(ModelDraw, FacesAreWoundToFaceOutward) {
    ASSERT_TRUE(model->load(model_cases[8]));
    EXPECT_GT(covered({0, 0, 0}, 0.0f, 1.4f, 64.0f), 30000);
    EXPECT_EQ(covered({0, 0, 0}, 0.0f, -1.4f, 64.0f), 0);
}

} // namespace
