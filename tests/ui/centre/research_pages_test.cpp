// The research page and the research-topic picker over the demo park: a curator, a veterinarian and a
// facility manager with research slots of every kind, driven by clicks as the player makes them. The page
// lists the running topics by progress and filter, funds them within their bounds and stops them after a
// confirmation; the picker offers what nobody runs, steps through its managers, sorts and starts within
// each manager's limit.
#include "data/career/education_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "people/staff/manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_calls.h"
#include "ui/centre/report_research_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/centre/staff_panel.h"
#include "ui/popup_box.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/zoo_view.h"
#include "world/nature/dynamic_grass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::hold_mouse;
using test::press_mouse;
using test::release_mouse;

// The first record of the kind that passes the test; 0 when none.
int16_t first_topic(uint32_t kind, const std::function<bool(int16_t)>& wanted) {
    const int counts[] = {species_res.subspecies_count(), disease_res.count(), education_res.programmes.count(),
                          goods_res.count(), int(item_res.items.count())};
    for (int i = 1; i <= counts[kind]; ++i) {
        const ResearchTopic t{kind, int16_t(i)};
        if (t.get_speed() > 0 && t.get_max_price() > t.get_min_price() && wanted(int16_t(i))) return int16_t(i);
    }
    return 0;
}

class ResearchPages : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(zoo_view.current_zoo(), zoo);
        for (float* limit : {&umanager_mrsrchzc, &umanager_mrsrchve, &umanager_mrsrchfm})
            saved_limits.push_back(*limit);
        umanager_mrsrchzc = umanager_mrsrchve = umanager_mrsrchfm = 3;
        for (int16_t k = 1; zoo->staff_member(k); ++k)
            if (UManager* m = zoo->staff_member(k)->as_UManager()) {
                m->research_slots.clear();
                if (!cell_x) cell_x = m->cell_x, cell_z = m->cell_z;
            }
        if (!cell_x) cell_x = cell_z = 10;
        curator = hire(human_curator);
        vet = hire(human_veterinarian);
        facility = hire(human_facility_manager);
        ASSERT_TRUE(curator && vet && facility);
        animal = first_topic(0, [](int16_t) { return true; });
        animal2 = first_topic(0, [&](int16_t i) { return i != animal; });
        disease = first_topic(1, [](int16_t) { return true; });
        programme = first_topic(2, [](int16_t) { return true; });
        food = first_topic(3, [](int16_t i) { return goods_res.get_goods(i)->kind == goods_food; });
        fence = first_topic(4, [](int16_t i) { return item_res.get_item_info(i)->item_class == item_class_fence; });
        ASSERT_TRUE(animal && animal2 && disease && programme && food && fence) << "the demo data lacks a topic";
        // Running: an animal at 30, a food at 100 (finished), a disease at 60, a fence at 80, a programme
        // at 10. Inactive: the second animal (curator and vet), the first animal with the vet.
        add_slot(*curator, 0, animal, 30, true);
        add_slot(*curator, 3, food, 100, true);
        add_slot(*curator, 0, animal2, 0, false);
        add_slot(*vet, 1, disease, 60, true);
        add_slot(*vet, 0, animal2, 0, false);
        add_slot(*vet, 0, animal, 0, false);
        add_slot(*facility, 4, fence, 80, true);
        add_slot(*facility, 2, programme, 10, true);
        report_research_panel.open();
    }
    void TearDown() override {
        research_panel.close();
        report_research_panel.close();
        // A finished research shows its box; the park's hours of play plant grass.
        popup_box.close();
        dynamic_grass.deinit();
        input = Input{};
        umanager_mrsrchzc = saved_limits[0], umanager_mrsrchve = saved_limits[1], umanager_mrsrchfm = saved_limits[2];
        UiGame::TearDown();
    }

    UManager* hire(int type) { return ::as_UManager(zoo_add_staff(*zoo, cell_x, cell_z, type, 'M', nullptr)); }
    static ResearchSlot& add_slot(UManager& m, uint32_t kind, int16_t index, float progress, bool active) {
        ResearchSlot& s = m.research_slots.emplace_back();
        s.topic = ResearchTopic{kind, index};
        s.progress = progress;
        s.active = active ? 1 : 0;
        s.budget = s.topic.get_min_price();
        return s;
    }
    // The progress of each listed row, in list order.
    static std::vector<float> listed_progress() {
        std::vector<float> out;
        for (const auto& e : report_research_panel.entries) out.push_back(e->slot()->progress);
        return out;
    }
    // A frame: the panel drawn, then a click on (x, y) with that mouse button offered to it.
    static void click_at(Panel& panel, int32_t x, int32_t y, int32_t button = BUTTON_LEFT, int32_t clicks = 1) {
        panel.run_draw();
        press_mouse(button, x, y, clicks);
        panel.run_detect(0);
        release_mouse(button, x, y);
        panel.run_detect(0);
        hold_mouse(button, x, y, false);
    }
    static void click(Panel& panel, const Button& b, int32_t button = BUTTON_LEFT) {
        click_at(panel, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, button);
    }
    static ResearchQueueEntry& row(int position) { return *report_research_panel.entries[size_t(position - 1)]; }
    ResearchChoice* choice_of(int16_t index, uint32_t kind = 0) const {
        for (const auto& c : research_panel.choices)
            if (c->topic.kind == kind && c->topic.index == index) return c.get();
        return nullptr;
    }

    std::vector<float> saved_limits;
    int16_t cell_x = 0, cell_z = 0;
    UManager *curator = nullptr, *vet = nullptr, *facility = nullptr;
    int16_t animal = 0, animal2 = 0, disease = 0, programme = 0, food = 0, fence = 0;
};

// ---- the categories

TEST_F(ResearchPages, EveryRecordPassesItsOwnCategoriesOnly) {
    struct Kind {
        uint32_t kind;
        int count;
    };
    for (const Kind k :
         {Kind{0, species_res.subspecies_count()}, Kind{1, disease_res.count()},
          Kind{2, education_res.programmes.count()}, Kind{3, goods_res.count()}, Kind{4, int(item_res.items.count())}})
        for (int16_t i = 1; i <= k.count; ++i) {
            const ResearchTopic t{k.kind, i};
            bool expected[research_category_count] = {true, k.kind == 0, k.kind == 1, k.kind == 2};
            if (k.kind == 3)
                for (int g = 1; g <= 3; ++g) expected[3 + g] = goods_res.get_goods(i)->kind == g;
            if (k.kind == 4) {
                const bool is_fence = item_res.get_item_info(i)->item_class == item_class_fence;
                expected[7] = !is_fence, expected[8] = is_fence;
            }
            for (int8_t c = 0; c < research_category_count; ++c)
                EXPECT_EQ(research_category_passes(c, t), expected[c])
                    << "kind " << k.kind << " record " << i << " category " << int(c);
        }
    // A goods record of no known kind passes only "all".
    GoodsInfo& g = *goods_res.get_goods(food);
    const uint8_t kind = g.kind;
    g.kind = 7;
    for (int8_t c = 0; c < research_category_count; ++c)
        EXPECT_EQ(research_category_passes(c, ResearchTopic{3, food}), c == 0) << int(c);
    g.kind = kind;
}

TEST_F(ResearchPages, TheDropDownListsTheOtherEightCategoriesInOrder) {
    for (int8_t current : {0, 4, 8}) {
        ResearchCategoryList list{588, 232, 260, 386};
        list.build(current);
        std::vector<int> shown;
        for (const auto& b : list.rows) shown.push_back(b->user_value - 1);
        std::vector<int> expected;
        for (int c = 0; c < research_category_count; ++c)
            if (c != current) expected.push_back(c);
        EXPECT_EQ(shown, expected) << int(current);
        EXPECT_EQ(list.rows[0]->y1, 260);
        EXPECT_EQ(list.rows[7]->y1, 260 + 7 * 14);
        list.free();
    }
}

TEST_F(ResearchPages, PicturesAndIconsComeFromTheRecordsAndTheType) {
    ItemInfo& item = *item_res.get_item_info(fence);
    char name[sizeof item.name];
    std::memcpy(name, item.name, sizeof name);
    std::strcpy(item.name, "THEMERESTAURANT");
    item.item_class = 1;
    const ResearchTopic restaurant{4, fence};
    EXPECT_EQ(research_picture_name(restaurant, true), "THEMREST");
    EXPECT_EQ(research_picture_name(restaurant, false), restaurant.get_code_name().substr(0, 8));
    std::memcpy(item.name, name, sizeof name);
    item.item_class = item_class_fence;
    EXPECT_EQ(research_picture_name(ResearchTopic{1, disease}, true), "disease");
    const std::pair<int, const char*> icons[] = {{2, "zk"},   {3, "zk"},  {6, "fm"},    {7, "zc"},    {8, "vet"},
                                                 {10, "vsm"}, {11, "ed"}, {1, nullptr}, {12, nullptr}};
    for (const auto& [type, icon] : icons) EXPECT_STREQ(research_staff_icon(type), icon) << type;
}

// ---- the research page

TEST_F(ResearchPages, ThePageListsRunningTopicsByProgressWithinTheCategory) {
    struct Case {
        int8_t category;
        std::vector<float> progress;
    };
    const Case cases[] = {
        {0, {10, 30, 60, 80, 100}}, {1, {30}}, {2, {60}}, {3, {10}}, {4, {100}}, {5, {}}, {6, {}}, {7, {}}, {8, {80}},
    };
    for (const Case& c : cases) {
        report_research_panel.category = c.category;
        report_research_panel.rebuild_queue();
        EXPECT_EQ(listed_progress(), c.progress) << "category " << int(c.category);
        const int32_t n = int32_t(c.progress.size());
        const ScrollBar& bar = report_research_panel.list_scroll;
        EXPECT_EQ(bar.minimum, n ? 1 : 0);
        EXPECT_EQ(bar.range, n > 2 ? n - 1 : n ? 1 : 0);
        EXPECT_EQ(bar.position, n ? 1 : 0);
    }
}

TEST_F(ResearchPages, ChoosingACategoryInTheDropDownFiltersTheList) {
    ReportResearchPanel& page = report_research_panel;
    page.selected = 2;
    const int32_t dy = ReportResearchPanel::layout_dy();
    click_at(page, 600, 240 + dy); // the header unfolds the list
    ASSERT_EQ(page.dropdown_open, 1);
    // The list shows categories 1..8; the fence category is its eighth row.
    const Button& fences = *page.category_rows.rows[7];
    page.run_draw();
    click_at(page, fences.x1 + 5, fences.y1 + 5);
    EXPECT_EQ(page.category, 8);
    EXPECT_EQ(page.dropdown_open, 0);
    EXPECT_EQ(listed_progress(), std::vector<float>{80});
    EXPECT_EQ(page.selected, 0);
    // Unfolded again, a press elsewhere folds it and nothing under it reacts.
    click_at(page, 600, 240 + dy);
    click(page, page.add_button);
    EXPECT_EQ(page.dropdown_open, 0);
    EXPECT_FALSE(research_panel.is_open);
}

TEST_F(ResearchPages, FundingStepsBy50WithinItsBoundsAndARightClickGoesToTheBound) {
    ReportResearchPanel& page = report_research_panel;
    struct Case {
        const char* name;
        bool increase;
        int32_t button;
        float start_from_min, start_from_max; // one of them is used: below the max or above the min
        bool from_max;
        bool expect_max;
        float expect_offset;
        int tutorial;
        uint32_t flags;
    };
    const Case cases[] = {
        {"left up near the top", true, BUTTON_LEFT, 0, 20, true, true, 0, 3, ReportResearchPanel::tutorial_raised},
        {"left up in the middle", true, BUTTON_LEFT, 100, 0, false, false, 150, 0, 0},
        {"right up", true, BUTTON_RIGHT, 100, 0, false, true, 0, 3, ReportResearchPanel::tutorial_raised},
        {"left down near the bottom", false, BUTTON_LEFT, 20, 0, false, false, 0, 3,
         ReportResearchPanel::tutorial_lowered},
        {"right down", false, BUTTON_RIGHT, 0, 100, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        set_tutorial(c.tutorial, 1);
        take_tutorial_progress();
        ResearchSlot& slot = *row(1).slot();
        const float lo = slot.topic.get_min_price(), hi = slot.topic.get_max_price();
        slot.budget = c.from_max ? hi - c.start_from_max : lo + c.start_from_min;
        page.run_draw();
        click(page, c.increase ? row(1).increase_button : row(1).decrease_button, c.button);
        EXPECT_FLOAT_EQ(slot.budget, c.expect_max ? hi : lo + c.expect_offset) << c.name;
        EXPECT_EQ(take_tutorial_progress(), c.flags) << c.name;
    }
}

TEST_F(ResearchPages, TheDescriptionBoxTakesEveryInputUntilEnterClosesIt) {
    ReportResearchPanel& page = report_research_panel;
    page.run_draw();
    click(page, row(2).description_button);
    ASSERT_EQ(page.description_shown, 1);
    EXPECT_EQ(page.selected, 2);
    EXPECT_EQ(page.description_scroll.minimum, 1);
    EXPECT_EQ(page.description_scroll.position, 1);
    // Through the park view's input pass: a click on the add button under the box does nothing.
    research_panel.close();
    page.run_draw();
    const Button& add = page.add_button;
    press_mouse(BUTTON_LEFT, (add.x1 + add.x2) / 2, (add.y1 + add.y2) / 2);
    zoo_view.process();
    release_mouse(BUTTON_LEFT, (add.x1 + add.x2) / 2, (add.y1 + add.y2) / 2);
    zoo_view.process();
    EXPECT_FALSE(research_panel.is_open);
    EXPECT_TRUE(research_description_shown());
    // Enter closes it.
    page.draw_overlay();
    test::press_key(13);
    input.key_code = 13;
    zoo_view.process();
    page.draw_overlay();
    test::hold_key(0);
    input.event_kind = INPUT_KEY_RELEASED;
    input.key_code = 0;
    input.key_press_count = 0;
    zoo_view.process();
    EXPECT_EQ(page.description_shown, 0);
    input.event_kind = 0;
}

TEST_F(ResearchPages, RemovingAsksFirstAndOnlyOkStopsTheResearch) {
    ReportResearchPanel& page = report_research_panel;
    page.run_draw();
    click(page, page.remove_button);
    EXPECT_EQ(question.asked, 0) << "nothing selected";
    page.selected = 2; // the animal at 30
    ResearchSlot& slot = *row(2).slot();
    click(page, page.remove_button);
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.layout, 2);
    EXPECT_EQ(question.icon, "i_que");
    EXPECT_EQ(question.text, t_resear.get(4));
    EXPECT_EQ(question.answer(3), 0);
    EXPECT_EQ(page.entries.size(), 5u);
    EXPECT_EQ(slot.active, 1);
    question.answer(1);
    EXPECT_EQ(slot.active, 0);
    EXPECT_EQ(slot.progress, 0);
    EXPECT_EQ(listed_progress(), (std::vector<float>{10, 60, 80, 100}));
    EXPECT_EQ(page.selected, 0);
    EXPECT_EQ(page.list_scroll.range, 3);
    // A finished topic is not removed: it is told so.
    page.selected = 4;
    click(page, page.remove_button);
    EXPECT_EQ(question.asked, 2);
    EXPECT_EQ(question.answer, nullptr);
    EXPECT_EQ(question.text, t_resear.get(50));
}

TEST_F(ResearchPages, AManagerWhoLeavesTakesHisRowsAndTheSelectionStaysOnItsRow) {
    ReportResearchPanel& page = report_research_panel;
    research_panel.open();
    page.selected = 3; // the vet's disease at 60
    const uint16_t vet_id = uint16_t(vet->id);
    zoo_remove_unit(*zoo, *facility, false, false);
    facility = nullptr;
    EXPECT_EQ(listed_progress(), (std::vector<float>{30, 60, 100}));
    ASSERT_NE(page.selected_entry(), nullptr);
    EXPECT_EQ(page.selected_entry()->manager_id, vet_id);
    // A stale row (its manager gone without a refresh) leaves before it is drawn.
    page.entries[0]->manager_id = 0;
    page.run_draw();
    EXPECT_EQ(listed_progress(), (std::vector<float>{60, 100}));
    EXPECT_EQ(page.selected, 1);
}

// ---- the picker

TEST_F(ResearchPages, ThePickerOffersWhatNobodyRunsOnceWithEveryManager) {
    research_panel.open();
    // The first animal runs with the curator: not offered to the vet. The second is offered once, with
    // the curator and the vet.
    EXPECT_EQ(choice_of(animal), nullptr);
    ResearchChoice* second = choice_of(animal2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(research_panel.choices.size(), 1u);
    ASSERT_EQ(second->manager_count(), 2);
    EXPECT_EQ(second->manager_ids[0], int16_t(vet->id)) << "the staff list is walked from its end";
    EXPECT_EQ(research_panel.list_scroll.range, 1);
    // Next and previous step through both and wrap.
    research_panel.run_draw();
    EXPECT_TRUE(second->next_button.visible);
    click(research_panel, second->next_button);
    EXPECT_EQ(second->manager(), curator);
    click(research_panel, second->next_button);
    EXPECT_EQ(second->manager(), vet);
    click(research_panel, second->prev_button);
    EXPECT_EQ(second->manager(), curator);
    // When the curator stops the first animal it is offered, with the vet alone.
    curator->research_slots[0].clear();
    research_panel.selected = 1;
    research_panel.refresh();
    ASSERT_NE(choice_of(animal), nullptr);
    EXPECT_EQ(choice_of(animal)->manager_count(), 2);
    // The selection kept its topic and its manager.
    ASSERT_NE(research_panel.selected_choice(), nullptr);
    EXPECT_EQ(research_panel.selected_choice()->topic.index, animal2);
    EXPECT_EQ(research_panel.selected_choice()->manager(), curator);
}

TEST_F(ResearchPages, StartingWithinTheLimitAndRefusingAtIt) {
    research_panel.open();
    ResearchChoice* second = choice_of(animal2);
    ASSERT_NE(second, nullptr);
    second->current_manager = 1; // the curator, running one unfinished topic (the food is finished)
    umanager_mrsrchzc = 1;
    research_panel.selected = 1;
    research_panel.run_draw();
    click(research_panel, research_panel.confirm_button);
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.text, t_resear.get_in_section("RESEARCH", 11, curator->get_display_name().c_str()));
    EXPECT_TRUE(research_panel.is_open);
    umanager_mrsrchzc = 2;
    click(research_panel, research_panel.confirm_button);
    EXPECT_FALSE(research_panel.is_open);
    const ResearchSlot& started = curator->research_slots[2];
    EXPECT_EQ(started.active, 1);
    EXPECT_FLOAT_EQ(started.budget, started.topic.get_min_price());
    EXPECT_EQ(report_research_panel.entries.size(), 6u);
    // A double press starts a row even when another is selected; a manager type without a limit refuses.
    research_panel.open();
    EXPECT_TRUE(research_panel.choices.empty());
    const int16_t railing = first_topic(4, [&](int16_t i) { return i != fence; });
    ASSERT_NE(railing, 0);
    add_slot(*facility, 4, railing, 0, false);
    umanager_mrsrchfm = 2;
    research_panel.close();
    research_panel.open();
    ASSERT_EQ(research_panel.choices.size(), 1u);
    research_panel.run_draw();
    click_at(research_panel, 300, 150, BUTTON_LEFT, 2);
    EXPECT_EQ(facility->research_slots.back().active, 0) << "the facility manager runs his limit of two";
    EXPECT_EQ(question.asked, 2);
    umanager_mrsrchfm = 3;
    research_panel.run_draw();
    click_at(research_panel, 300, 150, BUTTON_LEFT, 2);
    EXPECT_EQ(facility->research_slots.back().active, 1);
}

TEST_F(ResearchPages, TheOrderGoesByKindGoodsKindFenceAndDuration) {
    auto choice = [](uint32_t kind, int16_t index, int16_t manager) {
        auto c = std::make_unique<ResearchChoice>();
        c->topic = ResearchTopic{kind, index};
        c->manager_ids.push_back(manager);
        return c;
    };
    const int16_t cur = int16_t(curator->id);
    const int16_t other_item =
        first_topic(4, [](int16_t i) { return item_res.get_item_info(i)->item_class != item_class_fence; });
    const int16_t drink = first_topic(3, [](int16_t i) { return goods_res.get_goods(i)->kind == goods_drink; });
    struct Case {
        const char* name;
        uint32_t kind_a;
        int16_t a;
        uint32_t kind_b;
        int16_t b;
        int expected;
    };
    std::vector<Case> cases = {
        {"animal before disease", 0, animal, 1, disease, -1},
        {"item after goods", 4, fence, 3, food, 1},
        {"a topic with itself", 0, animal, 0, animal, 0},
    };
    if (other_item) cases.push_back({"fence after another item", 4, fence, 4, other_item, 1});
    if (drink) cases.push_back({"food before drink", 3, food, 3, drink, -1});
    for (const Case& c : cases) {
        const auto a = choice(c.kind_a, c.a, cur), b = choice(c.kind_b, c.b, cur);
        EXPECT_EQ(compare_research_choices(*a, *b), c.expected) << c.name;
        EXPECT_EQ(compare_research_choices(*b, *a), -c.expected) << c.name;
    }
    // Same kind: the shorter duration first; a manager gone (no estimate) goes last.
    const auto quick = choice(0, animal, cur), slow = choice(0, animal2, cur), nobody = choice(0, animal, 0);
    const float dq = quick->duration(), ds = slow->duration();
    ASSERT_GT(dq, 0);
    ASSERT_GT(ds, 0);
    EXPECT_EQ(compare_research_choices(*quick, *slow), dq < ds ? -1 : dq > ds ? 1 : 0);
    EXPECT_EQ(nobody->duration(), ResearchSlot::no_estimate);
    EXPECT_EQ(compare_research_choices(*quick, *nobody), -1);
    EXPECT_EQ(compare_research_choices(*nobody, *nobody), 0);
}

TEST_F(ResearchPages, TheLongestDurationIsTakenOverResearchableRecordsOnly) {
    research_panel.compute_max_duration();
    EXPECT_GT(research_panel.max_duration, 0);
    EXPECT_TRUE(std::isfinite(research_panel.max_duration));
    // Without a skill weight nobody makes progress: no scale, and the gauges stay empty.
    const float a = umanager_rsrchcna, b = umanager_rsrchcnb;
    umanager_rsrchcna = umanager_rsrchcnb = 0;
    research_panel.compute_max_duration();
    EXPECT_EQ(research_panel.max_duration, 0);
    research_panel.open();
    research_panel.run_draw();
    umanager_rsrchcna = a, umanager_rsrchcnb = b;
    research_panel.compute_max_duration();
}

// ---- a play

TEST_F(ResearchPages, AHiredCuratorsTopicRisesUntilItLeavesThePicker) {
    research_panel.open();
    ResearchChoice* second = choice_of(animal2);
    ASSERT_NE(second, nullptr);
    second->current_manager = 1;
    research_panel.selected = 1;
    research_panel.run_draw();
    click(research_panel, research_panel.confirm_button);
    ASSERT_FALSE(research_panel.is_open);
    ResearchSlot& slot = curator->research_slots[2];
    ASSERT_EQ(slot.active, 1);
    slot.budget = slot.topic.get_max_price();
    curator->diligence = curator->knowledge = 80;
    float last = slot.progress;
    bool rose = false;
    run_until(
        200 * passes_per_hour,
        [&] {
            rose = rose || slot.progress > last;
            last = slot.progress;
            return slot.progress >= 100.0f;
        },
        "the research finished");
    EXPECT_TRUE(rose);
    EXPECT_GE(slot.progress, 100.0f);
    research_panel.open();
    EXPECT_EQ(choice_of(animal2), nullptr);
}

// The whole play: a curator hired from the firm's applicants brings his own topics; one is started in the
// picker and funded to its top, and its gauge on the page rises until it is done and gone from what the
// picker offers.
TEST_F(ResearchPages, ACuratorHiredFromTheApplicantsResearchesATopicToTheEnd) {
    Firm* firm = StaffPanel::current_firm();
    ASSERT_NE(firm, nullptr);
    ASSERT_GT(firm->applicants(human_curator)->count(), 0);
    Unit* unit = firm->hire_staff(human_curator, cell_x, cell_z, 1);
    ASSERT_NE(unit, nullptr);
    UManager* hired = ::as_UManager(unit);
    ASSERT_NE(hired, nullptr);
    ASSERT_FALSE(hired->research_slots.empty()) << "the applicant's topics";
    for (const ResearchSlot& s : hired->research_slots) EXPECT_EQ(s.active, 0);

    // The picker: the first topic he can start, shown with him.
    research_panel.open();
    int16_t position = 0;
    for (size_t k = 0; k < research_panel.choices.size() && !position; ++k) {
        ResearchChoice& c = *research_panel.choices[k];
        for (size_t m = 0; m < c.manager_ids.size(); ++m)
            if (c.manager_ids[m] == int16_t(hired->id) && c.topic.get_speed() > 0) {
                c.current_manager = int16_t(m);
                position = int16_t(k + 1);
                break;
            }
    }
    ASSERT_GT(position, 0) << "a topic of the hired curator in the picker";
    const ResearchTopic topic = research_panel.choices[size_t(position - 1)]->topic;
    research_panel.selected = position;
    research_panel.run_draw();
    click(research_panel, research_panel.confirm_button);
    ASSERT_FALSE(research_panel.is_open);
    ResearchSlot* slot = nullptr;
    for (ResearchSlot& s : hired->research_slots)
        if (s.topic.kind == topic.kind && s.topic.index == topic.index) slot = &s;
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->active, 1);
    EXPECT_FLOAT_EQ(slot->budget, topic.get_min_price());

    // On the page it is the least advanced row.
    report_research_panel.refresh();
    ASSERT_FALSE(report_research_panel.entries.empty());
    ASSERT_EQ(row(1).slot(), slot);
    // Funded to take about ten game hours, so that the gauge moves in hourly steps.
    hired->diligence = hired->knowledge = 80;
    const float at_max = slot->estimate_minutes(*hired, topic.get_max_price());
    ASSERT_NE(at_max, ResearchSlot::no_estimate);
    slot->budget = std::clamp(topic.get_max_price() * at_max / 600.0f, topic.get_min_price(), topic.get_max_price());
    std::vector<float> gauge;
    run_until(
        300 * passes_per_hour,
        [&] {
            report_research_panel.refresh();
            for (const auto& e : report_research_panel.entries)
                if (e->slot() == slot && (gauge.empty() || gauge.back() != slot->progress))
                    gauge.push_back(slot->progress);
            return slot->progress >= 100.0f;
        },
        "the research finished");
    EXPECT_GE(slot->progress, 100.0f);
    ASSERT_GE(gauge.size(), 3u) << "the page's gauge moved in steps";
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
    EXPECT_FLOAT_EQ(gauge.back(), 100.0f);
    research_panel.open();
    for (const auto& c : research_panel.choices)
        EXPECT_FALSE(c->topic.kind == topic.kind && c->topic.index == topic.index) << "offered after it is done";
}

} // namespace
