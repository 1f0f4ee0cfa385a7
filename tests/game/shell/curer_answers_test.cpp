// The animals ask the game for their curer's cure skill: a zoo keeper's own, nobody else's.
#include "game/shell/curer_answers.h"

#include "tests/support/units/unit_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a class, its cure skill and the expected answer; the marine specialist has a
// skill of 90 and still gets 0.
TEST(CurerAnswers, AKeepersCureSkillIsAnsweredAndAnyoneElsesIsNone) {
    install_curer_answers();
    const struct {
        UnitClass cls;
        float skill, answer;
    } rows[] = {
        {UnitClass::zoo_keeper, 70.0f, 70.0f},
        {UnitClass::player_zoo_keeper, 100.0f, 100.0f},
        {UnitClass::marine_specialist, 90.0f, 0.0f},
    };
    for (const auto& row : rows) {
        test::FixtureUnit curer(row.cls);
        curer.skills[StaffSkill::cure] = row.skill;
        // A second, different skill, so that an answer read from the wrong one would show as 5.
        curer.skills[StaffSkill::subdue] = 5.0f;
        EXPECT_FLOAT_EQ(animal_staff_side().cure_skill(curer), row.answer) << static_cast<int>(row.cls);
    }
    // The answers are installed globally, so they are taken out again, and a keeper who got 70
    // above now gets 0.
    uninstall_curer_answers();
    test::FixtureUnit keeper(UnitClass::zoo_keeper);
    keeper.skills[StaffSkill::cure] = 70.0f;
    EXPECT_FLOAT_EQ(animal_staff_side().cure_skill(keeper), 0.0f) << "the neutral answer once uninstalled";
}

} // namespace
