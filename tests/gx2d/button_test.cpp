// Buttons: push and toggle buttons driven by scripted frames (mouse, keys, a controller) on a fake clock,
// with their press and release sounds counted on the null audio output; the auto-repeat timing; buttons
// that may not react; four-point and scaled hit areas; double clicks; the state image drawn, the hover help
// registered, and the setters' limits.
#include "gx2d/button.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "gx2d/help_text.h"
#include "render3d/overlay_2d.h"
#include "tests/engine/sound/audio_fixture.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/gx2d/font_fixture.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two sounds told apart by their gain: the press at gain 1, the release at 0.5.
const char sound_rows[] = "INTERFAC|I_BUTPUS|BUTPUS%1d|1|1|1000|90000|1|N||||0|0\n"
                          "INTERFAC|I_BUTPOP|BUTPOP%1d|1|0.5|1000|90000|1|N||||0|0\n";

// Draw callback of the plain buttons. Its 1 counts as drawn, which make needs: a callback that
// returns 0 leaves the button unable to take input.
int32_t drawn_ok(Button&) { return 1; }

// What happens in one frame. left_let_go differs from left_up in that the button is no longer held
// but no release event comes, so a push button has to notice it by itself.
enum Event { none, left_down, left_up, left_let_go, right_down, right_up, key_down, key_up, pad_down, pad_up };

// One scripted frame: the input event, the clock at that moment and the code detect must return
// for it.
struct Step {
    Event event;
    // For the pad events x is the control's number, and y is not used for keys or the pad.
    int32_t x, y;   // the mouse, or the key value
    // Unsigned, so a case may cross the wrap: a press at 0xFFFFFF00 and a frame 500 ms later, when
    // the clock reads 244, are still 500 ms apart.
    uint32_t ms;    // the clock
    // 0 is nothing, 1 the left button, 2 the right, 3 a key and 4 the hot key. An auto-repeat step
    // is negative: minus the repeat value, or minus twice that value for the right button.
    int32_t result; // of detect
};

// The arguments detect takes after the event. The defaults ask for no key, no controller hot key
// (-1), no right button and no repeat, so a case names only what it turns on.
struct Options {
    int32_t key_a = 0, key_b = 0, hot_key = -1, allow_right = 0, set_only = 0, repeat = 0;
};

class Buttons : public ::testing::Test {
protected:
    // The sound manager starts only once the audio output is known to be on, since the press and
    // release counts are read from its channels.
    void SetUp() override {
        use_display_preset(0);
        ASSERT_TRUE(audio_system.is_on());
        sound_man.init();
    }
    // Runs before the fixture's members are destroyed, so the sound manager is shut down while the
    // audio output and the sound table still exist.
    void TearDown() override {
        sound_man.deinit();
        use_display_preset(1);
    }

    // Sounds playing now, by kind.
    int playing(float gain_factor) const {
        // A channel counts when its source still has buffers queued and its gain is the configured
        // volume times the row's gain. At a volume of 80 a press plays at 0.8 and a release at
        // 0.4; the tolerance of 0.001 absorbs float rounding. The two kinds can be told apart only
        // while the volume is above zero.
        int n = 0;
        const float want = float(config_sound_volume) * 0.01f * gain_factor;
        for (int i = 0; i < sound_man.channel_count; ++i) {
            const AudioSource* s = sound_man.channels[i].source;
            n += s && s->buffers_queued() > 0 && std::fabs(s->gain - want) < 0.001f;
        }
        return n;
    }
    int presses() const { return playing(1.0f); }
    int releases() const { return playing(0.5f); }

    // A button at (100, 100)-(179, 129) in screen pixels, drawn this frame.
    void make(int32_t push, int32_t scaled = 0) {
        // A fresh object drops the pressed state and the repeat timing of the case before.
        button = Button{};
        ASSERT_EQ(button.init_plain(100, 100, 179, 129, drawn_ok, push, 0, scaled, 1, 1), 1);
        // The draw is part of the setup: detect ignores a button that was not drawn, so without
        // this line the cases would see 0 throughout.
        ASSERT_EQ(button.draw(), 1);
    }
    // Plays one frame: the clock is set first, because the repeat timing is measured from it, then
    // the event is fed in, then detect runs once. The step's own result is not looked at here; the
    // caller compares it.
    int32_t run(const Step& s, const Options& o) {
        app_real_time_ms = s.ms;
        switch (s.event) {
        // Moves the mouse and passes on the left button's present state, so a drag started by
        // left_down goes on. The right button is not named, which lets a right press stay held
        // over a none step.
        case none: test::hold_mouse(BUTTON_LEFT, s.x, s.y, input.held[BUTTON_LEFT]); break;
        case left_down: test::press_mouse(BUTTON_LEFT, s.x, s.y); break;
        case left_up: test::release_mouse(BUTTON_LEFT, s.x, s.y); break;
        case left_let_go: test::hold_mouse(BUTTON_LEFT, s.x, s.y, false); break;
        case right_down: test::press_mouse(BUTTON_RIGHT, s.x, s.y); break;
        case right_up: test::release_mouse(BUTTON_RIGHT, s.x, s.y); break;
        // The key's code travels in x, so a key step leaves the mouse where it was.
        case key_down: test::press_key(uint16_t(s.x)); break;
        case key_up: test::hold_key(0); break;
        // The key value is cleared as well, so that a key left from an earlier step cannot be what
        // detect answers to.
        case pad_down: test::set_pad_control(s.x, true), input.key_value = 0; break;
        case pad_up: test::set_pad_control(s.x, false); break;
        }
        return button.detect(o.key_a, o.key_b, o.hot_key, o.allow_right, o.set_only, o.repeat);
    }

    // Members are built in this order and destroyed in reverse. The audio output comes first, and
    // the folder has to exist before the sound table that writes into it.
    test::AudioScope audio{test::AudioMode::null_output};
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table{
        dir,
        sound_rows,
        {{"INTERFAC.RES", {{"BUTPUS1", test::silent_wav(22050)}, {"BUTPOP1", test::silent_wav(22050)}}}}};
    Button button;
};

// A push button answers on release and a toggle on press. A cancelled push still plays the release
// sound, and set_only makes a toggle stay down and play the press sound again on a second press.
// With a press at 1000 ms the repeat is silent at 1499, steps at 1500, is silent at 1599 and steps
// at 1600. A step that falls due while the mouse is off the button is kept: at 1500 the frame
// outside gives 0 and the next one inside, at the same time, gives -1.
TEST_F(Buttons, PressesReleasesKeysAndRepeatsGiveTheirCodesAndSoundsOnce) {
    struct Case {
        const char* name;
        // 1 makes a push button, 0 a toggle.
        int32_t push;
        Options options;
        std::vector<Step> steps;
        // The button's pressed state after the last step: 1 for a push button still armed or a
        // toggle that is down.
        uint8_t pressed_after;
        // Sounds still queued when the case ends, not a running count, so a sound from an early
        // step has to be playing at the last one.
        int press_sounds, release_sounds;
    } cases[] = {
        {"push: pressed and released inside", 1, {}, {{left_down, 150, 110, 0, 0}, {left_up, 150, 110, 0, 1}}, 0, 1, 1},
        {"push: released outside cancels", 1, {}, {{left_down, 150, 110, 0, 0}, {left_up, 250, 110, 0, 0}}, 0, 1, 1},
        {"push: dragged out and back in, then released inside",
         1,
         {},
         {{left_down, 150, 110, 0, 0}, {none, 250, 110, 0, 0}, {none, 150, 110, 0, 0}, {left_up, 150, 110, 0, 1}},
         0,
         1,
         1},
        {"push: the button let go without an event cancels",
         1,
         {},
         {{left_down, 150, 110, 0, 0}, {left_let_go, 150, 110, 0, 0}},
         0,
         1,
         1},
        {"push: held, still armed", 1, {}, {{left_down, 179, 129, 0, 0}, {none, 150, 110, 0, 0}}, 1, 1, 0},
        {"push: pressed outside", 1, {}, {{left_down, 180, 110, 0, 0}, {left_up, 150, 110, 0, 0}}, 0, 0, 0},
        {"push: right button not allowed", 1, {}, {{right_down, 150, 110, 0, 0}, {right_up, 150, 110, 0, 0}}, 0, 0, 0},
        {"push: right button allowed",
         1,
         {.allow_right = 1},
         {{right_down, 150, 110, 0, 0}, {right_up, 150, 110, 0, 2}},
         0,
         1,
         1},
        {"toggle: each press flips it",
         0,
         {},
         {{left_down, 150, 110, 0, 1}, {left_up, 150, 110, 0, 0}, {left_down, 150, 110, 0, 1}},
         0,
         1,
         1},
        {"toggle: set only stays pressed",
         0,
         {.set_only = 1},
         {{left_down, 150, 110, 0, 1}, {left_down, 150, 110, 0, 1}},
         1,
         2,
         0},
        {"toggle: right press allowed", 0, {.allow_right = 1}, {{right_down, 150, 110, 0, 2}}, 1, 1, 0},
        {"toggle: Enter", 0, {.key_a = 13}, {{key_down, 13, 0, 0, 3}}, 1, 1, 0},
        {"push: Enter fires when it is no longer held",
         1,
         {.key_a = 13},
         {{key_down, 13, 0, 0, 0}, {none, 150, 110, 5, 0}, {key_up, 0, 0, 10, 3}},
         0,
         1,
         1},
        {"push: Escape as the second key",
         1,
         {.key_a = 13, .key_b = 27},
         {{key_down, 27, 0, 0, 0}, {key_up, 0, 0, 5, 3}},
         0,
         1,
         1},
        {"push: a lower-case key matches its upper-case code",
         1,
         {.key_a = 'Y'},
         {{key_down, 'y', 0, 0, 0}, {key_up, 0, 0, 5, 3}},
         0,
         1,
         1},
        {"push: another key", 1, {.key_a = 13}, {{key_down, 'A', 0, 0, 0}, {key_up, 0, 0, 5, 0}}, 0, 0, 0},
        {"push: the controller's hot key",
         1,
         {.hot_key = 3},
         {{pad_down, 3, 0, 0, 0}, {pad_down, 3, 0, 5, 0}, {pad_up, 3, 0, 10, 4}},
         0,
         1,
         1},
        {"push: no hot key asked", 1, {}, {{pad_down, 3, 0, 0, 0}}, 0, 0, 0},
        {"repeat: first step at 500 ms, then every 100 ms",
         1,
         {.repeat = 1},
         {{left_down, 150, 110, 1000, 0},
          {none, 150, 110, 1001, 0},
          {none, 150, 110, 1499, 0},
          {none, 150, 110, 1500, -1},
          {none, 150, 110, 1599, 0},
          {none, 150, 110, 1600, -1},
          {none, 150, 110, 1700, -1},
          {left_up, 150, 110, 1710, 1}},
         0,
         1,
         1},
        {"repeat: across the clock's wrap",
         1,
         {.repeat = 1},
         {{left_down, 150, 110, 0xFFFFFF00u, 0},
          {none, 150, 110, 0xFFFFFF00u + 10, 0},
          {none, 150, 110, 0xFFFFFF00u + 500, -1}},
         1,
         1,
         0},
        {"repeat: the right button repeats twice the value",
         1,
         {.allow_right = 1, .repeat = 3},
         {{right_down, 150, 110, 1000, 0}, {none, 150, 110, 1500, -6}},
         1,
         1,
         0},
        {"repeat: not while the mouse is off the button",
         1,
         {.repeat = 1},
         {{left_down, 150, 110, 1000, 0}, {none, 250, 110, 1500, 0}, {none, 150, 110, 1500, -1}},
         1,
         1,
         0},
        {"repeat: none asked", 1, {}, {{left_down, 150, 110, 1000, 0}, {none, 150, 110, 2000, 0}}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences the previous case, whose sounds would otherwise be counted in this one.
        sound_man.stop_all(0);
        // Some cases end with a mouse button or a control still down, so the input state is
        // dropped before the next one starts.
        input.deinit();
        make(c.push);
        // The steps share one button and one input state, so a wrong code early on can cause later
        // ones. The step index is printed to show which came first.
        for (size_t k = 0; k < c.steps.size(); ++k) EXPECT_EQ(run(c.steps[k], c.options), c.steps[k].result) << k;
        EXPECT_EQ(button.pressed, c.pressed_after);
        EXPECT_EQ(presses(), c.press_sounds);
        EXPECT_EQ(releases(), c.release_sounds);
    }
}

// Five ways in which a button must stay deaf to mouse, key and double click. For the two that call
// draw again, that draw has to leave the button marked as not drawn.
TEST_F(Buttons, AButtonThatIsDisabledHiddenInactiveOrNotDrawnTakesNoInput) {
    struct Case {
        const char* name;
        // Applied after make has initialised and drawn a working button, so the change alone is
        // what stops the input.
        std::function<void(Button&)> change;
    } cases[] = {
        {"disabled", [](Button& b) { b.enabled = 0; }},
        {"hidden, then drawn", [](Button& b) { b.visible = 0, b.draw(); }},
        {"not drawn in the owner's last frame", [](Button& b) { b.is_drawn = 0; }},
        {"its callback drew nothing",
         [](Button& b) { b.draw_callback = [](Button&) { return 0; }, b.is_drawn = 0, b.draw(); }},
        {"reset", [](Button& b) { b.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound_man.stop_all(0);
        // Both kinds are tried, because a toggle would react to the press and a push button to the
        // release.
        for (int32_t push : {1, 0}) {
            make(push);
            c.change(button);
            EXPECT_EQ(run({left_down, 150, 110, 0, 0}, {}), 0);
            EXPECT_EQ(run({left_up, 150, 110, 0, 0}, {}), 0);
            EXPECT_EQ(run({key_down, 13, 0, 0, 0}, {.key_a = 13}), 0);
            // The return codes alone would miss a push button that armed itself silently, since
            // arming returns 0.
            EXPECT_EQ(button.pressed, 0);
            // The third argument is the click count; 2 is what detect_double_click accepts.
            test::press_left(150, 110, 2);
            EXPECT_EQ(button.detect_double_click(1), 0);
        }
        // Covers the push and the toggle pass together, as the sounds were last stopped before the
        // inner loop.
        EXPECT_EQ(presses() + releases(), 0);
    }
}

TEST_F(Buttons, TheHitAreaIsTheHitRectangleScaledOrTheFourPointShape) {
    // How the same 80 x 30 button is given its hit area.
    enum Shape { plain, scaled, hit_rect, quad };
    struct Case {
        const char* name;
        Shape shape;
        int32_t x, y;
        bool hit;
    } cases[] = {
        {"corner", plain, 179, 129, true},
        {"beyond", plain, 180, 129, false},
        // (100, 100)-(179, 129) of the design space is (125, 125)-(224, 161) on 800 x 600.
        {"scaled: design corner misses", scaled, 110, 110, false},
        {"scaled: screen corner", scaled, 224, 161, true},
        // Hit rectangle 10..19 from the top-left: (110, 110)-(119, 119).
        {"hit rectangle inside", hit_rect, 115, 115, true},
        {"hit rectangle: the button's own corner misses", hit_rect, 100, 100, false},
        // A = (120, 100), B = (160, 100), C = (179, 129), D = (100, 129).
        {"quad: the middle", quad, 140, 110, true},
        {"quad: the left slope", quad, 105, 127, true},
        {"quad: left of the slope", quad, 102, 102, false},
        {"quad: the right slope", quad, 175, 127, true},
        {"quad: right of the slope", quad, 178, 102, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison gives 1 or 0, which is the scaled flag make passes to init_plain.
        make(1, c.shape == scaled);
        // The final 1 makes the numbers offsets from the button's top-left corner, so 10 to 19
        // becomes 110 to 119.
        if (c.shape == hit_rect) button.set_hit_rect(10, 10, 19, 19, 1);
        // Gives only the two upper points, as offsets: A at 100 + 20 and B at 100 + 60. The lower
        // two are the bottom corners of the button's rectangle.
        if (c.shape == quad) button.set_quad_points(20, 0, 60, 0, 1);
        // A push button returns 0 on a press whether it was hit or not, so the pressed flag on the
        // next line is what shows the hit.
        EXPECT_EQ(run({left_down, c.x, c.y, 0, 0}, {}), 0);
        EXPECT_EQ(button.pressed, c.hit);
        EXPECT_EQ(run({left_up, c.x, c.y, 0, c.hit ? 1 : 0}, {}), c.hit ? 1 : 0);
        // The double click has to use the same hit area as detect. It comes last because it arms
        // the button again.
        test::press_left(c.x, c.y, 2);
        EXPECT_EQ(button.detect_double_click(0), c.hit ? 1 : 0);
    }
}

// Only a count of exactly two arms the button; one and three do not. The code is the same as
// detect's, 1 for left and 2 for right, and it is returned at the click itself, not at the
// release.
TEST_F(Buttons, ADoubleClickArmsTheButtonWithTheButtonThatMadeIt) {
    struct Case {
        const char* name;
        int32_t mouse, clicks, allow_right, result;
    } cases[] = {
        {"left double", BUTTON_LEFT, 2, 0, 1},
        {"left single", BUTTON_LEFT, 1, 0, 0},
        {"left triple", BUTTON_LEFT, 3, 0, 0},
        {"right double allowed", BUTTON_RIGHT, 2, 1, 2},
        {"right double not allowed", BUTTON_RIGHT, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound_man.stop_all(0);
        // A new button for each case, as a successful double click leaves the old one armed.
        make(1);
        test::press_mouse(c.mouse, 150, 110, c.clicks);
        EXPECT_EQ(button.detect_double_click(c.allow_right), c.result);
        EXPECT_EQ(button.pressed, c.result != 0);
        // armed_by keeps the code of the mouse button that armed it, and stays 0 when nothing did.
        EXPECT_EQ(button.armed_by, c.result);
        EXPECT_EQ(presses(), c.result != 0 ? 1 : 0);
    }
}

// A right or bottom of -1 keeps the size: from 80 x 30, a move to (10, 20) ends at 10 + 79 = 89
// and 20 + 29 = 49. In a relative move the left and top shift by x and y, but the right and bottom
// by their own offsets: 179 + 10 = 189 and 129 + 20 = 149. A four-point button does not move.
TEST_F(Buttons, MovingKeepsTheSizeWhereAskedAndLeavesAFourPointButton) {
    struct Case {
        const char* name;
        int32_t x, y, right, bottom, relative;
        bool quad;
        // Expected left, top, right and bottom. With an offset and -1 the hit rectangle starts at
        // 110 + 5 = 115 and ends at 115 + 79 = 194, so its own 10 x 10 size is lost.
        uint16_t rect[4], hit[4];
    } cases[] = {
        {"to a place, same size", 10, 20, -1, -1, 0, false, {10, 20, 89, 49}, {10, 20, 89, 49}},
        {"to a place and size", 10, 20, 50, 60, 0, false, {10, 20, 50, 60}, {10, 20, 50, 60}},
        // The hit rectangle takes the button's size.
        {"by an offset, same size", 5, -5, -1, -1, 1, false, {105, 95, 184, 124}, {115, 105, 194, 134}},
        {"by an offset, edges moved", 5, -5, 10, 20, 1, false, {105, 95, 189, 149}, {115, 105, 129, 139}},
        {"four-point button", 10, 20, -1, -1, 0, true, {100, 100, 179, 129}, {100, 100, 179, 129}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(1);
        // Only the relative cases get a hit rectangle of their own, to show it shifting from its
        // own corner and not from the button's.
        if (c.quad) button.set_quad_points(20, 0, 60, 0, 1);
        else if (c.relative) button.set_hit_rect(10, 10, 19, 19, 1);
        button.move(c.x, c.y, c.right, c.bottom, c.relative);
        EXPECT_EQ((std::vector<uint16_t>{button.x1, button.y1, button.x2, button.y2}),
                  std::vector<uint16_t>(c.rect, c.rect + 4));
        EXPECT_EQ((std::vector<uint16_t>{button.hit_x1, button.hit_y1, button.hit_x2, button.hit_y2}),
                  std::vector<uint16_t>(c.hit, c.hit + 4));
    }
}

// Two kinds of limit. A help key, sound name or label that is too long is refused whole and the
// old value stays, while a help title and text are cut to 80 and 200 characters. A null leaves the
// old value too.
TEST_F(Buttons, TextsThatDoNotFitAreLeftOrCutAndAnInactiveButtonKeepsItsOwn) {
    make(1);
    const std::string key9(9, 'K'), sound33(33, 'S'), label257(257, 'L');
    button.set_help("BPlay");
    button.set_help(key9.c_str());
    EXPECT_STREQ(button.help_key, "BPlay");
    button.set_press_sound(sound33.c_str());
    // Null is no request for silence: the default release sound remains.
    button.set_release_sound(nullptr);
    EXPECT_STREQ(button.press_sound, "I_BUTPUS");
    EXPECT_STREQ(button.release_sound, "I_BUTPOP");
    button.set_label("OK", nullptr, 0, 1, 2, 0, 2, 2);
    button.set_label(label257.c_str(), nullptr, 0, 1, 2, 0, 2, 2);
    EXPECT_STREQ(button.label, "OK");
    button.set_help_text(std::string(90, 'T').c_str(), std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(button.help_title), std::string(80, 'T'));
    EXPECT_EQ(std::string(button.help_text), std::string(200, 'x'));
    // Setting a title and text switches the help over from the key given before.
    EXPECT_EQ(button.help_mode, 2);
    // With a null text the title changes alone and the earlier, cut text stays.
    button.set_help_text("Only a title", nullptr);
    EXPECT_STREQ(button.help_title, "Only a title");
    EXPECT_EQ(std::string(button.help_text), std::string(200, 'x'));

    // reset makes the button inactive but does not clear its strings. The setters that follow are
    // ignored, so the earlier key and the default sound are still there.
    button.reset();
    button.set_help("Other");
    button.set_press_sound("I_CLICK");
    EXPECT_STREQ(button.help_key, "BPlay");
    EXPECT_STREQ(button.press_sound, "I_BUTPUS");
}

// Drawing: four 16 x 16 state images side by side in one texture, so the texel drawn names the state.
class ButtonDrawing : public test::OverlayBench {
protected:
    // The table rows cut the sheet into 16 x 16 pieces and give each a drawn size of 40 x 20, so a
    // button placed at (200, 100) ends at (239, 119).
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "BUTTONS", 64, 16);
        // The test holds the sheet itself, because drawn_state finds the quads in the batch by
        // this texture.
        sheet = texture_manager.load("BUTTONS", 1);
        ASSERT_NE(sheet, nullptr);
        test::write_sprite_tables(dir, {{"BUTTONS", "PlayU | BUTTONS | 0 | 0 | 15 | 15 | 0 | 40 | 20\n"
                                                    "PlayD | BUTTONS | 16 | 0 | 31 | 15 | 0 | 40 | 20\n"
                                                    "PlayO | BUTTONS | 32 | 0 | 47 | 15 | 0 | 40 | 20\n"
                                                    "PlayDi | BUTTONS | 48 | 0 | 63 | 15 | 0 | 40 | 20\n"}});
        test::load_sprite_sets({{&set, "BUTTONS"}});
        help_text.init();
    }
    // Undoes SetUp before the bench goes away. The sheet is null when its loading failed, and then
    // there is nothing to release.
    void TearDown() override {
        set.free();
        if (sheet) texture_manager.release(sheet);
        OverlayBench::TearDown();
    }
    // The state image drawn: 0 normal .. 3 disabled, -1 nothing.
    int drawn_state() {
        const std::vector<test::BatchQuad> quads = test::batch_quads(sheet);
        // More than one quad gives -1 as well, so a button that drew two state images would not
        // pass as either.
        if (quads.size() != 1) return -1;
        // The position is checked along with the state, so this helper fits only a button placed
        // at (200, 100) without scaling.
        EXPECT_EQ(quads[0].x1, 200);
        EXPECT_EQ(quads[0].y1, 100);
        EXPECT_EQ(quads[0].x2, 239);
        EXPECT_EQ(quads[0].y2, 119);
        // The left texel divided by the image width gives the state: the over image starts at 32,
        // and 32 / 16 = 2.
        return quads[0].tx[0] / 16;
    }

    Texture* sheet = nullptr;
    SpriteSet set;
};

// Shows which state wins. Disabled beats pressed and the mouse, and pressed beats the mouse.
// Without an over image, a button under the mouse draws nothing and does not fall back to the
// normal image, yet its help is still registered.
TEST_F(ButtonDrawing, TheStateImageFollowsEnabledPressedAndTheMouseAndTheHelpFollowsEnabled) {
    struct Case {
        const char* name;
        const char* over; // the over image's name
        uint8_t enabled, pressed;
        // With the mouse at y = 110, an x of 220 is over the button and 10 is outside it.
        int32_t mouse_x;
        int state;
        const char* help; // the key registered
    } cases[] = {
        {"normal", "PlayO", 1, 0, 10, 0, "PlayD"},
        {"over", "PlayO", 1, 0, 220, 2, "PlayD"},
        {"pressed over it", "PlayO", 1, 1, 220, 1, "PlayD"},
        {"disabled", "PlayO", 0, 1, 220, 3, "NoPlay"},
        {"no over image: nothing over it", nullptr, 1, 0, 220, -1, "PlayD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quads and help areas pile up from draw to draw, and the checks below expect one of each
        // at most.
        overlay_2d.reset_batch();
        help_text.clear_areas();
        Button b;
        ASSERT_EQ(b.init(200, 100, &set, "PlayU", "PlayD", c.over, "PlayDi", 1, c.pressed, 0, c.enabled, 1, 0, 0, 0),
                  1);
        // The size was not given, so it comes from the sprite's drawn size, 40 x 20.
        EXPECT_EQ((std::vector<uint16_t>{b.x1, b.y1, b.x2, b.y2}), (std::vector<uint16_t>{200, 100, 239, 119}));
        b.set_disabled_help("NoPlay");
        input.mouse_x = c.mouse_x, input.mouse_y = 110;
        EXPECT_EQ(b.draw(), c.state >= 0 ? 1 : 0);
        EXPECT_EQ(b.is_drawn, c.state >= 0 ? 1 : 0);
        EXPECT_EQ(drawn_state(), c.state);
        // Stops the test here if no area was registered, since the lines below index the first
        // one.
        ASSERT_EQ(help_text.areas.size(), 1u);
        EXPECT_EQ(help_text.areas[0].key, c.help);
        EXPECT_EQ(help_text.areas[0].x1, 200);
        EXPECT_EQ(help_text.areas[0].y2, 119);
    }
}

// Without a set, or with no name found in it, init returns 0 and the button stays inactive. A
// framed button takes the size passed to it: 5 + 30 - 1 = 34 and 6 + 10 - 1 = 15.
TEST_F(ButtonDrawing, InitFailsWithoutASetOrASpriteAndAHiddenButtonIsNotDrawn) {
    Button b;
    EXPECT_EQ(b.init(0, 0, nullptr, "PlayU", "PlayD", "PlayO", "PlayDi", 1, 0, 0, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(b.init(0, 0, &set, "None", nullptr, nullptr, nullptr, 1, 0, 0, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(b.active, 0);
    // Framed, the size is given; the first name found need not be the normal one.
    ASSERT_EQ(b.init(5, 6, &set, nullptr, "PlayD", nullptr, nullptr, 1, 0, 0, 1, 1, 1, 30, 10), 1);
    EXPECT_EQ((std::vector<uint16_t>{b.x1, b.y1, b.x2, b.y2}), (std::vector<uint16_t>{5, 6, 34, 15}));
    ASSERT_EQ(b.init(200, 100, &set, "PlayU", "PlayD", "PlayO", "PlayDi", 1, 0, 0, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(b.draw(), 1);
    b.visible = 0;
    // The quad of the visible draw is still in the batch and would make the hidden button look
    // drawn.
    overlay_2d.reset_batch();
    EXPECT_EQ(b.draw(), 0);
    EXPECT_EQ(b.is_drawn, 0);
    EXPECT_EQ(drawn_state(), -1);
}

// A key registers a rectangle even for a four-point button, whereas a title and text register the
// four points. Scaled, 200, 100, 239 and 119 times 1.25 give 250, 125, 299 and 149, rounded.
TEST_F(ButtonDrawing, TheHelpAreaIsTheDrawingRectangleOrTheFourPointShape) {
    struct Case {
        const char* name;
        std::function<void(Button&)> set_up;
        // The corners that a rectangle does not use are -1. An area without key and title means
        // that nothing may be registered.
        HelpText::Area area; // the registered area
    } cases[] = {
        {"a key over the rectangle", [](Button&) {}, {200, 100, 239, 119, -1, -1, -1, -1, "", "", "PlayD"}},
        {"a title and text over the rectangle",
         [](Button& b) { b.set_help_text("Play", "Starts the day."); },
         {200, 100, 239, 119, -1, -1, -1, -1, "Play", "Starts the day.", ""}},
        {"scaled: the screen rectangle",
         [](Button& b) { b.scaled_640 = 1; },
         {250, 125, 299, 149, -1, -1, -1, -1, "", "", "PlayD"}},
        // A = (210, 100), B = (230, 100), C = (239, 119), D = (200, 119).
        {"four-point, a title and text: A and B, then C and D",
         [](Button& b) {
             // Only A and B are given, as offsets from (200, 100). C and D stay at the bottom
             // corners, (239, 119) and (200, 119).
             b.set_quad_points(10, 0, 30, 0, 1);
             b.set_help_text("Play", nullptr);
         },
         {210, 100, 230, 100, 239, 119, 200, 119, "Play", "", ""}},
        {"four-point, a key: the shape's bounding rectangle",
         [](Button& b) { b.set_quad_points(10, 0, 30, 0, 1); },
         {200, 100, 239, 119, -1, -1, -1, -1, "", "", "PlayD"}},
        {"no help", [](Button& b) { b.help_mode = 0; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help_text.clear_areas();
        Button b;
        ASSERT_EQ(b.init(200, 100, &set, "PlayU", "PlayD", "PlayO", "PlayDi", 1, 0, 0, 1, 1, 0, 0, 0), 1);
        c.set_up(b);
        // The help is registered by draw, so the button has to be drawn before the areas are read.
        b.draw();
        if (c.area.key.empty() && c.area.title.empty()) {
            EXPECT_TRUE(help_text.areas.empty());
            continue;
        }
        ASSERT_EQ(help_text.areas.size(), 1u);
        const HelpText::Area& a = help_text.areas[0];
        EXPECT_EQ((std::vector<int32_t>{a.x1, a.y1, a.x2, a.y2, a.x3, a.y3, a.x4, a.y4}),
                  (std::vector<int32_t>{c.area.x1, c.area.y1, c.area.x2, c.area.y2, c.area.x3, c.area.y3, c.area.x4,
                                        c.area.y4}));
        EXPECT_EQ(a.title, c.area.title);
        EXPECT_EQ(a.text, c.area.text);
        EXPECT_EQ(a.key, c.area.key);
    }
}

// A label over a state image, drawn with the bench's font.
class ButtonLabel : public test::FontBench {
protected:
    // A skip in the bench's SetUp returns only from that function, so it is asked for here before
    // anything is loaded.
    void SetUp() override {
        FontBench::SetUp();
        if (IsSkipped()) return;
        load_test_font();
        test::write_plain_texture(dir, "BUTTONS", 16, 16);
        sheet = texture_manager.load("BUTTONS", 1);
        // Both states use the same texels at 60 x 30, so pressing changes nothing but the label's
        // place.
        test::write_sprite_tables(dir, {{"BUTTONS", "PlayU | BUTTONS | 0 | 0 | 15 | 15 | 0 | 60 | 30\n"
                                                    "PlayD | BUTTONS | 0 | 0 | 15 | 15 | 0 | 60 | 30\n"}});
        test::load_sprite_sets({{&set, "BUTTONS"}});
    }
    void TearDown() override {
        set.free();
        if (sheet) texture_manager.release(sheet);
        FontBench::TearDown();
    }
    Texture* sheet = nullptr;
    SpriteSet set;
};

// The label is centred in its box. Moving just the left and top edges by (4, 2) shifts the centre
// by half of that, (2, 1).
TEST_F(ButtonLabel, APressedLabelMovesByHalfItsOffsetAndACallbackDrawsNoLabel) {
    Button b;
    ASSERT_EQ(b.init(200, 100, &set, "PlayU", "PlayD", nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0, 0), 1);
    b.set_label("ab", &font, 0xFF102030u, 1, 2, 0, 4, 2);
    std::vector<test::DrawnQuad> glyphs[2];
    // The value is both the button's state and the index of the glyphs kept for comparison.
    for (uint8_t pressed : {0, 1}) {
        overlay_2d.reset_batch();
        b.pressed = pressed;
        ASSERT_EQ(b.draw(), 1);
        // The state image first, then the two letters.
        glyphs[pressed] = quads();
        ASSERT_EQ(glyphs[pressed].size(), 3u);
        // Drops the state image, which leaves the two letters at 0 and 1.
        glyphs[pressed].erase(glyphs[pressed].begin());
        EXPECT_EQ(glyphs[pressed][0].colour, 0xFF102030u);
    }
    // Centred in (200, 100)-(259, 129); pressed, the box's left and top edges move by (4, 2).
    EXPECT_EQ(glyphs[1][0].x1 - glyphs[0][0].x1, 2);
    EXPECT_EQ(glyphs[1][0].y1 - glyphs[0][0].y1, 1);
    // The first letter's left and the last letter's right edge have to lie within the button's
    // width, 200 to 259.
    EXPECT_GE(glyphs[0][0].x1, 200);
    EXPECT_LE(glyphs[0][1].x2, 259);

    overlay_2d.reset_batch();
    // The callback reports success but draws nothing, so an empty batch proves that the button
    // added neither its state image nor its label.
    b.draw_callback = [](Button&) { return 1; };
    EXPECT_EQ(b.draw(), 1);
    EXPECT_TRUE(quads().empty());
}

} // namespace
