// The demo park's glass tank on Mesa's GL: a frame over the tank gives the map's two dolphins their actors,
// each in the sector of its own cell, which reaches down to the tank's floor.
#include "animals/animals_install.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "game/economy/economy_install.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "people/people_install.h"
#include "render3d/camera.h"
#include "render3d/geometry.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/transform_frame.h"
#include "tests/view/residents_frame_fixture.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "view/drawing/zoo_drawing.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test {
namespace {

class TankFrameGl : public ResidentsFrameGl {};

TEST_F(TankFrameGl, TheTanksDolphinsHaveActorsInTheSectorsOfTheirCells) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    ASSERT_NE(dolphin, 0);
    std::vector<Unit*> dolphins;
    for (int32_t k = 1; k <= zoo->list(list_units).count; ++k)
        if (Unit* u = unit_of(zoo->unit(static_cast<int16_t>(k))); u && u->subspecies() == dolphin)
            dolphins.push_back(u);
    ASSERT_EQ(dolphins.size(), 2u);

    // From above the tank, one frame builds the residents' actors.
    Camera camera = zoo_view.view->current_camera;
    camera.centre = {dolphins[0]->x, dolphins[0]->z, 0.0f};
    camera.pitch = 1.2f;
    camera.distance = 600.0f;
    zoo_view.view->set_camera(camera);
    zoo_view.back_view->set_camera(camera);
    Image frame;
    ASSERT_TRUE(draw(frame));
    const ZooDrawing* drawing = zoo_drawings.find(zoo);
    ASSERT_NE(drawing, nullptr);
    for (Unit* u : dolphins) {
        ASSERT_NE(u->actor, nullptr);
        EXPECT_EQ(u->actor->kind, 7u);
        EXPECT_NE(u->actor->mesh, nullptr);
        // Dolphins keep tasks of their own, so they live in the sector of their footprint's first cell,
        // which reaches down to the tank's floor, and not in the whole-map water sector.
        EXPECT_NE(u->actor->sector, drawing->water_sector);
        const int cx = static_cast<int>((u->x - 16.0f * u->size) / 32.0f),
                  cz = static_cast<int>((u->z - 16.0f * u->size) / 32.0f);
        EXPECT_EQ(u->actor->sector, drawing->actor_sector_at(cx, cz));
        ASSERT_NE(u->actor->sector, nullptr);
        EXPECT_LE(u->actor->sector->bounds.min.z, u->height);
        EXPECT_TRUE(u->actor->sector->is_enabled());
    }
}

// Before any order has given them an action, the dolphins are drawn in their model's rest pose: the frame
// poses their skeletons, spreading the bones from the beak to the flukes along the body, where unposed bones
// would all sit at the actor's origin and the skin collapse into a speck.
TEST_F(TankFrameGl, TheTanksDolphinsArePosedBeforeTheirFirstAction) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    std::vector<Unit*> dolphins;
    for (int32_t k = 1; k <= zoo->list(list_units).count; ++k)
        if (Unit* u = unit_of(zoo->unit(static_cast<int16_t>(k))); u && u->subspecies() == dolphin)
            dolphins.push_back(u);
    ASSERT_EQ(dolphins.size(), 2u);
    Camera camera = zoo_view.view->current_camera;
    camera.centre = {dolphins[0]->x, dolphins[0]->z, 0.0f};
    camera.pitch = 1.2f;
    camera.distance = 600.0f;
    zoo_view.view->set_camera(camera);
    zoo_view.back_view->set_camera(camera);
    Image frame;
    ASSERT_TRUE(draw(frame));
    for (Unit* u : dolphins) {
        ASSERT_NE(u->actor, nullptr);
        ASSERT_EQ(u->actor->anim_template, nullptr) << "a dolphin was given an action before the first frame";
        EXPECT_EQ(u->actor->pose_valid, 1);
        plane& mesh = *u->actor->mesh;
        ASSERT_GT(mesh.frame_count, 1);
        Box spread = Box::empty();
        for (int32_t b = 0; b < mesh.frame_count; ++b) {
            const Vec3 p = matrix_get_translation(mesh.frames[b].world_matrix());
            if (b == 0) spread.set_point(p);
            else spread.extend(p);
        }
        const float reach = std::max(spread.max.x - spread.min.x, spread.max.y - spread.min.y);
        EXPECT_GT(reach, 20.0f) << "the dolphin's bones lie together";
    }
}

} // namespace
} // namespace test
