// A person's paints on its actor: the body and head entries replace exactly the materials that show the
// first names of the model's lists (or, once painted, any of their names), on every detail level, through
// the texture manager.
#include "data/living/model_human_res.h"
#include "people/human.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class PersonPaints : public testing::Test {
protected:
    void SetUp() override {
        texture_manager.init();
        texture_manager.keep_cache = 0;
        // SWIM_A has no texture here: it stands in the model's list just to make SWIM_B the second
        // entry.
        for (const char* name : {"BODY_A", "BODY_B", "HEAD_A", "HEAD_B", "SWIM_B", "OTHER"}) {
            Texture* t = texture_manager.new_texture2d();
            t->set_name(name);
            textures[name] = t;
        }
        // Record 1 is filled below and record 2 keeps empty lists, so the rows without paint can
        // use 2 for an empty model and 3 for one outside the table.
        model_human_res.records.reset(2);
        HumanModelInfo* m = model_human_res.get(1);
        m->bodies = {"BODY_A", "BODY_B"};
        m->heads = {"HEAD_A", "HEAD_B"};
        m->bodies2 = {"SWIM_A", "SWIM_B"};
        m->heads2 = {};
        actor.mesh = mesh_with_levels();
    }
    void TearDown() override {
        // The actor goes first because its materials still show these textures; the manager goes
        // last because the release needs it.
        actor.deinit();
        for (auto& [name, t] : textures) texture_manager.release(t);
        texture_manager.deinit();
        model_human_res.records.clear();
    }

    // Five levels of three materials: body, head and something else.
    plane* mesh_with_levels() {
        // Fixes the order the checks rely on: material 0 is the body, 1 the head and 2 something
        // no model list names.
        auto dress = [&](plane& p) {
            p.create(0, 0, 3, 1);
            p.materials[0].set_texture(0, textures["BODY_A"]);
            p.materials[1].set_texture(0, textures["HEAD_A"]);
            p.materials[2].set_texture(0, textures["OTHER"]);
        };
        auto* p = new plane(VERTEX_STANDARD, 1);
        dress(*p);
        for (int n = 1; n <= plane::lod_levels; ++n) dress(*p->set_lod(n, plane::plane_like(*p)));
        return p;
    }
    // Level 0 is the mesh itself and the others start at lods[0], so level 4 is lods[3].
    plane* level(int n) { return n == 0 ? actor.mesh : actor.mesh->lods[n - 1]; }
    const char* shown(int n, int material) { return level(n)->materials[material].textures[0]->name; }

    std::map<std::string, Texture*> textures;
    Actor actor;
};

TEST_F(PersonPaints, BodyAndHeadEntriesReplaceTheirMaterialsOnEveryLevel) {
    // Building the mesh may have set these bits already. Cleared here, they show that the painting
    // itself marked the materials as changed on each level.
    for (int n = 0; n <= plane::lod_levels; ++n) level(n)->change_bits = 0;
    UHuman::apply_model_textures(&actor, 1, 2, 2);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        EXPECT_STREQ(shown(n, 0), "BODY_B") << n;
        EXPECT_STREQ(shown(n, 1), "HEAD_B") << n;
        EXPECT_STREQ(shown(n, 2), "OTHER") << n;
        EXPECT_NE(level(n)->change_bits & plane::changed_materials, 0u) << n;
    }
}

// The mesh shows BODY_A, a name from the ordinary list, and that match is what lets entry 2 of the
// second list, SWIM_B, take its place. Looking for SWIM_A would find nothing to replace.
TEST_F(PersonPaints, TheSecondOutfitComparesTheOrdinaryFirstNames) {
    UHuman::apply_alt_model_textures(&actor, 1, 2, 1);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        EXPECT_STREQ(shown(n, 0), "SWIM_B") << n;
        EXPECT_STREQ(shown(n, 1), "HEAD_A") << n; // the second head list is empty
    }
}

struct NoPaintCase {
    const char* name;
    int model, body, head;
};

// Entries count from 1, so 0 asks for no change, and 3 and 9 lie past lists of two. The last three
// rows give valid entry numbers, so there the model alone must stop the painting.
const NoPaintCase no_paint_cases[] = {
    {"EntriesZeroKeepTheModelsOwn", 1, 0, 0},
    {"AnEntryPastTheList", 1, 3, 9},
    {"AModelWithEmptyLists", 2, 1, 1},
    {"AModelOutsideTheTable", 3, 1, 1},
    {"NoModel", 0, 1, 1},
};

class PersonNoPaint : public PersonPaints, public testing::WithParamInterface<NoPaintCase> {};

TEST_P(PersonNoPaint, LeavesEveryMaterial) {
    const NoPaintCase& c = GetParam();
    UHuman::apply_model_textures(&actor, c.model, c.body, c.head);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        EXPECT_STREQ(shown(n, 0), "BODY_A") << n;
        EXPECT_STREQ(shown(n, 1), "HEAD_A") << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PersonNoPaint, testing::ValuesIn(no_paint_cases),
                         [](const testing::TestParamInfo<NoPaintCase>& i) { return std::string(i.param.name); });

TEST_F(PersonPaints, APersonPutsOnItsOwnEntriesAndAnActorWithoutAMeshIsLeft) {
    UHuman person;
    // Body 2 and head 0: one material is replaced while the other keeps what the mesh came with.
    person.appearance = {1, 2, 0, 0, 0, 0};
    person.apply_textures(&actor);
    EXPECT_STREQ(shown(0, 0), "BODY_B");
    EXPECT_STREQ(shown(0, 1), "HEAD_A");
    // The next calls have no result to check; it is enough that they return without reaching for a
    // mesh or an actor.
    Actor bare;
    person.apply_textures(&bare);
    person.apply_textures(nullptr);
}

// A person whose outfit is switched from outside.
class Swimmer : public UHuman {
public:
    // apply_textures asks this on each call, so flipping the flag between calls is enough to
    // change outfits.
    bool second_outfit() const override { return swimming; }
    bool swimming = false;
};

TEST_F(PersonPaints, AChangeOfOutfitRepaintsTheSameActorAndBackAgain) {
    Swimmer person;
    person.appearance = {1, 2, 2, 0, 2, 0};
    person.apply_textures(&actor);
    person.swimming = true;
    // The body now shows BODY_B, which is not the first name of the list. The repaint works
    // because a painted material is known by any of its model's names, and the way back from
    // SWIM_B needs the same.
    person.apply_textures(&actor);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        EXPECT_STREQ(shown(n, 0), "SWIM_B") << n;
        EXPECT_STREQ(shown(n, 1), "HEAD_B") << n; // no second head list: the head stays
        EXPECT_STREQ(shown(n, 2), "OTHER") << n;
    }
    person.swimming = false;
    person.apply_textures(&actor);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        EXPECT_STREQ(shown(n, 0), "BODY_B") << n;
        EXPECT_STREQ(shown(n, 1), "HEAD_B") << n;
        EXPECT_STREQ(shown(n, 2), "OTHER") << n;
    }
}

} // namespace
