// The research-complete popup over the demo park: the zoo's tick opens one popup a notice, oldest first;
// the popup checks its manager and slot at every draw and closes on a notice that no longer stands; Esc
// leaves it open, OK takes the notice and puts a researched product on sale in every shop that lists it.
#include "data/park/goods_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "people/staff/manager.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/news/research_popup.h"
#include "ui/popup_box.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park_view_side.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts hand-made research slots and notices into the demo park and follows them through the popup.
// The fixture picks the park's first manager and its firm and empties their lists; finish() then
// adds a slot whose number goes into a notice or a box record. A test either files the notice and
// lets zoo->process() open the popup, or opens it directly from box_for(). An OK answer returns 1
// and takes the notice off the firm's list, after which the next process() can show the following
// one.
class ResearchPopup : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would go on with a park that may not be set up.
        if (HasFatalFailure()) return;
        // staff_member counts from 1 and its null ends the search; as_UManager gives null for
        // other staff, so the first manager found is kept.
        for (int16_t k = 1; !manager && zoo->staff_member(k); ++k)
            if (UManager* m = zoo->staff_member(k)->as_UManager()) manager = m;
        ASSERT_NE(manager, nullptr) << "the demo park has no manager";
        firm = firm_array.get(zoo->firm_id);
        ASSERT_NE(firm, nullptr);
        // With the demo park's own notices and slots gone, the first notice added is number 1 and
        // so is the first slot.
        firm->notice_count = 0;
        manager->research_slots.clear();
    }
    void TearDown() override {
        // Some tests end with the popup still open, and popup_box is global, so it is closed
        // before the park goes.
        popup_box.close();
        input = Input{};
        UiGame::TearDown();
    }

    // A finished research slot of the manager on the topic; its 1-based number.
    uint16_t finish(uint32_t kind, int16_t index, float progress = 100.0f) {
        // The number returned is the size after adding, so slot n is research_slots[n - 1]. A
        // progress of 100 counts as finished; the table further down uses 60 for one that does
        // not.
        ResearchSlot& slot = manager->research_slots.emplace_back();
        slot.topic.kind = kind;
        slot.topic.index = index;
        slot.progress = progress;
        return uint16_t(manager->research_slots.size());
    }
    ResearchBox box_for(uint16_t unit, uint16_t slot, uint8_t kind = 0) const {
        ResearchBox box;
        // The edges are inclusive: 593 - 206 + 1 = 388, the width the first test expects of a
        // popup opened by the zoo's tick.
        box.left = 206, box.top = 200, box.right = 593, box.bottom = 399;
        box.news.kind = kind;
        box.news.researcher = unit;
        box.news.entry = slot;
        return box;
    }
    // The shops of the park with a goods entry of that type, in item-list order.
    std::vector<Item*> shops_with(int16_t goods_type) const {
        // Item ids run from 1 and a slot may be empty, hence the null check. The break enters a
        // shop once even if it lists the type twice, and the researched flag is not looked at.
        std::vector<Item*> out;
        for (int32_t id = 1; id <= item_array.slot_count(); ++id)
            if (Item* it = item_array.item(uint32_t(id)); it && it->as_shop())
                for (int32_t k = 1; k <= it->as_shop()->id_count(); ++k)
                    if (Goods* g = it->as_shop()->goods(k); g && g->goods_type == goods_type) {
                        out.push_back(it);
                        break;
                    }
        return out;
    }
    // True when no entry of the type is still unresearched, which also holds for a shop that
    // doesn't list it. Callers should therefore pass shops found by shops_with.
    static bool on_sale(Item* shop, int16_t goods_type) {
        for (int32_t k = 1; k <= shop->as_shop()->id_count(); ++k)
            if (Goods* g = shop->as_shop()->goods(k); g && g->goods_type == goods_type && !g->researched) return false;
        return true;
    }

    UManager* manager = nullptr;
    Firm* firm = nullptr;
};

TEST_F(ResearchPopup, TwoTopicsFinishedInOneTickComeOneAfterTheOther) {
    const int16_t disease = 1, programme = 1;
    const uint16_t first = finish(1, disease), second = finish(2, programme);
    // The return value is the notice's place in the list, counted from 1.
    ASSERT_EQ(firm->add_research_notice(uint16_t(manager->id), first, 0), 1);
    ASSERT_EQ(firm->add_research_notice(uint16_t(manager->id), second, 0), 2);
    zoo->process();
    ASSERT_TRUE(popup_box.is_open);
    EXPECT_EQ(popup_box.x1, (current_display.width - 388) / 2);
    EXPECT_EQ(popup_box.width, 388);
    ASSERT_EQ(popup_box.run_draw(), 1);
    EXPECT_EQ(research_popup_body(uint16_t(manager->id), first, false),
              t_resear.get(25, manager->research_slots[0].topic.get_name().c_str()));
    // While it shows, the next one waits.
    zoo->process();
    EXPECT_EQ(firm->notice_count, 2);
    EXPECT_EQ(research_popup_answer(PopupBox::answer_ok), 1);
    popup_box.close();
    EXPECT_EQ(firm->notice_count, 1);
    // The list closes up: the later notice moves to index 0 and still names slot 2.
    EXPECT_EQ(firm->notices[0].slot, second);
    zoo->process();
    ASSERT_TRUE(popup_box.is_open);
    EXPECT_EQ(research_popup_answer(PopupBox::answer_ok), 1);
    popup_box.close();
    EXPECT_EQ(firm->notice_count, 0);
    zoo->process();
    EXPECT_FALSE(popup_box.is_open);
}

TEST_F(ResearchPopup, EscLeavesItOpenAndTheNoticeWaiting) {
    const uint16_t slot = finish(1, 1);
    firm->add_research_notice(uint16_t(manager->id), slot, 0);
    open_research_popup(box_for(uint16_t(manager->id), slot));
    // An answer of 0 means the popup is not done: none of these three may take the notice, while
    // answer_ok gives 1 elsewhere.
    for (uint8_t answer : {PopupBox::answer_none, PopupBox::answer_inside, PopupBox::answer_escape})
        EXPECT_EQ(research_popup_answer(answer), 0) << int(answer);
    EXPECT_EQ(firm->notice_count, 1);
    EXPECT_TRUE(popup_box.is_open);
}

// One row of the draw check. Each row that must close the popup spoils a single condition and
// leaves the others good, so a failure points at one check.
struct StandingCase {
    const char* name;
    int unit_shift; // the box names another unit id (none lives there) when not 0
    int slot_shift; // the box names a slot past the manager's
    float progress; // of the slot
    bool stays_open;
};

class PopupStanding : public ResearchPopup, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(PopupStanding, IsCheckedAtEveryDraw) {
    const StandingCase& c = GetParam();
    const uint16_t slot = finish(1, 1, c.progress);
    // Five past the unit count gives an id that no unit has, so the manager can't be found.
    const uint16_t unit = c.unit_shift ? uint16_t(unit_array.count() + c.unit_shift) : uint16_t(manager->id);
    open_research_popup(box_for(unit, uint16_t(slot + c.slot_shift)));
    // Opening succeeds even for a box that no longer stands. It is the draw that checks: run_draw
    // gives 1 while the popup stays and 0 when it closes. With a slot_shift of 3 the box names
    // slot 4 of a manager who has one.
    ASSERT_TRUE(popup_box.is_open);
    EXPECT_EQ(popup_box.run_draw(), c.stays_open ? 1 : 0);
    EXPECT_EQ(popup_box.is_open != 0, c.stays_open);
}

// The last argument names each case from its row; googletest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PopupStanding,
                         ::testing::Values(StandingCase{"Finished", 0, 0, 100.0f, true},
                                           StandingCase{"ManagerGone", 5, 0, 100.0f, false},
                                           StandingCase{"SlotPastTheManagers", 0, 3, 100.0f, false},
                                           StandingCase{"Unfinished", 0, 0, 60.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResearchPopup, AProductNoShopListsIsOnlyAnnounced) {
    // A goods record that no shop of the park lists.
    int16_t unlisted = 0;
    for (int16_t g = 1; g <= goods_res.count() && !unlisted; ++g)
        if (shops_with(g).empty()) unlisted = g;
    ASSERT_NE(unlisted, 0) << "every demo product is listed somewhere";
    const uint16_t slot = finish(3, unlisted);
    const std::string name = manager->research_slots[0].topic.get_name();
    // With no shop to name, the body is text 25 alone; text 49, which tells of a shop, is added
    // only for a listed product.
    EXPECT_EQ(research_popup_body(uint16_t(manager->id), slot, false), t_resear.get(25, name.c_str()));
    EXPECT_EQ(shops_listing_goods(manager->zoo_index, unlisted, true), nullptr);
}

TEST_F(ResearchPopup, AProductGoesOnSaleInEveryShopListingIt) {
    // A goods record that two shops list (a second stand of the first one's kind when none does).
    int16_t product = 0;
    for (int16_t g = 1; g <= goods_res.count() && !product; ++g)
        if (shops_with(g).size() >= 2) product = g;
    if (!product) {
        for (int16_t g = 1; g <= goods_res.count() && !product; ++g)
            if (const std::vector<Item*> one = shops_with(g); one.size() == 1) {
                const Item* first = one[0];
                // The copy stands 12 further along both axes. Adding may fail, so the shops are
                // counted again, and the search goes on to the next product if there are still
                // fewer than two.
                item_array.add(first->zoo_id, int16_t(first->info_index), 0, int16_t(first->x + 12),
                               int16_t(first->y + 12));
                if (shops_with(g).size() >= 2) product = g;
            }
    }
    ASSERT_NE(product, 0);
    const std::vector<Item*> shops = shops_with(product);
    // Entries may already be on sale in the demo park. Clearing them first means the final check
    // can pass only if the answer did the work.
    for (Item* s : shops)
        for (int32_t k = 1; k <= s->as_shop()->id_count(); ++k)
            if (Goods* g = s->as_shop()->goods(k); g && g->goods_type == product) g->researched = 0;
    const uint16_t slot = finish(3, product);
    firm->add_research_notice(uint16_t(manager->id), slot, 0);
    open_research_popup(box_for(uint16_t(manager->id), slot));
    const GoodsInfo* goods = goods_res.get_goods(product);
    const std::string title(goods->title);
    const std::string body = research_popup_body(uint16_t(manager->id), slot, false);
    // Only one shop is named although all of them get the product: the first in item-list order,
    // which is shops[0].
    EXPECT_EQ(body, std::string(t_resear.get(25, title.c_str())) + " " +
                        t_resear.get(49, title.c_str(), shops[0]->display_name()));
    // Drawing announces it; only the answer puts it on sale.
    ASSERT_EQ(popup_box.run_draw(), 1);
    EXPECT_FALSE(on_sale(shops[0], product));
    EXPECT_EQ(research_popup_answer(PopupBox::answer_ok), 1);
    for (Item* s : shops) EXPECT_TRUE(on_sale(s, product)) << s->display_name();
    EXPECT_EQ(firm->notice_count, 0);
}

// The last argument of research_popup_body picks text 35 in place of 25, and a news kind of 1
// picks the draw function that goes with it.
TEST_F(ResearchPopup, TheAnimalNoticeTellsOfTheNewAnimal) {
    const uint16_t slot = finish(1, 1);
    const std::string name = manager->research_slots[0].topic.get_name();
    EXPECT_EQ(research_popup_body(uint16_t(manager->id), slot, true), t_resear.get(35, name.c_str()));
    open_research_popup(box_for(uint16_t(manager->id), slot, 1));
    EXPECT_EQ(popup_box.custom_draw, &draw_research_popup_with_animal);
}

TEST_F(ResearchPopup, ThePictureIsNamedByTheCodeNamesFirstEightLetters) {
    ResearchTopic disease{1, 1};
    EXPECT_EQ(disease.get_code_name(), "disease");
    // Kind 7 is no topic kind, so the code name is empty rather than an error.
    ResearchTopic none{7, 1};
    EXPECT_EQ(none.get_code_name(), "");
}

} // namespace
