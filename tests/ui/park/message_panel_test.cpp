// The message inbox over the demo park with the interface installed: the list through its filters, newest
// first with the rows coloured by their place in the firm's list; stepping round the ends, deleting, reading
// after 10 ms, the Zoom button over units gone or replaced, the posting time, the advice box's Consult, and
// the filter column on the screen in both layouts.
#include "animals/animal.h"
#include "data/media/message_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/shell/message_log.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A message of the demo's kinds and urgencies, named by a letter.
struct Posted {
    // Doubles as the message's text, from which listed() reads the order back.
    char name;
    int16_t kind, level;
};

// Posted in this order: the firm's list holds A at place 1 ... F at place 6.
const Posted posted[] = {
    {'A', message_animal, message_urgent},  {'B', message_visitor, message_normal},
    {'C', message_staff, message_minor},    {'D', message_business, message_normal},
    {'E', message_environ, message_urgent}, {'F', message_animal, message_minor},
};

// Scans the type numbers upwards from 1 and returns the first whose kind and urgency both match,
// so with several candidates the lowest wins. 0 means that no type fits, and post() fails the test
// on it.
uint16_t type_for(int16_t kind, int16_t level) {
    for (int k = 1; k <= message_res.count(); ++k)
        if (const MessageType* t = message_res.get(k); t && t->kind == kind && t->level == level) return uint16_t(k);
    return 0;
}

class Inbox : public test::UiGame {
protected:
    // A fatal failure in the base returns from the base's function alone, so it is asked for here
    // before the firm is touched. Place 1 is removed until the count is 0: the messages behind it
    // move up, so no index has to follow them.
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        firm = MessagePanel::current_firm();
        ASSERT_NE(firm, nullptr);
        while (firm->message_count() > 0) firm->remove_message(1);
        ASSERT_TRUE(message_panel.initialised);
        app_real_time_ms = 5000;
    }
    // The panel, the input and the clock are globals that outlive the fixture, so they are put
    // back before the next test.
    void TearDown() override {
        message_panel.close();
        input = Input{};
        app_real_time_ms = 0;
        UiGame::TearDown();
    }

    // Posts the letters' messages in order; their ids by letter.
    void post(const std::string& letters) {
        for (char c : letters)
            for (const Posted& p : posted)
                if (p.name == c) {
                    const uint16_t type = type_for(p.kind, p.level);
                    ASSERT_NE(type, 0) << "no demo message type of kind " << p.kind << " and urgency " << p.level;
                    ids[c] = firm->post_message(type, 0, std::string(1, c).c_str());
                }
    }
    // The listed messages' letters, top row first.
    std::string listed() const {
        // Rows count from 1, and a row without a message adds nothing. The string holds what
        // passes the filters, so one comparison checks both choice and order.
        std::string out;
        for (int r = 1; r <= message_panel.row_count(); ++r)
            if (const MessageRecord* m = message_panel.row_message(r)) out += m->text;
        return out;
    }
    void open(uint8_t view) {
        message_panel.view = view;
        message_panel.open();
        message_panel.run_draw();
    }
    // A press and a release on the button, a frame each, drawn before each.
    void click(Button& b) {
        // The middle is taken before the first draw, so the button must already be laid out. With
        // x1 = 10 and x2 = 21 the integer division gives 15.
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        message_panel.run_draw();
        test::press_left(x, y);
        message_panel.run_detect(0);
        message_panel.run_draw();
        test::release_left(x, y);
        message_panel.run_detect(0);
        input = Input{};
        message_panel.run_draw();
    }

    Firm* firm = nullptr;
    // An id stays here after its message is deleted, so a test can ask the log for it and expect
    // null.
    std::map<char, uint16_t> ids;
};

struct FilterCase {
    const char* name;
    // Indexes into the panel's filters: those below urgency_filters choose the urgency, the others
    // the category. Both choices apply together, so {2, 4} leaves the urgent animal messages, here
    // A alone.
    std::vector<int> buttons; // filter buttons clicked in order
    const char* rows;         // letters, top row first
    // The colour goes with the place in the firm's list, not with the row: E has place 5 and stays
    // G even as the top row.
    const char* colours;      // "L" RLGBar (even place), "G" RGBar (odd place)
};

class InboxFilters : public Inbox, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InboxFilters, ListTheirMessagesNewestFirst) {
    post("ABCDEF");
    open(MessagePanel::list_view);
    for (int b : GetParam().buttons) click(message_panel.filters[b]);
    EXPECT_EQ(listed(), GetParam().rows);
    std::string colours;
    // The string gets one letter for each row button, so a row too many or too few also fails the
    // comparison.
    for (const Button& row : message_panel.rows) colours += std::string(row.states[0].sprite) == "RLGBar" ? 'L' : 'G';
    EXPECT_EQ(colours, GetParam().colours);
    // Exactly the clicked button of each group shows pressed.
    int pressed_urgency = 0, pressed_category = 0;
    for (int k = 0; k < MessagePanel::filter_count; ++k)
        (k < MessagePanel::urgency_filters ? pressed_urgency : pressed_category) += message_panel.filters[k].pressed;
    // A group that was not clicked must have its one pressed button too, as in the first case,
    // where both groups stand as open() left them.
    EXPECT_EQ(pressed_urgency, 1);
    EXPECT_EQ(pressed_category, 1);
}

// In UrgentAndNormal button 1 drops C and F. The rest, newest first, is E, D, B, A with places 5,
// 4, 2, 1, which gives G, L, L, G.
INSTANTIATE_TEST_SUITE_P(
    Table, InboxFilters,
    ::testing::Values(FilterCase{"Everything", {}, "FEDCBA", "LGLGLG"}, FilterCase{"UrgentOnly", {2}, "EA", "GG"},
                      FilterCase{"UrgentAndNormal", {1}, "EDBA", "GLLG"},
                      FilterCase{"BackToEveryUrgency", {2, 0}, "FEDCBA", "LGLGLG"},
                      FilterCase{"Animals", {4}, "FA", "LG"}, FilterCase{"Visitors", {5}, "B", "L"},
                      FilterCase{"Staff", {6}, "C", "G"}, FilterCase{"Business", {7}, "D", "L"},
                      FilterCase{"Environment", {8}, "E", "G"}, FilterCase{"UrgentAnimals", {2, 4}, "A", "G"},
                      FilterCase{"UrgentStaffIsNone", {2, 6}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Inbox, NextWrapsRoundAndOneMessageHidesBothSteps) {
    post("ABC");
    open(MessagePanel::message_view);
    // The row is counted from 1 at the newest, so 3 is A, the oldest. Next goes from there to row
    // 1, and Previous back to 3.
    message_panel.current = 3;
    message_panel.run_draw();
    ASSERT_TRUE(message_panel.next_button.visible);
    click(message_panel.next_button);
    EXPECT_EQ(message_panel.current, 1);
    click(message_panel.previous_button);
    EXPECT_EQ(message_panel.current, 3);

    // Taken from the firm directly, past the panel's own buttons: the following draw has to notice
    // the shorter list.
    firm->remove_message(1);
    firm->remove_message(1);
    message_panel.run_draw();
    ASSERT_EQ(message_panel.row_count(), 1);
    EXPECT_FALSE(message_panel.next_button.visible);
    EXPECT_FALSE(message_panel.previous_button.visible);
}

// With rows C, B, A the deletion of row 2 must lead to C in row 1, not to A, which moves up into
// the freed row.
TEST_F(Inbox, DeletingTheShownMessageShowsTheNewest) {
    post("ABC");
    open(MessagePanel::message_view);
    message_panel.current = 2; // B
    message_panel.run_draw();
    click(message_panel.delete_button);
    EXPECT_EQ(listed(), "CA");
    ASSERT_NE(message_panel.current_message(), nullptr);
    EXPECT_EQ(message_panel.current_message()->id, ids['C']);
    EXPECT_EQ(message_log.get(ids['B']), nullptr);
    EXPECT_TRUE(message_panel.is_open);
}

// The test calls no close() after the click: the panel has to close itself once the list is empty.
TEST_F(Inbox, TheLastMessageGoneClosesTheInbox) {
    post("A");
    open(MessagePanel::list_view);
    click(message_panel.delete_all_button);
    message_panel.run_draw();
    EXPECT_EQ(firm->message_count(), 0);
    EXPECT_FALSE(message_panel.is_open);
}

// The limit is exclusive. The click shows B at 5000; at 5010 exactly 10 ms have passed and it is
// still unread, at 5011 it is read. A was listed but not shown, so it stays unread.
TEST_F(Inbox, AMessageIsReadOnlyAfterTenMillisecondsShown) {
    post("AB");
    open(MessagePanel::list_view);
    EXPECT_EQ(firm->unread_message_count(), 2);
    click(message_panel.rows[0]); // B, the newest
    ASSERT_EQ(message_panel.view, MessagePanel::message_view);
    const MessageRecord* b = message_log.get(ids['B']);
    app_real_time_ms += 10;
    message_panel.run_process();
    EXPECT_EQ(b->read, 0u);
    app_real_time_ms += 1;
    message_panel.run_process();
    EXPECT_EQ(b->read, 1u);
    EXPECT_EQ(firm->unread_message_count(), 1);
}

struct ZoomCase {
    const char* name;
    int id_shift;     // the message names another id (none lives there) when not 0
    int serial_shift; // the recorded serial differs: the id names another unit now
    bool enabled;
};

class InboxZoom : public Inbox, public ::testing::WithParamInterface<ZoomCase> {};

// The message carries the unit's id and, as its stamp, the unit's serial at posting. Zoom needs
// both to agree: with the serial off by 1 the button is off although the id still finds a living
// animal.
TEST_P(InboxZoom, IsOffForAUnitGoneOrReplaced) {
    UAnimal* animal = zoo->animal(1);
    ASSERT_NE(animal, nullptr);
    const uint16_t type = type_for(message_animal, message_urgent);
    const uint16_t id = firm->post_message(type, uint16_t(animal->id), "About the animal");
    MessageRecord* m = message_log.get(id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->unit_stamp, animal->serial);
    if (GetParam().id_shift) m->unit = uint16_t(unit_array.count() + GetParam().id_shift);
    m->unit_stamp += uint32_t(GetParam().serial_shift);
    open(MessagePanel::message_view);
    message_panel.run_process();
    message_panel.run_draw();
    EXPECT_EQ(message_panel.zoom_button.enabled != 0, GetParam().enabled);
    // The text stays whatever became of the unit.
    EXPECT_EQ(message_panel.current_message()->text, "About the animal");
}

INSTANTIATE_TEST_SUITE_P(Table, InboxZoom,
                         ::testing::Values(ZoomCase{"Living", 0, 0, true}, ZoomCase{"Gone", 5, 0, false},
                                           ZoomCase{"IdReused", 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
    const char* name;
    // Minutes since midnight: 785 is 13 x 60 + 5, shown as 1:05 PM.
    int32_t minute;
    const char* shown;
};

// With the game's texts, as the application loads them.
class InboxTimes : public Inbox, public ::testing::WithParamInterface<TimeCase> {
protected:
    void SetUp() override {
        Inbox::SetUp();
        load_game_texts();
    }
    void TearDown() override {
        free_game_texts();
        Inbox::TearDown();
    }
};

// Without the separator find() gives npos and substr() returns the whole text, so the last check
// makes sure that it was there.
TEST_P(InboxTimes, ShowTheTwelveHourClock) {
    post("A");
    MessageRecord* m = message_log.get(ids['A']);
    m->minute = GetParam().minute;
    const std::string text = MessagePanel::posted_text(*m);
    EXPECT_EQ(text.substr(0, text.find(" @ ")), GetParam().shown);
    EXPECT_NE(text.find(" @ "), std::string::npos);
}

// Both twelve o'clock hours are covered: 15 falls in hour 0 and 750 in hour 12, and both show 12,
// told apart by AM and PM.
INSTANTIATE_TEST_SUITE_P(Table, InboxTimes,
                         ::testing::Values(TimeCase{"QuarterPastMidnight", 15, "12:15 AM"},
                                           TimeCase{"HalfPastNoon", 750, "12:30 PM"},
                                           TimeCase{"FivePastOne", 785, "1:05 PM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The advice belongs to the message's type. A and B have different types, so stepping on with the
// box open must replace its text. Next wraps here from row 2 of 2 to row 1, which is B.
TEST_F(Inbox, ConsultShowsTheTypesAdviceAndFollowsTheMessage) {
    post("AB");
    open(MessagePanel::message_view);
    message_panel.current = 2; // A
    message_panel.run_draw();
    click(message_panel.consult_button);
    ASSERT_TRUE(message_panel.advice_box.is_open);
    EXPECT_TRUE(message_panel.consult_button.pressed);
    const MessageRecord* a = message_log.get(ids['A']);
    EXPECT_STREQ(message_panel.advice_box.text, message_res.get(a->type)->second_text);
    click(message_panel.next_button);
    const MessageRecord* b = message_log.get(ids['B']);
    EXPECT_STREQ(message_panel.advice_box.text, message_res.get(b->type)->second_text);
    // Back to the list closes the box and releases Consult.
    click(message_panel.list_button);
    EXPECT_FALSE(message_panel.advice_box.is_open);
    EXPECT_FALSE(message_panel.consult_button.pressed);
}

// Closing leaves the view in the panel. open_inbox(false) opens with what it finds there, while
// open_inbox(true) goes to the list.
TEST_F(Inbox, TheBarOpensTheListAndSpaceKeepsTheView) {
    post("A");
    open(MessagePanel::message_view);
    message_panel.close();
    open_inbox(false);
    EXPECT_EQ(message_panel.view, MessagePanel::message_view);
    message_panel.close();
    open_inbox(true);
    EXPECT_EQ(message_panel.view, MessagePanel::list_view);
    EXPECT_TRUE(message_panel.is_open);
}

// The new message pushes A from row 2 to row 3, so the panel has to follow the message itself;
// keeping the row number would show B instead.
TEST_F(Inbox, APostingMarksTheOpenInboxAndKeepsItsMessage) {
    post("AB");
    open(MessagePanel::message_view);
    message_panel.current = 2; // A
    post("C");
    EXPECT_TRUE(message_panel.dirty);
    message_panel.run_draw();
    EXPECT_EQ(listed(), "CBA");
    ASSERT_NE(message_panel.current_message(), nullptr);
    EXPECT_EQ(message_panel.current_message()->id, ids['A']);
}

// A panel of the test's own is laid out by init() after the preset is chosen, because the global
// one was set up under the earlier preset.
TEST_F(Inbox, TheFilterColumnLiesOnTheScreenInBothLayouts) {
    const int old_preset = current_display.resolution_index;
    for (int preset : {0, 1}) {
        use_display_preset(preset);
        MessagePanel inbox;
        ASSERT_EQ(inbox.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        for (const Button& b : inbox.filters) {
            EXPECT_GE(b.x1, 0) << "layout " << preset;
            EXPECT_LT(b.x2, current_display.width) << "layout " << preset;
            EXPECT_GE(b.y1, 0) << "layout " << preset;
            EXPECT_LT(b.y2, current_display.height) << "layout " << preset;
        }
        inbox.deinit();
    }
    use_display_preset(old_preset);
}

// The month's close shows the report button; a click on it opens the month-end report in place of the inbox.
TEST_F(Inbox, TheMonthsCloseOpensTheMonthEndReport) {
    // The month's close has a type number of its own, posted directly and not through the letters'
    // table. An id of 0 means that the posting failed.
    const uint16_t id = firm->post_message(MessagePanel::month_summary_type, 0, "");
    ASSERT_NE(id, 0);
    open(MessagePanel::message_view);
    message_panel.current = 1;
    message_panel.run_draw();
    ASSERT_TRUE(message_panel.report_button.visible);
    click(message_panel.report_button);
    EXPECT_TRUE(end_of_month_report.is_open);
    EXPECT_FALSE(message_panel.is_open);
    // The fixture closes the message panel but not this report, which is also global.
    end_of_month_report.close();
}

// The report button sits where the text would start; the text then begins below it, over the full width.
TEST_F(Inbox, TheMonthsCloseTextStartsBelowTheReportButton) {
    ASSERT_NE(firm->post_message(MessagePanel::month_summary_type, 0, "The month has closed."), 0);
    open(MessagePanel::message_view);
    message_panel.current = 1;
    message_panel.run_draw();
    const Button& b = message_panel.report_button;
    ASSERT_TRUE(b.visible);
    // Two bounds hold the first line: it begins under the button's lower edge, and its full height
    // still ends within 160 of the panel's top.
    EXPECT_GT(message_panel.text_top(), int32_t(b.y2)) << "the first line runs under the report button";
    EXPECT_LE(message_panel.text_top() + font_verdana_10_bold.line_height(1.0f), message_panel.y1 + 160)
        << "no room left for a line";
}

} // namespace
