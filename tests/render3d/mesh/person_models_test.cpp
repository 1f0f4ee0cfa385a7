// The models of the park's people: the staff's work actions and the visitors' clips at the stands stay inside
// their bounds and move, and a visitor sits at the seated height on the coin ride and seated on a ride or a
// bench.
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

// The keepers', marine specialists', maintenance workers' and groundskeepers' work (the carers' with the
// tranquilliser gun and the field car too): every action of their orders is there, stays inside the bounds
// and moves something.
struct WorkActions {
    const ModelCase* model;
    std::vector<const char*> actions;
};

class WorkerContent : public ModelContent {
protected:
    // Every action of the row is in the model, stays inside its bounds and moves something.
    void expect_actions_move_inside_bounds(const WorkActions& row) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(*row.model)) << row.model->name;
        const float* s = model->skin.sphere;
        const int32_t n = model->mesh->get_vertex_count();
        for (const char* action : row.actions) {
            ASSERT_GE(model->animation.find_action(action), 1) << row.model->name << " " << action;
            std::vector<Vec3> first;
            float moved = 0.0f;
            for (float t : {0.0f, 200.0f, 400.0f, 600.0f, 800.0f, 1000.0f}) {
                model->pose(action, t);
                for (int32_t i = 0; i < n; ++i) {
                    Vec3 p = model->position(i);
                    Vec3 d = {p.x - s[0], p.y - s[1], p.z - s[2]};
                    ASSERT_LE(length(d), s[3] * 1.02f) << row.model->name << " " << action << " at " << t;
                    if (first.size() < size_t(n)) first.push_back(p);
                    else
                        moved = std::max(moved, length({p.x - first[size_t(i)].x, p.y - first[size_t(i)].y,
                                                        p.z - first[size_t(i)].z}));
                }
            }
            EXPECT_GT(moved, 2.0f) << row.model->name << " " << action;
        }
    }
};

const char* const repair_item[] = {"REPAIR_ITEM1", "REPAIR_ITEM2", "REPAIR_ITEM3", "REPAIR_ITEM4",
                                   "REPAIR_ITEM5", "REPAIR_ITEM6", "REPAIR_ITEM7"};
const char* const repair_fence[] = {"REPAIR_FENCE1", "REPAIR_FENCE2", "REPAIR_FENCE3", "REPAIR_FENCE4",
                                    "REPAIR_FENCE5", "REPAIR_FENCE6", "REPAIR_FENCE7"};

TEST_F(WorkerContent, EveryWorkActionStaysInsideItsBoundsAndMoves) {
    const std::vector<const char*> feeding = {"ADD_FOOD1", "ADD_FOOD2", "ADD_FOOD3"};
    std::vector<const char*> keeper = feeding, marine = feeding;
    for (const char* a : {"SWEEP_WITH_BROOM1", "SWEEP_WITH_BROOM2", "SWEEP_WITH_BROOM3"}) keeper.push_back(a);
    for (const char* a : {"MARINE_CLIMB_UP", "MARINE_CLIMB_DOWN", "SWIM", "SWIM_IDLE", "MARINE_FEED_WITH_BUCKET",
                          "MARINE_CURE_STAB", "MARINE_CURE_WITH_POUR1", "MARINE_CURE_WITH_POUR2"})
        marine.push_back(a);
    for (const char* a :
         {"PICK_UP_GUN1", "PICK_UP_GUN2", "PICK_DOWN_GUN1", "PICK_DOWN_GUN2", "SHOOT_ANIMAL1", "SHOOT_ANIMAL2",
          "SHOOT_ANIMAL3", "SHOOT_ANIMAL_ON_CAR", "GET_ON_CAR_L1", "GET_ON_CAR_L2", "GET_ON_CAR_R1", "GET_ON_CAR_R2",
          "GET_OFF_CAR_L1", "GET_OFF_CAR_L2", "GET_OFF_CAR_R1", "GET_OFF_CAR_R2"}) {
        keeper.push_back(a);
        marine.push_back(a);
    }
    std::vector<const char*> maintenance(std::begin(repair_item), std::end(repair_item)),
        grounds = {"PICK_UP_RUBBISH1", "PICK_UP_RUBBISH2"};
    maintenance.insert(maintenance.end(), std::begin(repair_fence), std::end(repair_fence));
    for (const char* a : {"SWEEP_WITH_BROOM1", "SWEEP_WITH_BROOM2", "SWEEP_WITH_BROOM3"}) grounds.push_back(a);
    const WorkActions rows[] = {{&person_cases[10], keeper},      {&person_cases[11], keeper},
                                {&person_cases[12], marine},      {&person_cases[13], marine},
                                {&person_cases[14], maintenance}, {&person_cases[15], maintenance},
                                {&person_cases[16], grounds},     {&person_cases[17], grounds}};
    for (const WorkActions& row : rows) expect_actions_move_inside_bounds(row);
}

// The visitors at the stands and small attractions have clips of their own: the wish at the fountain, the shark
// catch, the animal display, the petting pool, the vending machine, the pizza and the coin ride.
const std::vector<const char*> visitor_stand_actions = {"VISITOR_MAKE_WISH1",
                                                        "VISITOR_MAKE_WISH2",
                                                        "VISITOR_MAKE_WISH3",
                                                        "VISITOR_SHARK_CATCH1",
                                                        "VISITOR_SHARK_CATCH2",
                                                        "VISITOR_SHARK_CATCH3",
                                                        "VISITOR_SHARK_CATCH4",
                                                        "VISITOR_SHARK_CATCH5",
                                                        "VISITOR_USE_ANIMAL_DISPLAY",
                                                        "VISITOR_FEED_AT_PETTING_POOL",
                                                        "USE_VENDING_MACHINE1",
                                                        "USE_VENDING_MACHINE2",
                                                        "USE_VENDING_MACHINE3",
                                                        "USE_VENDING_MACHINE4",
                                                        "VISITOR_EAT_PIZZA",
                                                        "USE_MECHANICAL_RIDE_BEGIN",
                                                        "USE_MECHANICAL_RIDE_INSERT_COIN",
                                                        "USE_MECHANICAL_RIDE_RIDE",
                                                        "USE_MECHANICAL_RIDE_END"};

class VisitorContent : public WorkerContent {};

TEST_F(VisitorContent, EveryStandActionStaysInsideItsBoundsAndMoves) {
    for (int k = 0; k < 8; ++k) expect_actions_move_inside_bounds({&person_cases[k], visitor_stand_actions});
}

// On the coin ride the visitor sits astride at the seated height all through the ride, and stands again at the end.
TEST_F(ModelContent, TheVisitorsRideTheCoinRideSeated) {
    for (int k = 0; k < 8; ++k) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(person_cases[k])) << person_cases[k].name;
        SCOPED_TRACE(person_cases[k].name);
        const float seated = top_of(*model, "SIT_IDLE"), standing = top_of(*model, "IDLE");
        const float slack = 0.15f * (standing - seated) + 1.0f;
        for (float t : {0.0f, 500.0f, 1000.0f, 1500.0f})
            EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_RIDE", t), seated, slack) << t;
        EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_BEGIN", 1300.0f), seated, slack);
        EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_END", 1300.0f), standing, 0.5f);
    }
}

// The eight visitors seated on a ride or a bench: talking, listening, looking around and the photos to either
// side stay inside their bounds, move (but the aim, the shot and the held camera), and keep the seated height.
TEST_F(ModelContent, TheVisitorsSeatedActionsStayInsideTheirBoundsAndSitLow) {
    for (int k = 0; k < 8; ++k) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(person_cases[k])) << person_cases[k].name;
        SCOPED_TRACE(person_cases[k].name);
        expect_actions_inside_bounds(
            *model,
            {"SIT_TALK_LISTEN", "SIT_LISTEN_TALK", "SIT_SEE_AROUND1", "SIT_SEE_AROUND2", "SIT_TAKE_PHOTO_L1",
             "SIT_TAKE_PHOTO_L2", "SIT_TAKE_PHOTO_L3", "SIT_TAKE_PHOTO_L4", "SIT_TAKE_PHOTO_L5", "SIT_TAKE_PHOTO_R1",
             "SIT_TAKE_PHOTO_R2", "SIT_TAKE_PHOTO_R3", "SIT_TAKE_PHOTO_R4", "SIT_TAKE_PHOTO_R5"},
            {"SIT_TAKE_PHOTO_L2", "SIT_TAKE_PHOTO_L3", "SIT_TAKE_PHOTO_L4", "SIT_TAKE_PHOTO_R2", "SIT_TAKE_PHOTO_R3",
             "SIT_TAKE_PHOTO_R4"});
        const float seated = top_of(*model, "SIT_IDLE");
        for (const char* action :
             {"SIT_TALK_LISTEN", "SIT_LISTEN_TALK", "SIT_SEE_AROUND1", "SIT_TAKE_PHOTO_L1", "SIT_TAKE_PHOTO_R1"})
            EXPECT_NEAR(top_of(*model, action), seated, 0.15f * (top_of(*model, "IDLE") - seated) + 1.0f) << action;
    }
}

} // namespace
