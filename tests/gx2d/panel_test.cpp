// Panels: which frames a panel takes input in, what it swallows (by rectangle, by shape mask, by wheel),
// dragging within the screen, the slides by the clock and their turning round, the release of a closed
// panel's texture and an inert panel whose set-up failed.
#include "gx2d/panel.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "gx2d/panel_settings.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/engine/installed.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// These tests drive a small panel that counts the hook calls it receives and answers with preset
// results. Each test sets the panel up with init, opens it there or with open(), draws it once
// with run_draw, feeds scripted mouse or wheel input and then reads the result of run_detect. The
// draw has to come before the input, because an open panel takes input only once it has been
// drawn. The slide and texture tests also move app_real_time_ms by hand, so that time passes only
// when a test says so. Screen layout, clock and input are shared globals, which the teardown code
// puts back.
class TestPanel : public Panel {
public:
    int32_t on_init() override { return init_result; }
    int32_t on_deinit() override { return 1; }
    int32_t detect(int32_t) override {
        ++detects;
        return detect_result;
    }
    int32_t draw() override {
        ++draws;
        return 1;
    }
    void process() override { ++processes; }
    void on_moved() override { ++moves; }
    bool can_drag() override { return true; }
    void relayout() override { ++relayouts; }

    // The preset results can be changed before each call: an init_result of 0 makes the set-up
    // fail, and a detect_result of 1 means that the panel's own input code took the frame.
    int32_t init_result = 1, detect_result = 0;
    int detects = 0, draws = 0, processes = 0, moves = 0, relayouts = 0;
};

class HalfSecondSlides : public PanelSettings {
public:
    float slide_seconds() override { return seconds; }
    // A plain field, so a test can change the length of a slide while the settings object stays
    // installed.
    float seconds = 0.5f;
};

using test::hold_left_at;
using test::press_left;
using test::release_left;
using test::wheel_at;

// The tests run on layout 0, which is 800 x 600, and layout 1 is put back afterwards. The panel
// pointer must not be null when a test ends, since the teardown calls deinit through it even if
// the test has done so already.
class Panels : public ::testing::Test {
protected:
    void SetUp() override { use_display_preset(0); }
    void TearDown() override {
        panel->deinit();
        input.deinit();
        app_real_time_ms = 0;
        use_display_preset(1);
    }
    // An open panel at (100, 100), 200 x 100, drawn this frame.
    void open_and_draw(int32_t x = 100, int32_t y = 100, int32_t w = 200, int32_t h = 100, int32_t scaled = 0) {
        // The seventh argument opens the panel at once, the eighth lets it be dragged and the last
        // is the slide direction, 0 for none. With the defaults the panel covers (100, 100) to
        // (299, 199), both ends included.
        ASSERT_EQ(panel->init(x, y, w, h, scaled, 1, 1, 0, 1, 0), 1);
        ASSERT_EQ(panel->run_draw(), 1);
    }

    test::TempGameDir dir;
    test::ScriptedDialogs boxes;
    std::unique_ptr<TestPanel> panel = std::make_unique<TestPanel>();
};

// Each row breaks one condition after a good draw and a press inside the panel, so a 0 can only
// come from that condition. The first row changes nothing and shows that the same press is
// otherwise taken.
TEST_F(Panels, InputReachesOnlyAnOpenDrawnPanelAtRestThatIsOfferedTheFrame) {
    struct Case {
        const char* name;
        std::function<void(TestPanel&)> change;
        int32_t blocked;
        int32_t result;
    } cases[] = {
        {"offered", [](TestPanel&) {}, 0, 1},
        {"blocked", [](TestPanel&) {}, 1, 0},
        {"closed", [](TestPanel& p) { p.close(); }, 0, 0},
        {"not drawn this frame", [](TestPanel& p) { p.is_drawn = 0; }, 0, 0},
        {"sliding", [](TestPanel& p) { p.slide_state = 1; }, 0, 0},
        {"held", [](TestPanel& p) { p.slide_state = 3; }, 0, 0},
        {"takes no input", [](TestPanel& p) { p.takes_input = 0; }, 0, 0},
    };
    for (const Case& c : cases) {
        // A new panel for each row keeps a flag changed by one row from deciding the next.
        panel = std::make_unique<TestPanel>();
        panel->detect_result = 1;
        open_and_draw();
        press_left(150, 150);
        c.change(*panel);
        EXPECT_EQ(panel->run_detect(c.blocked), c.result) << c.name;
        // The expected result serves as the expected call count too: 1 when the frame was offered,
        // 0 when run_detect turned it away before reaching detect.
        EXPECT_EQ(panel->detects, c.result) << c.name << ": the panel's own input code runs only when offered";
        panel->deinit();
    }
}

// A zero from on_init makes init return 0 and leaves initialised at 0. The later open() must not
// bring such a panel to life: drawing and input are both refused without reaching the hooks.
TEST_F(Panels, APanelWhoseSetUpFailedStaysInert) {
    panel->init_result = 0;
    EXPECT_EQ(panel->init(100, 100, 200, 100, 0, 1, 1, 0, 1, 0), 0);
    EXPECT_EQ(panel->initialised, 0);
    panel->open();
    press_left(150, 150);
    EXPECT_EQ(panel->run_draw(), 0);
    EXPECT_EQ(panel->run_detect(0), 0);
    EXPECT_EQ(panel->draws + panel->detects, 0);
}

// The panel is set up closed here, so open() is what opens it. The press stays in the input state
// throughout; only the draw between the two run_detect calls turns the answer from 0 to 1. Without
// this rule the click that opened a panel could also act on it.
TEST_F(Panels, APanelOpenedDuringAnInputStepTakesInputOnlyAfterItsNextDraw) {
    ASSERT_EQ(panel->init(100, 100, 200, 100, 0, 1, 0, 0, 1, 0), 1);
    press_left(150, 150);
    panel->open(); // by another panel's button, in this input step
    EXPECT_EQ(panel->run_detect(0), 0);
    EXPECT_EQ(panel->run_draw(), 1);
    EXPECT_EQ(panel->run_detect(0), 1);
}

// The panel's file rows list its rows from the bottom up: a first row of ones is the bottom row.
std::string bottom_row_mask(int w, int h) {
    // The text starts with width and height, followed by one line per row. Only row k = 0 holds
    // ones, so on a panel from y 100 to 199 the mask is hit at y 199 and missed at 198.
    std::string text = std::to_string(w) + " " + std::to_string(h) + "\r\n";
    for (int k = 0; k < h; ++k) {
        for (int x = 0; x < w; ++x) text += k == 0 ? "1 " : "0 ";
        text += "\r\n";
    }
    return text;
}

// The rows give the event, its place and whether run_detect reports the frame as taken. With
// detect_result at 0, a 1 comes from the panel swallowing the event itself. A click-through panel
// lets the press pass unless its own detect takes it. A wheel turn counts when the previous frame
// turned the same way or stood still, but not when it reverses that turn.
TEST_F(Panels, ThePanelSwallowsPressesReleasesAndWheelTurnsOverItsRectangleOrMask) {
    enum Event { press, double_press, release, wheel, wheel_reversed, wheel_after_still };
    struct Case {
        const char* name;
        bool mask, through, scaled;
        Event event;
        int32_t x, y;
        int32_t detect_result;
        int32_t result;
    } cases[] = {
        {"press inside", false, false, false, press, 150, 150, 0, 1},
        {"double press inside", false, false, false, double_press, 150, 150, 0, 1},
        {"press on the corner", false, false, false, press, 299, 199, 0, 1},
        {"press outside", false, false, false, press, 300, 150, 0, 0},
        {"release inside", false, false, false, release, 150, 150, 0, 1},
        {"wheel over it", false, false, false, wheel, 150, 150, 0, 1},
        {"wheel reversing the last turn", false, false, false, wheel_reversed, 150, 150, 0, 0},
        {"wheel after a still frame", false, false, false, wheel_after_still, 150, 150, 0, 1},
        {"wheel elsewhere", false, false, false, wheel, 50, 150, 0, 0},
        {"click-through press", false, true, false, press, 150, 150, 0, 0},
        {"click-through, its own input takes it", false, true, false, press, 150, 150, 1, 1},
        {"mask: press on the bottom row", true, false, false, press, 150, 199, 0, 1},
        {"mask: press above it", true, false, false, press, 150, 198, 0, 0},
        {"mask: release on the bottom row", true, false, false, release, 100, 199, 0, 1},
        {"mask: wheel on the bottom row", true, false, false, wheel, 299, 199, 0, 1},
        {"mask: wheel above it", true, false, false, wheel, 299, 100, 0, 0},
        // (100, 100)-(199, 149) of the design space lies at (125, 125)-(249, 187) on 800 x 600.
        {"scaled: press on the screen rectangle", false, false, true, press, 240, 180, 0, 1},
        {"scaled: press beyond it", false, false, true, press, 120, 120, 0, 0},
    };
    for (const Case& c : cases) {
        panel = std::make_unique<TestPanel>();
        panel->detect_result = c.detect_result;
        // The scaled panel separates the two spaces: (240, 180) lies outside its design rectangle
        // but on its screen rectangle, and (120, 120) the other way round. The height of 50
        // becomes 62.5, rounded to 63, hence the last row 125 + 63 - 1 = 187.
        if (c.scaled) open_and_draw(100, 100, 100, 50, 1);
        else open_and_draw();
        panel->click_through = c.through;
        if (c.mask) {
            dir.write("mask.txt", bottom_row_mask(200, 100));
            // The mask is loaded after init because its size has to equal the panel's, here 200 x
            // 100.
            ASSERT_TRUE(panel->load_shape_mask("mask.txt")) << c.name;
        }
        // Input is taken down before the event, so the button and wheel state of the previous row
        // cannot count in this one.
        input.deinit();
        switch (c.event) {
        case press: press_left(c.x, c.y); break;
        case double_press: press_left(c.x, c.y, 2); break;
        case release: release_left(c.x, c.y); break;
        // The last two arguments are this frame's wheel turn and the previous frame's.
        case wheel: wheel_at(c.x, c.y, 120, 120); break;
        case wheel_reversed: wheel_at(c.x, c.y, 120, -120); break;
        case wheel_after_still: wheel_at(c.x, c.y, -120, 0); break;
        }
        EXPECT_EQ(panel->run_detect(0), c.result) << c.name;
        panel->deinit();
    }
}

// A mask is accepted only if its size equals the panel's and its values are complete. The cut text
// keeps 300 characters: 9 of header and 291 of values, which is 146 values out of 20,000. An empty
// text means that no file is written, so the load finds nothing under that name.
TEST_F(Panels, AMaskThatDoesNotFitThePanelIsRefusedAndNeverReadOutside) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        bool loaded;
    } cases[] = {
        {"fits", "m.txt", bottom_row_mask(200, 100), true},
        {"narrower", "m.txt", bottom_row_mask(199, 100), false},
        {"taller", "m.txt", bottom_row_mask(200, 101), false},
        {"short of values", "m.txt", bottom_row_mask(200, 100).substr(0, 300), false},
        {"not numbers", "m.txt", "200 100 x", false},
        {"no file", "none.txt", "", false},
    };
    for (const Case& c : cases) {
        panel = std::make_unique<TestPanel>();
        open_and_draw();
        if (!c.text.empty()) dir.write(c.file, c.text);
        // Dialogs add up over the rows, so the count before the load is the base for telling
        // whether this load showed one.
        const size_t shown = boxes.shown_count();
        EXPECT_EQ(panel->load_shape_mask(c.file), c.loaded) << c.name;
        EXPECT_EQ(panel->has_shape_mask != 0, c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_EQ(boxes.shown_count(), shown) << c.name;
            EXPECT_TRUE(panel->shape_hit(100, 199)) << c.name;
            EXPECT_FALSE(panel->shape_hit(100, 198)) << c.name;
            // The mask already held stays in force, and the refusal comes even though the file is
            // good.
            EXPECT_FALSE(panel->load_shape_mask(c.file)) << c.name << ": a second mask is not read";
            // Grown after the mask was read: the point beyond the mask's width is not on it.
            panel->width = 400, panel->x2 = 499;
            // x 450 is column 350 of a mask 200 wide. The hit test therefore has to check the
            // mask's own width, since the panel's rectangle now reaches to 499.
            EXPECT_FALSE(panel->shape_hit(450, 199)) << c.name;
        } else {
            // This has to stop the test on failure, because the next line reads the dialog at
            // index shown, which exists only if one was added.
            ASSERT_EQ(boxes.shown_count(), shown + 1) << c.name;
            EXPECT_EQ(boxes.text(shown), std::string("Cannot load the file ") + c.file) << c.name;
            EXPECT_FALSE(panel->shape_hit(100, 199)) << c.name;
        }
        panel->deinit();
        EXPECT_EQ(panel->has_shape_mask, 0) << c.name;
    }
}

// The panel starts at (400, 200) with 300 x 100 pixels, and the mouse moves by dx and dy from
// (450, 250). Clamping shifts the whole panel and keeps its size: 200 to the right would put x1 at
// 600, but 800 - 300 = 500 is the furthest place, giving 500 to 799. On 1024 pixels the limit is
// 724.
TEST_F(Panels, ADraggedPanelStaysOnTheScreenAtEitherLayout) {
    struct Case {
        const char* name;
        int layout;
        int32_t dx, dy;
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {"within", 0, 50, 20, 450, 220, 749, 319},
        {"beyond the right of 800", 0, 200, 0, 500, 200, 799, 299},
        {"beyond the left", 0, -500, 0, 0, 200, 299, 299},
        {"beyond the top", 0, 0, -300, 400, 0, 699, 99},
        {"beyond the bottom of 600", 0, 0, 500, 400, 500, 699, 599},
        {"beyond the right of 1024", 1, 500, 0, 724, 200, 1023, 299},
        {"beyond the bottom of 768", 1, 0, 600, 400, 668, 699, 767},
    };
    for (const Case& c : cases) {
        use_display_preset(c.layout);
        panel = std::make_unique<TestPanel>();
        ASSERT_EQ(panel->init(400, 200, 300, 100, 0, 1, 1, 1, 1, 0), 1);
        ASSERT_EQ(panel->run_draw(), 1);
        input.deinit();
        press_left(450, 250);
        EXPECT_EQ(panel->run_detect(0), 1) << c.name;
        EXPECT_EQ(panel->dragging, 1) << c.name;
        // The first run_detect only takes hold of the panel; it moves once the mouse is somewhere
        // else with the button still down.
        hold_left_at(450 + c.dx, 250 + c.dy);
        EXPECT_EQ(panel->run_detect(0), 1) << c.name;
        EXPECT_EQ(panel->x1, c.x1) << c.name;
        EXPECT_EQ(panel->y1, c.y1) << c.name;
        EXPECT_EQ(panel->x2, c.x2) << c.name;
        EXPECT_EQ(panel->y2, c.y2) << c.name;
        EXPECT_EQ(panel->moves, 2) << c.name;
        release_left(450 + c.dx, 250 + c.dy);
        panel->run_detect(0);
        EXPECT_EQ(panel->dragging, 0) << c.name;
        // Letting go makes the dropped place the resting place. The home given to init is kept
        // apart from it, which is why open() below brings both x1 and rest_x back to 400.
        EXPECT_EQ(panel->rest_x, c.x1) << c.name;
        EXPECT_EQ(panel->rest_y, c.y1) << c.name;
        // Opened again, it goes home.
        panel->open();
        EXPECT_EQ(panel->x1, 400) << c.name;
        EXPECT_EQ(panel->rest_x, 400) << c.name;
        panel->deinit();
    }
}

TEST_F(Panels, ADragStartsOnlyFromAPressOnTheRestingPanel) {
    ASSERT_EQ(panel->init(400, 200, 300, 100, 0, 1, 1, 1, 1, 0), 1);
    ASSERT_EQ(panel->run_draw(), 1);
    // One pixel beyond the corner lies in the drag test's rectangle, but a drag starts only inside the panel.
    press_left(700, 300);
    EXPECT_TRUE(panel->drag_hit());
    EXPECT_EQ(panel->run_detect(0), 0);
    EXPECT_EQ(panel->dragging, 0);
    // The panel's last column is 699 and the drag rectangle reaches one further, to 700, so 701 is
    // the first x that misses it.
    press_left(701, 250);
    EXPECT_FALSE(panel->drag_hit());
}

// Slides run on settings of half a second. The settings object is declared before the member that
// installs it, so it is destroyed after it and outlives its use.
class PanelSlides : public Panels {
protected:
    HalfSecondSlides slides;
    test::Installed<PanelSettings> installed{slides};

    // A 200 x 100 panel at home (300, 250) sliding from that edge, opened at 1000 ms.
    void start(int32_t direction) {
        panel = std::make_unique<TestPanel>();
        ASSERT_EQ(panel->init(300, 250, 200, 100, 0, 1, 0, 0, 1, direction), 1);
        // The clock is set before open(), because the slide is timed from that moment and not from
        // the first draw: a first draw at 1250 already finds the panel half way.
        app_real_time_ms = 1000;
        panel->open();
    }
    // Directions 1 and 3 move along x, 2 and 4 along y.
    int16_t moving_edge() const { return panel->slide_direction % 2 ? panel->x1 : panel->y1; }
    int32_t draw_at(uint32_t ms) {
        app_real_time_ms = ms;
        return panel->run_draw();
    }
};

// With t as the share of the time gone, sliding in leaves (1 - t) squared of the way and sliding
// out has covered t squared. Direction 1 runs 500 pixels from -200 to 300; half way in time a
// quarter is left, 300 - 125 = 175. Direction 2 runs 350 pixels, so 250 + 87.5 is cut to 337. Out
// and in meet at the same place at half time.
TEST_F(PanelSlides, EachDirectionSlidesInDeceleratingAndOutAccelerating) {
    struct Case {
        int32_t direction;
        int16_t start, half_way, home, after_out; // the moving edge (x1 or y1)
    } cases[] = {
        {1, -200, 175, 300, 300},
        {2, 600, 337, 250, 250},
        {3, 800, 425, 300, 799}, // ends at the right edge
        {4, -100, 162, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        start(c.direction);
        ASSERT_EQ(draw_at(1000), 1);
        EXPECT_EQ(moving_edge(), c.start);
        // Both edges have to move together, or the panel would change size on its way.
        EXPECT_EQ(panel->x2 - panel->x1 + 1, 200);
        EXPECT_EQ(panel->y2 - panel->y1 + 1, 100);
        ASSERT_EQ(draw_at(1250), 1);
        EXPECT_EQ(moving_edge(), c.half_way);
        EXPECT_EQ(panel->run_detect(0), 0) << "no input while sliding";
        ASSERT_EQ(draw_at(1500), 1);
        EXPECT_EQ(moving_edge(), c.home);
        EXPECT_EQ(panel->slide_state, 0);
        panel->close();
        // close() came at 1500, so the slide out lasts until 2000 and this is its middle.
        ASSERT_EQ(draw_at(1750), 1);
        EXPECT_EQ(moving_edge(), c.half_way);
        EXPECT_EQ(panel->slide_state, 2);
        const int relayouts = panel->relayouts;
        // The frame that ends the slide draws nothing and lays nothing out again. It puts the edge
        // back home, or at 799 for direction 3, and stamps the closing time with the end of the
        // slide, not with the call of close().
        EXPECT_EQ(draw_at(2000), 0);
        EXPECT_EQ(panel->relayouts, relayouts);
        EXPECT_EQ(moving_edge(), c.after_out);
        EXPECT_EQ(panel->slide_state, 0);
        EXPECT_EQ(panel->close_time_ms, 2000u);
        EXPECT_EQ(draw_at(2100), 0);
        panel->deinit();
    }
}

// Turning round keeps the place, not the time already spent. At 1250 a quarter of the way is left,
// which for the way out means t = 0.5, so only 250 ms remain.
TEST_F(PanelSlides, ClosingHalfWayInAndReopeningHalfWayOutTurnRoundWithoutAJump) {
    start(1);
    ASSERT_EQ(draw_at(1250), 1);
    EXPECT_EQ(panel->x1, 175);
    panel->close();
    ASSERT_EQ(draw_at(1250), 1);
    EXPECT_EQ(panel->x1, 175);
    ASSERT_EQ(draw_at(1375), 1); // three quarters out: 300 - 500 x 0.75^2
    EXPECT_EQ(panel->x1, 18);
    // At 18 pixels 0.5625 of the way is left, which for the way in means t = 0.25. The remaining
    // 375 ms end at 1750, where the last draw expects the panel home.
    panel->open();
    ASSERT_EQ(draw_at(1375), 1);
    EXPECT_EQ(panel->x1, 18);
    EXPECT_EQ(panel->slide_state, 1);
    ASSERT_EQ(draw_at(1750), 1);
    EXPECT_EQ(panel->x1, 300);
    EXPECT_EQ(panel->slide_state, 0);
}

// A length of zero or less must not be divided by: the first draw finds the panel home and at
// rest, and after close() the next draw already ends the slide at the same clock time.
TEST_F(PanelSlides, ASlideOfNoTimeEndsAtOnceAndAnUnknownDirectionDrawsNothing) {
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        slides.seconds = seconds;
        start(2);
        ASSERT_EQ(draw_at(1000), 1);
        EXPECT_EQ(panel->y1, 250);
        EXPECT_EQ(panel->slide_state, 0);
        panel->close();
        EXPECT_EQ(draw_at(1000), 0);
        EXPECT_EQ(panel->y1, 250);
        EXPECT_EQ(panel->close_time_ms, 1000u);
        panel->deinit();
    }
    // The normal length is put back so that the 0 below comes from direction 5 alone. At 1250 a
    // known direction would be drawn half way.
    slides.seconds = 0.5f;
    start(5);
    EXPECT_EQ(draw_at(1250), 0);
    EXPECT_EQ(panel->draws, 0);
}

class PanelTexture : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "PANELBG", 64, 64);
        // The test keeps a reference of its own, so the texture and its count can still be read
        // after the panel lets go.
        held = texture_manager.load("PANELBG", 1);
        ASSERT_NE(held, nullptr);
    }
    void TearDown() override {
        panel->deinit();
        // The texture is null if the set-up stopped early, as the teardown runs even then. The
        // panel gives up its own reference first.
        if (held) texture_manager.release(held);
        app_real_time_ms = 0;
        OverlayBench::TearDown();
    }
    std::unique_ptr<TestPanel> panel = std::make_unique<TestPanel>();
    Texture* held = nullptr;
};

// Loading the same name again returns the same texture and raises its count to 2. The stamp is
// 5000, and the time gone has to exceed 10,000 ms: at 15000 it is exactly that and the texture
// stays, at 15001 it goes and the stamp is cleared.
TEST_F(PanelTexture, AClosedPanelLetsItsTextureGoOnTheFirstTickAfterTenSeconds) {
    ASSERT_EQ(panel->init(0, 0, 64, 64, 0, 1, 0, 0, 1, 0), 1);
    panel->background_texture = texture_manager.load("PANELBG", 1);
    ASSERT_EQ(held->reference_count, 2);
    panel->close_time_ms = 5000;
    for (uint32_t now : {5000u, 15000u}) {
        app_real_time_ms = now;
        panel->run_process();
        EXPECT_EQ(panel->background_texture, held) << now;
    }
    app_real_time_ms = 15001;
    panel->run_process();
    EXPECT_EQ(panel->background_texture, nullptr);
    EXPECT_EQ(panel->close_time_ms, 0u);
    EXPECT_EQ(held->reference_count, 1);
    // The panel's own process hook ran on all three ticks, although the panel was closed.
    EXPECT_EQ(panel->processes, 3);
    // An open panel keeps its texture whatever the stamp says.
    panel->background_texture = texture_manager.load("PANELBG", 1);
    panel->open();
    // Set after open() so that the old stamp stands. The clock is at 15001, so 15,000 ms seem to
    // have passed and only being open protects the texture.
    panel->close_time_ms = 1;
    panel->run_process();
    EXPECT_EQ(panel->background_texture, held);
}

} // namespace
