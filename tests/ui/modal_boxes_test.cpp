// The question box, the name box and the fading notice driven by scripted frames on the null device: each
// layout's answers by button and key with the handler called once a frame, a handler that asks again, the
// drag kept inside the screen, the texts cut to their buffers, the name box's 200 characters and the
// notice's timing on the frame clock (across its wrap too).
#include "engine/app_globals.h"
#include "gx2d/text_field.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/fade_io_box.h"
#include "ui/popup_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The page's sprites the boxes use, at their own sizes (no texture: the tests read the widgets).
std::string popup_rows() {
    std::string rows = "panel|popup|0|0|377|93|0|378|94\n";
    for (const char* name : {"con_ou", "con_do", "con_ov", "con_di", "can_ou", "can_do", "can_ov", "can_di"})
        rows += std::string(name) + "|popup|0|100|37|137|0|38|38\n";
    for (const char* name : {"28l", "28c", "28r"}) rows += std::string(name) + "|popup|0|140|17|169|0|18|30\n";
    return rows;
}

// At 800 x 600 the box lies at (211, 253)-(588, 346).
constexpr int32_t box_x = 211, box_y = 253;

std::vector<int> answers;
int32_t record(uint8_t answer) {
    answers.push_back(answer);
    return 1;
}

class ModalBoxes : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_sprite_tables(dir, {{"POPUP", popup_rows()}});
        test::load_sprite_sets({{&popup_sprites, "POPUP"}});
        popup_box.init();
        input_box.init();
        fade_io_box.init();
        answers.clear();
        input = Input{};
    }
    void TearDown() override {
        for (Panel* p :
             {static_cast<Panel*>(&popup_box), static_cast<Panel*>(&input_box), static_cast<Panel*>(&fade_io_box)})
            p->deinit();
        popup_box.close();
        input_box.close();
        fade_io_box.hide();
        popup_sprites.free();
        input = Input{};
        app_real_time_ms = 0;
        OverlayBench::TearDown();
    }
    // The game's frame: the input step, then the drawing (a box shown takes input after its first draw).
    void frame(Panel& box) {
        box.run_detect(0);
        box.run_draw();
    }
};

enum Action { press, hold, release, key_down, key_up, nothing };
struct Frame {
    Action action;
    int32_t x, y; // the mouse, or the key value
};

struct AnswerCase {
    const char* name;
    uint8_t layout;
    std::vector<Frame> frames;
    std::vector<int> answers; // the handler's calls, one a frame
    bool open_after;
};

// Button centres at 800 x 600: layout 1's OK and layout 2's cancel at (556, 323), layout 2's and 3's OK at
// (518, 323), layout 3's no at (556, 323) and its close cross at (571, 266).
const AnswerCase answer_cases[] = {
    {"OkClicked", 1, {{press, 556, 323}, {hold, 556, 323}, {release, 556, 323}}, {2, 0, 1}, false},
    {"OkByEnter", 1, {{key_down, 13, 0}, {key_up, 0, 0}}, {2, 1}, false},
    {"EscapeWithoutCancelOnlyReports", 1, {{key_down, 27, 0}, {key_up, 0, 0}}, {4, 0}, true},
    {"ClickOnTheText", 1, {{press, 300, 280}, {release, 300, 280}}, {2, 2}, true},
    {"OkReleasedOffItDoesNothing", 1, {{press, 556, 323}, {release, 100, 100}}, {2, 0}, true},
    {"SecondButtonIsCancel", 2, {{press, 556, 323}, {release, 556, 323}}, {2, 3}, false},
    {"OkBesideCancel", 2, {{press, 518, 323}, {release, 518, 323}}, {2, 1}, false},
    {"CancelByEscape", 2, {{key_down, 27, 0}, {key_up, 0, 0}}, {4, 3}, false},
    {"MiddleButtonIsNo", 3, {{press, 556, 323}, {release, 556, 323}}, {2, 5}, false},
    {"CrossCloses", 3, {{press, 571, 266}, {release, 571, 266}}, {2, 3}, false},
    {"NoButtonsEnterStaysOpen", 0, {{key_down, 13, 0}, {key_up, 0, 0}, {nothing, 0, 0}}, {2, 0, 0}, true},
};

class BoxAnswers : public ModalBoxes, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BoxAnswers, ReachTheHandlerEveryFrameAndCloseOnOkCancelAndNo) {
    const AnswerCase& c = GetParam();
    popup_box.show(nullptr, "Sell the zebra?", record, c.layout, 0xFFFFFFFFu, "i_que");
    frame(popup_box);
    EXPECT_TRUE(answers.empty()) << "no input before the first draw";
    for (const Frame& f : c.frames) {
        switch (f.action) {
        case press: test::press_left(f.x, f.y); break;
        case hold: test::hold_left_at(f.x, f.y); break;
        case release: test::release_left(f.x, f.y); break;
        case key_down: test::press_key(uint16_t(f.x)); break;
        case key_up: test::hold_key(0); break;
        case nothing: test::hold_mouse(BUTTON_LEFT, 0, 0, false); break;
        }
        frame(popup_box);
    }
    // A click outside afterwards: an open box answers 0, a closed one calls nobody.
    test::press_left(20, 20);
    frame(popup_box);
    test::release_left(20, 20);
    frame(popup_box);
    std::vector<int> want = c.answers;
    if (c.open_after) want.insert(want.end(), {0, 0});
    EXPECT_EQ(answers, want);
    EXPECT_EQ(bool(popup_box.is_open), c.open_after);
    if (!c.open_after) {
        EXPECT_EQ(popup_box.answer_callback, nullptr);
        EXPECT_STREQ(popup_box.message(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoxAnswers, ::testing::ValuesIn(answer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler asks its next question from inside: the close after the answer leaves the new one open.
int32_t ask_again(uint8_t answer) {
    answers.push_back(answer);
    if (answer == PopupBox::answer_ok && answers.size() < 4)
        popup_box.show(nullptr, "And the giraffe?", ask_again, 1, 0xFFFFFFFFu, "i_que");
    return 1;
}

TEST_F(ModalBoxes, AQuestionAskedFromTheAnswerStaysOpen) {
    popup_box.show(nullptr, "Sell the zebra?", ask_again, 1, 0xFFFFFFFFu, "i_que");
    frame(popup_box);
    test::press_key(13);
    frame(popup_box);
    test::hold_key(0);
    frame(popup_box);
    ASSERT_EQ(answers, (std::vector<int>{2, 1}));
    EXPECT_TRUE(popup_box.is_open);
    EXPECT_STREQ(popup_box.message(), "And the giraffe?");
    EXPECT_EQ(popup_box.answer_callback, &ask_again);
    // The answer to the last question closes the box.
    answers = {0, 0};
    test::press_key(13);
    frame(popup_box);
    test::hold_key(0);
    frame(popup_box);
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 2, 1}));
    EXPECT_FALSE(popup_box.is_open);
}

TEST_F(ModalBoxes, TheBoxDragsInsideTheScreenWithItsButtonsAndComesBackWhenShown) {
    struct Case {
        const char* name;
        int32_t press_x, press_y, to_x, to_y;
        int32_t x1, y1; // the box afterwards
    } cases[] = {
        {"by the body", 250, 300, 150, 200, box_x - 100, box_y - 100},
        {"past the top left", 250, 300, -500, -500, 0, 0},
        {"past the bottom right", 250, 300, 2000, 2000, 800 - 378, 600 - 94},
        {"not by a button", 518, 323, 100, 100, box_x, box_y},
    };
    for (const Case& c : cases) {
        popup_box.show(nullptr, "Sell the zebra?", nullptr, 3, 0xFFFFFFFFu, "i_que");
        frame(popup_box);
        test::press_left(c.press_x, c.press_y);
        frame(popup_box);
        test::hold_left_at(c.to_x, c.to_y);
        frame(popup_box);
        EXPECT_EQ(popup_box.x1, c.x1) << c.name;
        EXPECT_EQ(popup_box.y1, c.y1) << c.name;
        EXPECT_EQ(popup_box.ok_button.x1, c.x1 + 288) << c.name;
        EXPECT_EQ(popup_box.no_button.y1, c.y1 + 51) << c.name;
        EXPECT_EQ(popup_box.close_button.x1, c.x1 + 350) << c.name;
        test::release_left(c.to_x, c.to_y);
        frame(popup_box);
        popup_box.show(nullptr, "Again", nullptr, 3, 0xFFFFFFFFu, "i_que");
        EXPECT_EQ(popup_box.x1, box_x) << c.name << ": shown again, centred";
        EXPECT_EQ(popup_box.ok_button.x1, box_x + 288) << c.name;
        popup_box.close();
        input = Input{};
    }
}

TEST_F(ModalBoxes, TextsAreCutToTheirBuffersAndKeptAsTheyAre) {
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
    } cases[] = {
        {"formats stay text", "100% sure? %s %n %d", 19},
        {"a long text", std::string(3000, 'w'), PopupBox::text_size - 1},
    };
    for (const Case& c : cases) {
        popup_box.show(nullptr, c.text.c_str(), nullptr, 1, 0xFFFFFFFFu, "default");
        fade_io_box.show(nullptr, c.text.c_str(), 0, 3000, 0xFFFFFFFFu);
        input_box.show(nullptr, c.text.c_str(), nullptr, nullptr, "", 2, 0xFFFFFFFFu, 0xFFFFFFFFu, "i_save");
        for (const char* kept : {popup_box.message(), fade_io_box.message(), input_box.message()})
            EXPECT_EQ(std::string(kept), c.text.substr(0, c.kept)) << c.name;
        popup_box.close();
        input_box.close();
        fade_io_box.hide();
    }
}

std::string named;
int32_t take_name(uint8_t answer) {
    answers.push_back(answer);
    if (answer == PopupBox::answer_ok) named = input_box.field.text();
    return 1;
}

TEST_F(ModalBoxes, TheNameBoxHandsAtMost200CharactersToItsHandlerAndEmptiesAfter) {
    named.clear();
    const std::string long_name(260, 'k');
    input_box.show(nullptr, "Name your exhibit", take_name, nullptr, long_name.c_str(), 2, 0xFFFFFFFFu, 0xFFFFFFFFu,
                   "i_save");
    EXPECT_EQ(input_box.field.length(), InputBox::field_capacity);
    EXPECT_EQ(focused_field, &input_box.field);
    frame(input_box);
    test::press_left(518, 323);
    frame(input_box);
    test::release_left(518, 323);
    frame(input_box);
    EXPECT_EQ(answers, (std::vector<int>{2, 1}));
    EXPECT_EQ(named, long_name.substr(0, 200));
    EXPECT_FALSE(input_box.is_open);
    EXPECT_EQ(input_box.field.length(), 0);
    EXPECT_EQ(focused_field, nullptr);
}

struct FadeCase {
    const char* name;
    uint32_t clock, delay, duration;              // the clock at the first tick
    std::vector<std::pair<uint32_t, bool>> after; // ms after the first tick: open
    bool showing_after;
};

const FadeCase fade_cases[] = {
    {"MonthlyAtOnce", 5000, 0, 3000, {{0, false}, {16, true}, {2990, true}, {3001, false}}, false},
    {"SaveNoticeAfterASecond",
     5000,
     1000,
     3000,
     {{0, false}, {999, false}, {1001, true}, {3999, true}, {4001, false}},
     false},
    {"AcrossTheClocksWrap", 0xFFFFFF00u, 1000, 3000, {{0, false}, {900, false}, {1100, true}, {3900, true}}, true},
};

class FadeTiming : public ModalBoxes, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTiming, OpensAfterItsDelayForItsDurationAndTakesEveryInputWhileOpen) {
    const FadeCase& c = GetParam();
    fade_io_box.show(nullptr, "Autosaving the park...", c.delay, c.duration, 0xFFFFFFFFu);
    EXPECT_FALSE(fade_io_box.is_open) << "it does not open when shown";
    for (const auto& [ms, open] : c.after) {
        app_real_time_ms = c.clock + ms;
        fade_io_box.run_process();
        EXPECT_EQ(bool(fade_io_box.is_open), open) << ms << " ms";
        if (!open) continue;
        fade_io_box.run_draw();
        test::hold_mouse(BUTTON_LEFT, 10, 10, false);
        EXPECT_EQ(fade_io_box.run_detect(0), 1) << "no input passes an open notice";
    }
    EXPECT_EQ(fade_io_box.showing, c.showing_after);
}

INSTANTIATE_TEST_SUITE_P(Notices, FadeTiming, ::testing::ValuesIn(fade_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The three boxes set up or taken down, for the tests that cannot name them beside the view's panel names.
void set_up_modal_boxes(bool up) {
    if (up) {
        popup_box.init();
        input_box.init();
        fade_io_box.init();
        return;
    }
    for (Panel* p :
         {static_cast<Panel*>(&popup_box), static_cast<Panel*>(&input_box), static_cast<Panel*>(&fade_io_box)})
        p->deinit();
}
