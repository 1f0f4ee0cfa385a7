// The demo's research topics of the managers a player can hire: a facility manager finds the iron railings to
// research in the free game and in the career level that lists them for research, and none in a tutorial,
// where every fence is there from the start; Harbour Park hires curators, each bringing animals he can
// research to the end.
#include "data/career/scenario_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/staff_applicant.h"
#include "game/shell/game.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DemoResearchTopics : public testing::Test {
protected:
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        species_res.init();
        human_res.init();
        scenario_res.init();
        resource_set_list.close_set();
    }
    void TearDown() override {
        game.scenario_level = game.scenario_variant = 0;
        scenario_res.deinit();
        human_res.deinit();
        species_res.deinit();
        item_res.deinit();
        resource_set_list.deinit();
    }
    // The names of the subspecies a curator applicant would research, each with a research amount and a
    // range of funding.
    static std::vector<std::string> curator_topics() {
        StaffApplicant a;
        a.generate(human_curator);
        std::vector<std::string> names;
        for (const ApplicantResearchTopic& t : a.research) {
            const SubspeciesInfo* info = species_res.get_subspecies(static_cast<int>(t.id));
            EXPECT_EQ(t.kind, 0u);
            EXPECT_TRUE(info && info->research_speed > 0 && info->research_max_cost > info->research_min_cost)
                << (info ? info->name : "?") << " cannot be researched";
            names.push_back(info ? info->name : "?");
        }
        return names;
    }
    // The names of the items a facility manager applicant would research.
    static std::vector<std::string> facility_topics() {
        StaffApplicant a;
        a.generate(human_facility_manager);
        std::vector<std::string> names;
        for (const ApplicantResearchTopic& t : a.research) {
            const ItemInfo* info = item_res.get_item_info(static_cast<int>(t.id));
            EXPECT_EQ(t.kind, 4u);
            EXPECT_TRUE(info && info->research_speed > 0 && info->research_max_cost > info->research_min_cost);
            names.push_back(info ? info->name : "?");
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::GameDataRoot root;
};

TEST_F(DemoResearchTopics, AFacilityManagerResearchesTheIronRailingsWhereTheyAreNotYetThere) {
    const std::vector<std::string> railings = {"IRON_1", "IRON_2", "IRON_3", "IRON_4", "IRON_D", "IRON_P"};
    struct Case {
        uint16_t level;
        std::vector<std::string> topics;
    };
    for (const Case& c : {Case{0, railings}, Case{7, railings}, Case{1, {}}}) {
        game.scenario_level = c.level;
        game.scenario_variant = c.level ? 1 : 0;
        EXPECT_EQ(facility_topics(), c.topics) << "scenario level " << c.level;
    }
}

TEST_F(DemoResearchTopics, HarbourParkHiresCuratorsWhoResearchItsSeaAnimals) {
    game.scenario_level = 7;
    for (uint16_t variant = 1; variant <= 3; ++variant) {
        game.scenario_variant = variant;
        const ScenarioInfo* harbour = scenario_res.get_scenario(7, variant);
        ASSERT_NE(harbour, nullptr);
        EXPECT_TRUE(harbour->is_staff_available(human_curator)) << "variant " << variant;
        const std::vector<std::string> topics = curator_topics();
        EXPECT_NE(std::find(topics.begin(), topics.end(), "DOLPHIN"), topics.end()) << "variant " << variant;
    }
}

} // namespace
