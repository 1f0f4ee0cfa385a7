// Fading models of removed objects, and the crown and repair models.
#include "data/media/model_res.h"
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "render3d/transform_frame.h"
#include "world/crown.h"
#include "world/items/repair_marker.h"
#include "world/park/lists/fade_out_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The lists and the clock are globals shared by the tests, so each test has to leave them empty
// and at zero. The fade list goes first, since it destroys its own actors; otherwise it would
// still name actors that `destroy_all` had removed.
class FadeOut : public ::testing::Test {
protected:
    void TearDown() override {
        fade_out_list.clear();
        actor_list.destroy_all();
        app_real_time_ms = 0;
    }
};

TEST_F(FadeOut, GoesOnTheFirstTickPastTheFade) {
    WorldObject owner;
    ActorCreateInfo info;
    info.owner_record = &owner;
    info.kind = 3;
    Actor* a = actor_list.create_actor(info);
    // The fade starts at the clock's value on release. From 1000, the model is still held at 2500
    // and gone at 2501, so it lasts until more than 1500 ms have passed.
    app_real_time_ms = 1000;
    owner.release_model(true);
    ASSERT_TRUE(fade_out_list.holds(a));
    // The owner is a local that may go before the model does, so the fading actor must not point
    // back to it.
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_EQ(a->kind, 2u);
    EXPECT_EQ(a->fade_from.a, 255);
    fade_out_list.process(2500);
    EXPECT_TRUE(fade_out_list.holds(a));
    EXPECT_EQ(actor_list.live_count(), 1);
    fade_out_list.process(2501);
    EXPECT_EQ(fade_out_list.count(), 0);
    EXPECT_EQ(actor_list.live_count(), 0);
}

TEST_F(FadeOut, ClearDestroysAtOnce) {
    ActorCreateInfo info;
    for (int k = 0; k < 3; ++k) fade_out_list.add(actor_list.create_actor(info));
    EXPECT_EQ(fade_out_list.count(), 3);
    fade_out_list.clear();
    EXPECT_EQ(actor_list.live_count(), 0);
}

TEST_F(FadeOut, ADetachedFrameStaysWhereItWas) {
    ActorCreateInfo info;
    Actor* parent = actor_list.create_actor(info);
    Actor* child = actor_list.create_actor(info);
    parent->set_position(100, 50, 0);
    child->get_frame()->set_parent(parent->get_frame());
    child->set_position(10, 0, 5);
    // Taken while the child still hangs on its parent; the later comparison is bit for bit, so
    // detaching may not even round the matrix differently.
    Matrix44 before = child->world_matrix();
    fade_out_list.add(child);
    EXPECT_EQ(child->get_frame()->parent, nullptr);
    EXPECT_EQ(child->get_casts_shadow(), 0);
    parent->set_position(500, 500, 0);
    Matrix44 after = child->world_matrix();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

class MarkerModels : public ::testing::Test {
protected:
    void SetUp() override { load({"crown", "crown2x2", "crown3x3", "crown4x4", "crown5x5", "repair"}); }
    void TearDown() override {
        model_res.deinit();
        // The looked-up models are kept between calls, so they are reset along with the records
        // they came from.
        reset_crown_models();
        reset_repair_model();
    }
    // Replaces the whole model table. Indexes count from 1, so the first name gets index 1.
    static void load(const std::vector<std::string>& names) {
        model_res.deinit();
        model_res.init_records(static_cast<int16_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            model_res.records[i].index = static_cast<int16_t>(i + 1);
            std::strcpy(model_res.records[i].name, names[i].c_str());
        }
        model_res.static_count = static_cast<int16_t>(names.size());
    }
};

TEST_F(MarkerModels, CrownsBySize) {
    // Sizes 0 and 6 lie outside the sized crowns and fall back to the plain one, as size 1 does.
    const char* expected[] = {"crown", "crown", "crown2x2", "crown3x3", "crown4x4", "crown5x5", "crown"};
    for (int size = 0; size <= 6; ++size) {
        ModelInfo* m = Crown::model(size);
        ASSERT_NE(m, nullptr) << size;
        EXPECT_STREQ(m->name, expected[size]) << size;
    }
    EXPECT_STREQ(RepairMarker::model()->name, "repair");
}

TEST_F(MarkerModels, SizesOneToFiveAreLookedUpOnceOthersEveryTime) {
    EXPECT_EQ(Crown::model(1)->index, 1);
    EXPECT_EQ(Crown::model(6)->index, 1);
    // "Arch" in front moves "crown" from index 1 to 2, so an answer of 1 can only be the earlier
    // lookup.
    load({"Arch", "crown", "crown2x2", "crown3x3", "crown4x4", "crown5x5", "repair"});
    EXPECT_EQ(Crown::model(1)->index, 1); // kept
    EXPECT_EQ(Crown::model(6)->index, 2); // found again
}

} // namespace
