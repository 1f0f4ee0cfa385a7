// What a photo records of the park: the subjects in the main view set their flags (two subjects need
// several animals), animals out of view or without a drawn actor set nothing, and goals read the flags
// of the current game's photos.
#include "game/app/park_view_shell.h"
#include "game/media/photo.h"
#include "game/media/photo_collection.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "render3d/transform_frame.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/park_drawing_side.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Where an animal stands for the default camera (eye at the origin looking along +x).
enum class Place { in_view, touching_edge, behind_eye, not_drawn, no_actor, no_model };

// A group of animals of one subspecies that all stand in the same place.
struct Seen {
    uint16_t subspecies;
    int count;
    Place place;
};

struct ContentCase {
    const char* name;
    std::vector<Seen> animals;
    uint32_t flags;
};

// Answers the question of which zoo is current with a pointer the test sets; null stands for
// having no park.
struct ShownZoo : ParkViewShell {
    Zoo* current_zoo() override { return zoo; }
    Zoo* zoo = nullptr;
};

struct ShownView : ParkDrawingSide {
    View3D* main_view() override { return view; }
    View3D* view = nullptr;
};

class PhotoContent : public ::testing::Test {
protected:
    void SetUp() override {
        view.init();
        // The corners are inclusive, so 0 to 799 by 0 to 599 is an 800x600 view.
        view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        view.set_camera(Camera{});
        shown_zoo.zoo = &park.zoo;
        shown_view.view = &view;
        // All actors share this model. The radius gives each a box reaching 5 to every side, which
        // the touching_edge case depends on.
        model.bounding_radius = 5.0f;
    }
    void TearDown() override {
        // The units live in the park, which is destroyed after the actors, so their pointers have
        // to be cleared before the actors go.
        for (test::FixtureUnit* u : units) u->actor = nullptr; // the actors are the test's own
        view.deinit();
    }

    // Calls add up: animals from earlier calls stay in the park and in view.
    void add(const Seen& seen) {
        for (int i = 0; i < seen.count; ++i) {
            test::FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
            u.subspecies_index = seen.subspecies;
            units.push_back(&u);
            // The animal is still in the park, so the detection meets it and has to cope with the
            // missing actor.
            if (seen.place == Place::no_actor) continue;
            auto actor = std::make_unique<Actor>();
            actor->frame = new TransformFrame;
            const float x = seen.place == Place::behind_eye ? -100.0f : 100.0f;
            // At 100 ahead, a box centred at 40 spans 35 to 45 and so crosses the edge at 41.4: it
            // is only partly in view but must count.
            const float z = seen.place == Place::touching_edge ? 40.0f : 0.0f; // the top edge is at 41.4
            actor->frame->local.m[3][0] = x;
            actor->frame->local.m[3][2] = z;
            actor->frame->set_dirty();
            actor->model = seen.place == Place::no_model ? nullptr : &model;
            actor->visible = seen.place == Place::not_drawn ? 0 : 1;
            u.actor = actor.get();
            actors.push_back(std::move(actor));
        }
    }

    test::SmallZoo park{16, 16};
    View3D view;
    ModelHandle model;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<test::FixtureUnit*> units;
    ShownZoo shown_zoo;
    ShownView shown_view;
    // The scopes come after the objects they install, so they are built later and destroyed
    // earlier than those objects.
    test::Installed<ParkViewShell> zoo_scope{shown_zoo};
    test::Installed<ParkDrawingSide> view_scope{shown_view};
};

class PhotoContentCases : public PhotoContent, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(PhotoContentCases, SetsTheFlagsOfTheSubjectsInView) {
    for (const Seen& s : GetParam().animals) add(s);
    Photo photo;
    photo.detect_content();
    // Equality, not a bit test, so an extra flag set by mistake fails as well.
    EXPECT_EQ(photo.flags, GetParam().flags);
}

std::vector<ContentCase> content_cases() {
    std::vector<ContentCase> cases;
    // One row per subject with just enough animals of its subspecies in view.
    for (const PhotoSubject& s : photo_subjects)
        cases.push_back({s.goal_name, {{s.subspecies, s.needed, Place::in_view}}, s.flag});
    // These rows test the limits. One hippo (16) or five penguins (29) fall short, and a second
    // hippo behind the eye does not make up the number, because only animals in view are counted.
    const std::vector<ContentCase> more = {
        {"one_hippo_is_not_enough", {{16, 1, Place::in_view}}, 0},
        {"five_penguins_are_not_enough", {{29, 5, Place::in_view}}, 0},
        {"hippos_out_of_view_do_not_count", {{16, 1, Place::in_view}, {16, 1, Place::behind_eye}}, 0},
        {"two_subjects_together", {{12, 1, Place::in_view}, {4, 1, Place::in_view}}, 1 | 2048},
        {"a_box_touching_the_view_counts", {{12, 1, Place::touching_edge}}, 1},
        {"behind_the_eye", {{12, 1, Place::behind_eye}}, 0},
        {"actor_not_drawn_last_frame", {{12, 1, Place::not_drawn}}, 0},
        {"animal_without_actor", {{12, 1, Place::no_actor}}, 0},
        {"actor_without_model", {{12, 1, Place::no_model}}, 0},
        {"other_subspecies_set_nothing", {{7, 3, Place::in_view}, {1, 1, Place::in_view}}, 0},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Subjects, PhotoContentCases, ::testing::ValuesIn(content_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoContent, OnlyAddsBits) {
    add({22, 1, Place::in_view});
    Photo photo;
    // Neither bit belongs to the animal in view, which adds 32. Both must survive, even 0x1000, so
    // the result is 0x1021.
    photo.flags = 1 | 0x1000;
    photo.detect_content();
    EXPECT_EQ(photo.flags, 1u | 0x1000u | 32u);
}

TEST_F(PhotoContent, WithoutAParkNothingIsSet) {
    add({12, 1, Place::in_view});
    // The animal is still in front of the camera; only the zoo is taken away, so an empty result
    // comes from the missing park.
    shown_zoo.zoo = nullptr;
    Photo photo;
    photo.detect_content();
    EXPECT_EQ(photo.flags, 0u);
}

TEST_F(PhotoContent, GoalsAskTheCurrentGamesPhotos) {
    test::TempGameDir dir;
    current_photos.init("PHOTO\\CURRENT\\");
    EXPECT_EQ(has_photo(4), 0);
    add({16, 2, Place::in_view});
    // The flags are recorded when the photo is added, not when its picture is taken: this one sees
    // two hippos and keeps 4 even after the penguins arrive.
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    add({29, 6, Place::in_view}); // the second photo sees hippos and penguins
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    EXPECT_EQ(current_photos.photo(1)->flags, 4u);
    EXPECT_EQ(current_photos.photo(2)->flags, 4u | 256u);
    // 256.9 becomes 256, the penguin bit, which the second photo has.
    EXPECT_EQ(has_photo(256.9), 1); // cut to an integer
    EXPECT_EQ(has_photo(4 | 256), 1);
    EXPECT_EQ(has_photo(1), 0);
    // This fixture's TearDown does not touch the global collection, so the test empties it itself.
    current_photos.clear();
    current_photos.waiting = 0;
}

} // namespace
