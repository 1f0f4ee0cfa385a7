// The rules that name subspecies by number find the demo's animals at those numbers: the photo subjects, the
// hunger and thirst messages and the species rules; the numbers no demo animal holds are reserved rows.
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "game/media/photo.h"
#include "game/shell/message_system.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoNumberedRules : public testing::Test {
protected:
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        species_res.init();
        resource_set_list.close_set();
    }
    void TearDown() override {
        species_res.deinit();
        item_res.deinit();
        resource_set_list.deinit();
    }
    static std::string name_of(int subspecies) {
        const SubspeciesInfo* s = species_res.get_subspecies(subspecies);
        return s ? s->name : "(none)";
    }
    static int id(const char* name) { return species_res.find_subspecies(name); }

    test::GameDataRoot root;
};

// Each photo subject is the animal its goal names.
TEST_F(DemoNumberedRules, ThePhotoSubjectsAreTheAnimalsTheirGoalsName) {
    const char* animals[photo_subject_count] = {"ELEPHANT", "GIRAFFE", "HIPPO",   "KANGAROO", "GORILLA", "LION",
                                                "MANDRILL", "OSTRICH", "PENGUIN", "RHINO",    "CHEETAH", "PBEAR"};
    for (int i = 0; i < photo_subject_count; ++i)
        EXPECT_EQ(name_of(photo_subjects[i].subspecies), animals[i]) << photo_subjects[i].goal_name;
}

// The species rules' numbers: the brown bear that digs, the polar bear that paces, the deer, the lion whose
// calls go by sex, the penguin that any disease of its list strikes, the orca, the sawfish, the sea lion, the elephant
// and the giraffe drawn their own way, the koala the path search reseats; the numbers of animals the demo does not
// have are reserved rows.
TEST_F(DemoNumberedRules, TheSpeciesRulesNumbersHoldTheirAnimalsOrNone) {
    const struct {
        int subspecies;
        const char* name; // "" for a reserved row
    } cases[] = {{2, "BEAR"}, {3, ""},      {4, "PBEAR"}, {10, "DEER"},    {11, ""},         {19, "KOALA"},
                 {21, ""},    {22, "LION"}, {25, "ORCA"}, {29, "PENGUIN"}, {54, "SAWFISH"},  {56, "SEALION"},
                 {1, ""},     {7, ""},      {8, ""},      {13, ""},        {12, "ELEPHANT"}, {14, "GIRAFFE"}};
    for (const auto& c : cases) {
        const SubspeciesInfo* s = species_res.get_subspecies(c.subspecies);
        ASSERT_NE(s, nullptr) << c.subspecies;
        EXPECT_EQ(std::string(s->name), c.name) << c.subspecies;
        EXPECT_EQ(s->reserved(), !c.name[0]) << c.subspecies;
    }
}

// The hunger and thirst messages reach the animals their table names: the brown bear's cub, the giraffe, the
// kangaroo's young and the thirsty penguin get their own; an animal the table does not name gets the plain
// ones.
TEST_F(DemoNumberedRules, HungerAndThirstMessagesReachTheirAnimals) {
    const struct {
        const char* animal;
        int adult, kind, message;
    } cases[] = {
        {"BEAR", 0, 1, 44},    {"BEAR", 1, 1, 19},     {"PBEAR", 0, 2, 48},   {"GIRAFFE", 1, 1, 47},
        {"GIRAFFE", 1, 2, 53}, {"KANGAROO", 0, 2, 48}, {"PENGUIN", 1, 2, 50}, {"PENGUIN", 0, 1, 19},
        {"CHEETAH", 0, 2, 51}, {"DEER", 0, 2, 49},     {"ZEBRA", 0, 1, 19},   {"DOLPHIN", 0, 2, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageSystem::hunger_thirst_message(id(c.animal), c.adult, c.kind), c.message)
            << c.animal << " adult " << c.adult << " kind " << c.kind;
}

} // namespace
