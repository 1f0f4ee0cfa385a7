// The zoo-open box driven from the management page's open and close buttons on a zoo with its firm: each
// answer as the player gives it (a click on Confirm or Cancel, Enter, Esc) against the zoo's open state, the
// box's state and the gate sound played on the null audio output; the question closing the zoo it was asked
// about; the box's place and buttons; and the sound names' limits.
#include "engine/config_options.h"
#include "engine/sound/sound_man.h"
#include "tests/engine/sound/audio_fixture.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/ui/centre/centre_fixture.h"

#include <cmath>
#include <string>

namespace {

// The opening and closing sounds told apart by their gain.
const char gate_rows[] = "INTERFAC|I_OP_PK|GATEOPEN%1d|1|1|1000|90000|1|N||||0|0\n"
                         "INTERFAC|I_CL_PK|GATESHUT%1d|1|0.5|1000|90000|1|N||||0|0\n";

class ZooOpenBox : public test::CentreBench {
protected:
    void SetUp() override {
        CentreBench::SetUp();
        sound_man.init();
        report_panel.open();
        ASSERT_TRUE(report_management_panel.is_open);
        tick();
    }
    void TearDown() override {
        sound_man.deinit();
        CentreBench::TearDown();
    }
    // Sounds playing now at that gain.
    static int playing(float gain_factor) {
        int n = 0;
        const float want = float(config_sound_volume) * 0.01f * gain_factor;
        for (int i = 0; i < sound_man.channel_count; ++i) {
            const AudioSource* s = sound_man.channels[i].source;
            n += s && s->buffers_queued() > 0 && std::fabs(s->gain - want) < 0.001f;
        }
        return n;
    }
    static std::string sound_played() {
        const int open = playing(1.0f), shut = playing(0.5f);
        return open && !shut ? "open" : shut && !open ? "shut" : !open && !shut ? "none" : "both";
    }
    static Button& policy(ReportManagementPanel::PolicyButton b) { return report_management_panel.policy_buttons[b]; }

    test::AudioScope audio{test::AudioMode::null_output};
    test::SoundNamesScope names;
    test::SoundTableScope table{
        dir,
        gate_rows,
        {{"INTERFAC.RES", {{"GATEOPEN1", test::silent_wav(22050)}, {"GATESHUT1", test::silent_wav(22050)}}}}};
};

enum Answer { confirm_click, cancel_click, enter_key, escape_key };

struct BoxCase {
    const char* name;
    bool opening;     // the zoo closed, the open button clicked; else open, the close button
    int16_t visitors; // in the zoo when it is to close
    Answer answer;
    bool question;   // the box asked rather than told
    bool open_asked; // the zoo's state while the box shows
    bool open_after;
    bool box_after;
    const char* sound;
};

class ZooOpenAnswers : public ZooOpenBox, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ZooOpenAnswers, LeaveTheZooAndTheBoxAsAnswered) {
    const BoxCase& c = GetParam();
    zoo->open_flag = c.opening ? 0 : 1;
    zoo->visitor_count = c.visitors;
    tick();
    click(policy(c.opening ? ReportManagementPanel::open_zoo_button : ReportManagementPanel::close_zoo_button));
    ASSERT_TRUE(zoo_open_panel.is_open);
    EXPECT_EQ(zoo_open_panel.question, c.question ? 1 : 0);
    EXPECT_EQ(zoo_open_panel.mode, c.opening ? ZooOpenPanel::opening : ZooOpenPanel::closing);
    EXPECT_STREQ(zoo_open_panel.message(), t_botbar.get(c.opening ? 3 : c.question ? 1 : 2));
    EXPECT_EQ(zoo->open_flag, c.open_asked ? 1 : 0);
    tick();
    switch (c.answer) {
    case confirm_click: click(zoo_open_panel.confirm_button); break;
    case cancel_click: click(zoo_open_panel.cancel_button); break;
    case enter_key: type(13); break;
    case escape_key: type(27); break;
    }
    EXPECT_EQ(zoo->open_flag, c.open_after ? 1 : 0);
    EXPECT_EQ(bool(zoo_open_panel.is_open), c.box_after);
    EXPECT_EQ(sound_played(), c.sound);
    tick();
    EXPECT_EQ(report_management_panel.zoo_open_shown, c.open_after ? 1 : 0) << "the page follows the zoo";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZooOpenAnswers,
    ::testing::Values(
        BoxCase{"OpeningIsToldAndDone", true, 0, confirm_click, false, true, true, false, "open"},
        BoxCase{"AnEmptyZooClosesAtOnce", false, 0, confirm_click, false, false, false, false, "shut"},
        BoxCase{"VisitorsAskFirstConfirmCloses", false, 3, confirm_click, true, true, false, false, "shut"},
        BoxCase{"VisitorsAskFirstCancelKeepsItOpen", false, 3, cancel_click, true, true, true, false, "none"},
        BoxCase{"EnterConfirms", false, 3, enter_key, true, true, false, false, "shut"},
        BoxCase{"EscLeavesTheQuestionUp", false, 3, escape_key, true, true, true, true, "none"},
        BoxCase{"EnterOnANoticeConfirmsIt", true, 0, enter_key, false, true, true, false, "open"}),
    [](const auto& info) { return std::string(info.param.name); });

// The question keeps the zoo it was asked about: the view moving to another zoo before the answer does not
// turn Confirm on that one.
TEST_F(ZooOpenBox, TheQuestionClosesTheZooItWasAskedAbout) {
    zoo->visitor_count = 2;
    click(policy(ReportManagementPanel::close_zoo_button));
    ASSERT_TRUE(zoo_open_panel.is_open);
    zoo_view.zoo_id = int16_t(other_zoo->zoo_id);
    click(zoo_open_panel.confirm_button);
    EXPECT_EQ(zoo->open_flag, 0);
    EXPECT_EQ(other_zoo->open_flag, 1);
}

TEST_F(ZooOpenBox, ConfirmCloseReportsTheClosingAnswers) {
    for (uint8_t answer = 0; answer <= 4; ++answer)
        EXPECT_EQ(confirm_close_zoo(answer), answer == 1 || answer == 3 ? 1 : 0) << int(answer);
}

// Centred on 800 x 600; a notice has Confirm alone where Cancel stands, a question both.
TEST_F(ZooOpenBox, PlacesItsButtonsForANoticeAndAQuestion) {
    use_display_preset(0);
    zoo_open_panel.deinit();
    ASSERT_EQ(zoo_open_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    EXPECT_EQ(zoo_open_panel.x1, 162);
    EXPECT_EQ(zoo_open_panel.y1, 147);
    zoo_open_panel.open(1, 0, "Open", nullptr);
    frame();
    EXPECT_EQ(zoo_open_panel.confirm_button.x1, 162 + 409);
    EXPECT_STREQ(zoo_open_panel.confirm_button.help_key, "CloseD");
    EXPECT_FALSE(zoo_open_panel.cancel_button.is_drawn);
    zoo_open_panel.open(2, 1, "Close?", confirm_close_zoo);
    frame();
    EXPECT_EQ(zoo_open_panel.confirm_button.x1, 162 + 371);
    EXPECT_STREQ(zoo_open_panel.confirm_button.help_key, "TickD");
    EXPECT_TRUE(zoo_open_panel.cancel_button.is_drawn);
    EXPECT_EQ(zoo_open_panel.cancel_button.x1, 162 + 409);
}

TEST_F(ZooOpenBox, KeepsASoundNameTooLongForItsField) {
    EXPECT_STREQ(zoo_open_panel.closing_sound, "I_CL_PK");
    zoo_open_panel.set_closing_sound(std::string(33, 'X').c_str());
    EXPECT_STREQ(zoo_open_panel.closing_sound, "I_CL_PK");
    zoo_open_panel.set_closing_sound(nullptr);
    EXPECT_STREQ(zoo_open_panel.closing_sound, "I_CL_PK");
    const std::string longest(32, 'Y');
    zoo_open_panel.set_opening_sound(longest.c_str());
    EXPECT_EQ(std::string(zoo_open_panel.opening_sound), longest);
}

} // namespace
