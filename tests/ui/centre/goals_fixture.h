#pragma once
// The information centre's bench with the goals page's and the month's report's pieces: their sprite sets
// and texts from the built game folder, the goal note, the report and the result screen set up closed, and
// a scenario of the test's own in the first place of the table (level 1, variant 1) with award records.
//     GoalsBench: set_goals({...}); add_award(1, 0, 500); report_panel.open(); ...
#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "tests/ui/centre/centre_fixture.h"
#include "ui/ending/win_lose_screen.h"
#include "ui/park/park_panels.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace test {

// A goal's or award's value fixed by the test.
class FixedValue : public Condition {
public:
    explicit FixedValue(double v) : value(v) {}
    double evaluate_for(const void*) override { return value; }
    double evaluate_for_pair(const void*, const void*) override { return value; }
    double evaluate_flag(uint8_t) override { return value; }
    double value;
};

struct GoalSpec {
    uint8_t flags;
    float target;
    double value;
};

class GoalsBench : public CentreBench {
protected:
    static constexpr GamePanel extra_panels[] = {GamePanel::note_goal_panel, GamePanel::end_of_month_report,
                                                 GamePanel::win_lose_screen};

    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* f : {"RESOURCE/T_WINLOS.TXR", "RESOURCE/T_ENDMON.TXR"}) {
            fs::create_directories((fs::path(dir.path()) / f).parent_path());
            fs::copy_file(fs::path(game_data_dir()) / f, fs::path(dir.path()) / f);
        }
        CentreBench::SetUp();
        if (HasFatalFailure()) return;
        load_sprite_sets({{&repogoal_sprites, "REPOGOAL"},
                          {&awardres_sprites, "AWARDRES"},
                          {&monthrpt_sprites, "MONTHRPT"},
                          {&nnotein_sprites, "NNOTEIN"}});
        ASSERT_NE(t_winlos.load("RESOURCE\\T_WINLOS.TXR"), 0);
        ASSERT_NE(t_endmon.load("RESOURCE\\T_ENDMON.TXR"), 0);
        texts.push_back(&t_winlos);
        texts.push_back(&t_endmon);
        // The goals page is set up again over its sprites, loaded after the centre's.
        report_goal_panel.deinit();
        ASSERT_EQ(report_goal_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        for (GamePanel p : extra_panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

        std::swap(saved_scenarios, scenario_res.scenarios);
        scenario_res.scenarios.resize(1);
        std::strcpy(scenario_res.scenarios[0].name, "Harbour Challenge");
        game.scenario_level = game.scenario_variant = 1;
        award_res.types.reset(3);
        for (int t = 1; t <= 3; ++t) std::snprintf(award_res.types.get(t)->title, 49, "Type %d", t);
        species_res.subspecies.reset(2);
        std::strcpy(species_res.subspecies.get(2)->title, "Sea Otter");
    }
    void TearDown() override {
        for (GamePanel p : extra_panels) roster_close(p);
        for (GamePanel p : extra_panels)
            if (roster_panel(p)->initialised) roster_panel(p)->deinit();
        std::swap(saved_scenarios, scenario_res.scenarios);
        game.scenario_variant = 0;
        award_res.deinit();
        species_res.subspecies.clear();
        for (SpriteSet* s : {&repogoal_sprites, &awardres_sprites, &monthrpt_sprites, &nnotein_sprites}) s->free();
        input = Input{};
        CentreBench::TearDown();
    }

    ScenarioInfo& scenario() { return scenario_res.scenarios[0]; }
    void set_goals(const std::vector<GoalSpec>& specs) {
        auto& goals = scenario().goals;
        goals.clear();
        for (size_t k = 0; k < specs.size(); ++k) {
            ScenarioGoal& g = goals.emplace_back();
            g.flags = specs[k].flags;
            g.target = specs[k].target;
            g.value = std::make_unique<FixedValue>(specs[k].value);
            std::snprintf(g.text, sizeof g.text, "Goal %zu", k);
        }
    }
    // An award entry granting an award record of that type (class = type), an animal or cash.
    void add_award(uint16_t type, uint16_t subspecies, float money) {
        const int n = award_res.awards.count() + 1;
        std::vector<AwardInfo> kept(award_res.awards.begin(), award_res.awards.begin() + (n - 1));
        award_res.awards.reset(n);
        for (int i = 1; i < n; ++i) *award_res.awards.get(i) = kept[size_t(i - 1)];
        AwardInfo* a = award_res.awards.get(n);
        a->type = type;
        a->award_class = type;
        ScenarioAward& e = scenario().awards.emplace_back();
        std::snprintf(e.display_name, sizeof e.display_name, "Award %d", n);
        e.award = uint16_t(n);
        e.gives_animal = subspecies != 0;
        e.subspecies = subspecies;
        e.gives_money = money != 0;
        e.money = money;
    }

    std::vector<ScenarioInfo> saved_scenarios;
};

} // namespace test
