// The park's weather and sky: the sky each device gets, the day's light stages and their blend, the daily
// roll of rain and snow with its events, the crow, and the save record.
#include "world/nature/environment_system.h"

#include "engine/files/file.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "render3d/camera.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "tests/engine/sound/audio_fixture.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/minute_clock.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/unit_side.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the weather system through a whole day by hand: a test loads small scripts, calls start()
// at some minute, moves clock_minute and calls pre_render(), then looks at the lights, fog, slots,
// sounds or recorded events. The fixture installs fakes for the clock, units, screens and view,
// which answer from the file's globals or from fixture members. Randomness comes from the seeded
// misc generator, so its seed also shows whether anything was rolled. The save, sky and camera
// tests build on the same fixture.
constexpr float degree = std::numbers::pi_v<float> / 180.0f;

// The fixture's MinuteClock is built on this variable, so assigning to it is how a test moves the
// time of day.
float clock_minute = 0;
bool screens = false;

// A stage with an ambient and a directional light, optional scattering and fog.
std::string stage_text(int ambient_red, int hdir, int vdir, float rayleigh, int fog_red) {
    // A rayleigh of 0 or less leaves out the scattering section and a negative fog_red leaves out
    // the fog, which is how the stage without fog is made.
    std::string s = "// a test stage\nLightSetting\nType AMBIENT\nRed " + std::to_string(ambient_red) +
                    "\nGreen 50\nBlue 20\nAlpha 255\n~\nLightSetting\nType DIRECTIONAL\nRed 200\nGreen 200\nBlue 200\n"
                    "Alpha 255\nHDir " +
                    std::to_string(hdir) + "\nVDir " + std::to_string(vdir) + "\n~\n";
    if (rayleigh > 0)
        s += "ScatteringConstants\nRayleigh " + std::to_string(rayleigh) +
             "\nDirectionX 1\nDirectionY 0\nDirectionZ 0\n~\n";
    if (fog_red >= 0) s += "FogColor\nRed " + std::to_string(fog_red) + "\nGreen 10\nBlue 10\nAlpha 255\n~\n";
    return s;
}

std::string change(const char* stage, int start) {
    return "LightStageChange\nStageName " + std::string(stage) + "\nStartTime " + std::to_string(start) + "\n~\n";
}

std::string precipitation(const char* kind, int probability, const char* stage) {
    return std::string(kind) + "\nProbability " + std::to_string(probability) + "\nPercentage 50\nPE " + kind +
           "\nLightStage " + stage + "\n~\n";
}

using Sections = std::vector<std::pair<std::string, std::string>>;

// The scripts keep CR LF line ends, as in the packs.
void load_stages(Sections sections) {
    // The sections are taken by value so that their line ends can be rewritten here without
    // touching the caller's.
    for (auto& [name, text] : sections) text = test::crlf(text);
    environment_sys_res.load_light_stages(sections);
}
void load_weathers(Sections sections) {
    for (auto& [name, text] : sections) text = test::crlf(text);
    environment_sys_res.load_weathers(sections);
}

struct Recorded {
    // The minutes field is -1 when the event came without arguments, which keeps it apart from a
    // real duration.
    uint32_t event;
    uint16_t id;
    double minutes;
};
// Items and units append to the same list, so the order between the two kinds can be checked as
// well as the order within each.
std::vector<Recorded> events;

class RecordingItem : public Item {
public:
    RecordingItem(uint16_t tag_id, bool condemn_on_rain) : tag(tag_id), condemn(condemn_on_rain) {}
    int32_t handle_event(uint32_t event, const void* args) override {
        double m = args ? static_cast<const StopRainArgs*>(args)->minutes : -1;
        events.push_back({event, tag, m});
        // The flag is set on whatever event arrives, so an item still unflagged after a shower has
        // received nothing.
        if (condemn) item_flags |= flag_condemned;
        return 0;
    }
    uint16_t tag;
    bool condemn;
};

// The units, the front-end screens and the park view's main view as the weather sees them.
struct WeatherUnits : test::FakeUnits {
    int32_t unit_event(test::FakeUnit& unit, uint32_t event, const void* args) override {
        double m = args ? static_cast<const StopRainArgs*>(args)->minutes : -1;
        events.push_back({event, unit.id, m});
        return 0;
    }
};
struct WeatherScreens : ParkViewSide {
    bool front_end_screen_open() override { return screens; }
};
struct WeatherView : ParkDrawingSide {
    View3D* main_view() override { return view; }
    View3D* view = nullptr;
};

class Weather : public ::testing::Test {
protected:
    void SetUp() override {
        // The numbers are picked to expose rounding and wrapping: reds of 100 and 201 meet at
        // 150.5, and headings of 350 and 10 degrees lie on either side of 0.
        load_stages({{"DAWNX", stage_text(100, 350, 30, 0.2f, 100)},
                     {"NOONX", stage_text(201, 10, 50, 0.4f, 200)},
                     {"BARE", stage_text(0, 0, 0, 0, -1)},
                     {"RAINX", stage_text(0, 90, 90, 1.0f, 0)}});
        // Each weather isolates one case: WRAP has its blend cross midnight, NOFOG starts from a
        // stage without fog, GAP names a stage that is not loaded, and EITHER gives rain and snow
        // an even chance.
        load_weathers({
            {"PLAIN", "SkyMesh SKYDOME\n" + change("DAWNX", 300) + change("NOONX", 600)},
            {"WRAP", change("DAWNX", 300) + change("NOONX", 1200)},
            {"NOFOG", change("BARE", 300) + change("DAWNX", 600)},
            {"GAP", change("DAWNX", 300) + change("MISSING", 600)},
            {"WET", change("DAWNX", 300) + precipitation("Rain", 100, "RAINX") + precipitation("Snow", 100, "RAINX")},
            {"SNOWY", change("DAWNX", 300) + precipitation("Snow", 100, "RAINX")},
            {"EITHER", change("DAWNX", 300) + precipitation("Rain", 50, "RAINX") + precipitation("Snow", 50, "RAINX")},
        });
        clock_minute = 0;
        screens = false;
        events.clear();
        misc.set_seed(11);
        ASSERT_TRUE(zoo.init("PARK", 1, 16, 16));
    }
    void TearDown() override {
        // The system goes first, while the zoo and the scenes it was given still exist.
        system.deinit();
        zoo.deinit();
        item_array.clear();
        environment_sys_res.deinit();
        misc.set_seed(0);
    }
    bool start(const char* weather, float minute) {
        // The time is set before init(), because init() picks the current stage from it.
        clock_minute = minute;
        return system.init(weather, &zoo, &lights, &sky);
    }
    void add_unit(uint16_t id) {
        unit_objects.add(id, UnitKind::other);
        zoo.list(list_units).add(&id);
    }
    void add_item(int which, uint16_t tag, bool condemn) {
        uint32_t id = item_array.add(new RecordingItem(tag, condemn));
        zoo.list(which ? list_ground_items : list_other_items).add(&id);
    }

    Scene lights;
    Scene sky;
    Zoo zoo;
    EnvironmentSystem system;
    test::MinuteClock clock{clock_minute};
    WeatherUnits unit_objects;
    WeatherScreens screen_panels;
    WeatherView drawing;
    // Declared after the fakes they refer to, so these scopes are destroyed before them.
    test::Installed<GameSide> clock_scope{clock};
    test::Installed<UnitSide> units_scope{unit_objects};
    test::Installed<ParkViewSide> screens_scope{screen_panels};
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
};

// ---- Stages ----

struct StageCase {
    const char* name;
    float minute;
    int current;
};

class WeatherStage : public Weather, public ::testing::WithParamInterface<StageCase> {};

// The comparison is strict: at minute 300 the change at 300 has not taken over, at 300.5 it has.
// Before the first change the last one of the previous day still holds. PLAIN has two changes, so
// the next index is 1 minus the current.
TEST_P(WeatherStage, TheLastChangeStartedBeforeNowIsCurrent) {
    ASSERT_TRUE(start("PLAIN", GetParam().minute));
    EXPECT_EQ(system.current, GetParam().current);
    EXPECT_EQ(system.next, 1 - GetParam().current);
}

const StageCase stage_cases[] = {
    {"MidnightKeepsYesterdaysLast", 0, 1},
    {"BeforeTheFirstChange", 299, 1},
    {"AtStartTimeNotYetCurrent", 300, 1},
    {"JustAfterStartTime", 300.5f, 0},
    {"AtSecondStartTime", 600, 0},
    {"AfterSecond", 601, 1},
    {"LateEvening", 1439, 1},
};
INSTANTIATE_TEST_SUITE_P(Day, WeatherStage, ::testing::ValuesIn(stage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weather, LightsFollowTheCurrentStage) {
    // Minute 450 is already halfway to the next stage, yet red is the plain 100 and the fog is
    // 255: init() sets the stage's own light, and the blending waits for pre_render().
    ASSERT_TRUE(start("PLAIN", 450));
    ASSERT_EQ(lights.light_count(), 2);
    EXPECT_EQ(system.lights[0]->kind, Light::ambient);
    EXPECT_EQ(system.lights[1]->kind, Light::directional);
    EXPECT_EQ(system.lights[0]->colour.r, 100);
    EXPECT_NEAR(system.lights[1]->yaw, 350 * degree, 1e-5f);
    for (float f : system.fog) EXPECT_EQ(f, 255.0f);
    system.deinit();
    EXPECT_EQ(lights.light_count(), 0);
}

TEST_F(Weather, HalfwayBlendTruncatesColoursAndTurnsTheShortWay) {
    ASSERT_TRUE(start("PLAIN", 450));
    system.pre_render();
    Light& ambient = *system.lights[0];
    Light& sun = *system.lights[1];
    EXPECT_EQ(ambient.colour.r, 150); // 150.5 truncated
    EXPECT_EQ(ambient.colour.g, 50);
    // The remainder folds a full turn onto 0, so a yaw of either 0 or 2π passes.
    EXPECT_NEAR(std::remainder(sun.yaw, 2 * std::numbers::pi_v<float>), 0.0f, 1e-5f); // 350 -> 10 through 0
    EXPECT_NEAR(sun.pitch, 40 * degree, 1e-5f);
    // Halfway between 0.2 and 0.4; the fog's red likewise lands midway between 100 and 200.
    EXPECT_NEAR(system.scattering.rayleigh_multiplier, 0.3f, 1e-6f);
    EXPECT_NEAR(system.scattering.sun_direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(system.fog[0], 150.0f, 1e-4f);
    EXPECT_NEAR(system.fog[1], 10.0f, 1e-4f);
}

TEST_F(Weather, BlendThroughMidnight) {
    ASSERT_TRUE(start("WRAP", 100));
    system.pre_render();
    ASSERT_EQ(system.current, 1);
    ASSERT_EQ(system.next, 0);
    const float t = 340.0f / 540.0f; // 1200 -> 300 spans 540 minutes, 100 is 340 into it
    // The stage being left is NOONX with red 201, the coming one DAWNX with 100. With t about 0.63
    // that is 62.96 + 74.44, truncated to 137.
    EXPECT_EQ(system.lights[0]->colour.r, static_cast<int>(std::trunc(t * 100 + (1 - t) * 201)));
}

TEST_F(Weather, FogMovesOnlyBetweenTwoFoggyStages) {
    // BARE has no fog section, so the fog stays at 255 although the ambient red moves halfway from
    // 0 to 100.
    ASSERT_TRUE(start("NOFOG", 450));
    system.pre_render();
    for (float f : system.fog) EXPECT_EQ(f, 255.0f);
    EXPECT_EQ(system.lights[0]->colour.r, 50); // the lights still blend
}

TEST_F(Weather, AChangeNamingNoStageChangesNothing) {
    // init() succeeds although the second change names an unloaded stage; with no target to blend
    // toward, the lights stay as they were set.
    ASSERT_TRUE(start("GAP", 450));
    const uint8_t red = system.lights[0]->colour.r;
    system.pre_render();
    EXPECT_EQ(system.lights[0]->colour.r, red);
}

TEST_F(Weather, UnknownWeatherFallsBackToTheDefaultOrStaysIdle) {
    // Neither the asked weather nor the default ZOOS1L1W is loaded yet, so init() fails. Once the
    // default exists, the same unknown name succeeds with it.
    EXPECT_FALSE(start("NOWHERE", 450));
    EXPECT_FALSE(system.is_initialised());
    system.pre_render(); // idle: nothing happens
    EXPECT_EQ(lights.light_count(), 0);

    load_weathers({{"ZOOS1L1W", change("NOONX", 100)}});
    ASSERT_TRUE(start("NOWHERE", 450));
    EXPECT_STREQ(system.weather()->name, "ZOOS1L1W");
}

TEST_F(Weather, NewDayGoesBackToTheFirstStage) {
    ASSERT_TRUE(start("PLAIN", 700));
    ASSERT_EQ(system.current, 1);
    // The clock still says 700, when the second stage would be current; new_day() resets the index
    // without looking at the time.
    system.new_day();
    EXPECT_EQ(system.current, 0);
    EXPECT_EQ(system.next, 1);
}

TEST_F(Weather, TheZoosNewDayStartsTheWeathersDay) {
    load_weathers({{"WETDAY", change("DAWNX", 300) + change("NOONX", 600) + precipitation("Rain", 100, "RAINX")}});
    ASSERT_TRUE(start("WETDAY", 700));
    ASSERT_EQ(system.current, 1);
    // Zeroed so that the 540 found below can come only from the roll made by start_of_day().
    system.slots[EnvironmentSystem::rain].start = 0;
    zoo.environment = &system;
    zoo.start_of_day();
    zoo.environment = nullptr; // the fixture owns the system
    EXPECT_EQ(system.current, 0);
    EXPECT_EQ(system.slots[EnvironmentSystem::rain].start, 540.0f); // today's rain is rolled
}

// ---- Rain and snow ----

TEST_F(Weather, CertainRainFallsEveryDayAndSnowIsNeverRolled) {
    // WET gives both kinds a chance of 100, and rain is settled first, so snow's start stays 0,
    // which stands for none today.
    ASSERT_TRUE(start("WET", 100));
    for (int day = 0; day < 30; ++day) {
        system.new_day();
        EXPECT_EQ(system.slots[EnvironmentSystem::rain].start, 540.0f) << day;
        EXPECT_EQ(system.slots[EnvironmentSystem::snow].start, 0.0f) << day;
        clock_minute = 540;
        // The roll only plans the start; the fall begins when pre_render() sees the clock reach
        // 540.
        system.pre_render();
        ASSERT_TRUE(system.slots[EnvironmentSystem::rain].falling()) << day;
        const float d = system.slots[EnvironmentSystem::rain].duration;
        EXPECT_GE(d, 400.0f);
        EXPECT_LE(d, 580.0f);
        // Back before 540, so the next day's rain is still ahead when it is rolled.
        clock_minute = 100;
    }
}

TEST_F(Weather, RainAndSnowNeverFallTheSameDay) {
    ASSERT_TRUE(start("EITHER", 100));
    int rain = 0, snow = 0;
    for (int day = 0; day < 300; ++day) {
        system.new_day();
        // A start of 0 means that this kind is not planned for the day.
        bool r = system.slots[EnvironmentSystem::rain].start != 0, s = system.slots[EnvironmentSystem::snow].start != 0;
        EXPECT_FALSE(r && s) << day;
        rain += r;
        snow += s;
    }
    // With snow rolled on days left dry by rain, about 150 rainy and 75 snowy days of 300 are
    // expected. The limits are loose so that they test the chances and not the exact draws.
    EXPECT_GT(rain, 100);
    EXPECT_GT(snow, 30);
}

TEST_F(Weather, RainTellsUnitsThenItemsAndUnitsWhenItStops) {
    add_unit(4);
    add_unit(9);
    add_item(0, 101, false);
    add_item(0, 102, true);
    add_item(1, 201, false);
    ASSERT_TRUE(start("WET", 100));
    clock_minute = 540;
    system.pre_render();
    // Units are told in reverse list order, and the three items hear nothing when the rain starts,
    // which the size check confirms.
    const std::vector<std::pair<uint32_t, uint16_t>> started = {{go_event_start_rain, 9}, {go_event_start_rain, 4}};
    // This stops the test before the loop could index past a shorter list.
    ASSERT_EQ(events.size(), started.size());
    for (size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(events[i].event, started[i].first);
        EXPECT_EQ(events[i].id, started[i].second);
    }
    // The light darkens halfway toward the rain stage (Percentage 50).
    EXPECT_EQ(system.lights[0]->colour.r, 50);

    events.clear();
    const float duration = system.slots[EnvironmentSystem::rain].duration;
    // The end is strict too: at exactly start plus duration the rain still falls, one minute later
    // it is over.
    clock_minute = 540 + duration; // not yet past the duration
    system.pre_render();
    EXPECT_TRUE(events.empty());
    clock_minute = 540 + duration + 1;
    system.pre_render();
    const std::vector<uint16_t> order = {102, 101, 201, 9, 4}; // list 0, list 1, then the units, last first
    ASSERT_EQ(events.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(events[i].event, static_cast<uint32_t>(go_event_stop_rain));
        EXPECT_EQ(events[i].id, order[i]);
        // The stop event carries how long it rained, in minutes.
        EXPECT_EQ(events[i].minutes, static_cast<double>(duration));
    }
    // The item the rain flagged leaves the zoo; the others stay.
    ASSERT_EQ(zoo.list(list_other_items).count, 1);
    EXPECT_EQ(static_cast<RecordingItem*>(zoo.item(1, 0))->tag, 101);
    EXPECT_EQ(zoo.list(list_ground_items).count, 1);
    EXPECT_FALSE(system.slots[EnvironmentSystem::rain].falling());
    // Clearing the start along with the falling state keeps the finished rain from starting again
    // today.
    EXPECT_EQ(system.slots[EnvironmentSystem::rain].start, 0.0f);
}

TEST_F(Weather, SnowTellsOnlyUnitsWhenItStartsAndNobodyWhenItStops) {
    add_unit(3);
    // This item flags itself on any event, so finding it in the list at the end shows that snow
    // sent it none.
    add_item(0, 101, true);
    ASSERT_TRUE(start("SNOWY", 100));
    clock_minute = 540;
    system.pre_render();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, static_cast<uint32_t>(go_event_start_snow));
    EXPECT_EQ(events[0].id, 3);
    events.clear();
    clock_minute = 540 + system.slots[EnvironmentSystem::snow].duration + 1;
    system.pre_render();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(zoo.list(list_other_items).count, 1); // nothing flagged, nothing removed
    EXPECT_FALSE(system.slots[EnvironmentSystem::snow].falling());
}

TEST_F(Weather, TheCrowIsNotRolledWhileAScreenIsOpen) {
    ASSERT_TRUE(start("PLAIN", 100));
    // A draw changes the generator's seed, so comparing seeds shows whether the crow was rolled.
    // PLAIN has no rain or snow to draw for.
    const uint32_t seed = misc.get_seed();
    screens = true;
    system.pre_render();
    EXPECT_EQ(misc.get_seed(), seed);
    screens = false;
    system.pre_render();
    EXPECT_NE(misc.get_seed(), seed);
}

// The seed whose next draw of 0..1000 is `value`.
uint32_t seed_drawing(int32_t value) {
    for (uint32_t s = 1;; ++s) {
        misc.set_seed(s);
        if (misc.random_range(0, 1000) == value) return s;
    }
}

// Adds a null audio output and a sound table holding one rain and one crow sound. These are
// members, so they are ready before SetUp() starts the sound manager; TearDown() stops the manager
// while they still exist.
class WeatherSound : public Weather {
protected:
    test::AudioScope audio{test::AudioMode::null_output};
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table{
        dir,
        "ENVIR|E_RAIN1|RAIN%1d|1|1|1000|90000|1|Y||||0|0\n"
        "ENVIR|E_CROW1|CROW%1d|1|1|1000|90000|1|N||||0|0\n",
        {{"ENVIR.RES", {{"RAIN1", test::silent_wav(22050)}, {"CROW1", test::silent_wav(22050)}}}}};
    void SetUp() override {
        Weather::SetUp();
        sound_man.init();
    }
    void TearDown() override {
        sound_man.deinit();
        Weather::TearDown();
    }
    static bool busy(int channel) {
        // Channels count from 1 while the array counts from 0. A channel that has no source yet
        // counts as idle.
        const AudioSource* s = sound_man.dedicated[channel - 1];
        return s && s->buffers_queued() > 0;
    }
};

TEST_F(WeatherSound, ACrowCallsOnFourOnly) {
    if (!audio_system.is_on()) GTEST_SKIP() << "no audio output";
    ASSERT_TRUE(start("PLAIN", 100));
    // Chooses the seed so that the crow's next draw is 5, just beside the value that makes it
    // call.
    misc.set_seed(seed_drawing(5));
    system.pre_render();
    EXPECT_FALSE(busy(3));
    misc.set_seed(seed_drawing(4));
    screens = true;
    system.pre_render();
    EXPECT_FALSE(busy(3));
    screens = false;
    // No new seed is needed: the open screen prevented the draw, so the 4 is still the next
    // number.
    system.pre_render();
    EXPECT_TRUE(busy(3));
}

TEST_F(WeatherSound, RainPlaysWhileItFalls) {
    if (!audio_system.is_on()) GTEST_SKIP() << "no audio output";
    ASSERT_TRUE(start("WET", 100));
    // Rain is heard on dedicated channel 1, the crow on channel 3.
    clock_minute = 540;
    system.pre_render();
    EXPECT_TRUE(busy(1));
    clock_minute = 540 + system.slots[EnvironmentSystem::rain].duration + 1;
    system.pre_render();
    EXPECT_FALSE(busy(1));
}

TEST_F(WeatherSound, RainStillFallingStopsItsSoundWithTheDayOrThePark) {
    if (!audio_system.is_on()) GTEST_SKIP() << "no audio output";
    ASSERT_TRUE(start("WET", 100));
    clock_minute = 540;
    system.pre_render();
    ASSERT_TRUE(busy(1));
    // Rain is still falling when the day changes, so its sound has to be stopped here and not by
    // the usual end of the fall.
    system.new_day();
    EXPECT_FALSE(busy(1));
    // The new day rolled rain for 540 again and the clock is already there, so this call starts it
    // at once. That leaves a playing sound for deinit() to stop.
    system.pre_render();
    ASSERT_TRUE(busy(1));
    system.deinit();
    EXPECT_FALSE(busy(1));
}

// ---- Save record ----

class WeatherRecord : public Weather {
protected:
    test::TempGameDir dir;

    // Closes the file before reading it back, so the comparison sees the complete bytes on disk.
    std::string write_record(const EnvironmentSystem& e, const char* name) {
        File f;
        EXPECT_TRUE(f.create(name, 0, 1));
        EXPECT_TRUE(e.write(f));
        f.close();
        return dir.read(name);
    }
    bool read_record(EnvironmentSystem& e, const std::string& bytes) {
        dir.write("IN.SAV", bytes);
        File f;
        EXPECT_TRUE(f.open("IN.SAV", 0, 1));
        return e.read(f);
    }
};

// Builds one stored field: a two-byte length, low byte first, then the data. A four-byte float
// thus begins 04 00. The high byte is fixed at 0, so a piece can hold at most 255 bytes.
std::string piece(std::initializer_list<uint8_t> bytes) {
    std::string s;
    s += char(bytes.size());
    s += char(0);
    for (uint8_t b : bytes) s += char(b);
    return s;
}

TEST_F(WeatherRecord, WritesTheStageAndBothSlotsByteForByte) {
    ASSERT_TRUE(start("WET", 700));
    system.slots[0].start = 540.0f;    // 0x44070000
    system.slots[0].duration = 450.0f; // 0x43E10000
    system.slots[1].start = 0.0f;
    system.slots[1].duration = 0.0f;
    // The stage index comes first in two bytes, then start and duration for slot 0 and for slot 1.
    // Floats are stored low byte first, so 0x44070000 becomes 00 00 07 44.
    const std::string expected = piece({0x00, 0x00}) + piece({0x00, 0x00, 0x07, 0x44}) +
                                 piece({0x00, 0x00, 0xE1, 0x43}) + piece({0, 0, 0, 0}) + piece({0, 0, 0, 0});
    const std::string bytes = write_record(system, "OUT.SAV");
    EXPECT_EQ(bytes, expected);

    EnvironmentSystem other;
    Scene other_lights, other_sky;
    clock_minute = 700;
    ASSERT_TRUE(other.init("WET", &zoo, &other_lights, &other_sky));
    // Set beforehand to show that reading clears it: the record has no falling state, so a loaded
    // slot begins as not falling.
    other.slots[0].flags = PrecipitationSlot::falling_bit;
    ASSERT_TRUE(read_record(other, bytes));
    EXPECT_EQ(other.slots[0].start, 540.0f);
    EXPECT_EQ(other.slots[0].duration, 450.0f);
    EXPECT_FALSE(other.slots[0].falling());
    EXPECT_EQ(write_record(other, "AGAIN.SAV"), bytes);
    other.deinit();
}

TEST_F(WeatherRecord, AStoredStageOutsideTheListTakesTheStageForNow) {
    ASSERT_TRUE(start("PLAIN", 450));
    system.current = 0;
    // Index 7 is beyond PLAIN's two changes, so the stage is chosen from the clock, which at 450
    // gives 0.
    ASSERT_TRUE(read_record(system, piece({0x07, 0x00}) + piece({0, 0, 0, 0}) + piece({0, 0, 0, 0}) +
                                        piece({0, 0, 0, 0}) + piece({0, 0, 0, 0})));
    EXPECT_EQ(system.current, 0);
    // The time moves after init() and no pre_render() follows, so the 1 below can come only from
    // read() choosing the stage anew.
    clock_minute = 700;
    ASSERT_TRUE(read_record(system, piece({0xFF, 0xFF}) + piece({0, 0, 0, 0}) + piece({0, 0, 0, 0}) +
                                        piece({0, 0, 0, 0}) + piece({0, 0, 0, 0})));
    EXPECT_EQ(system.current, 1);
}

struct RefusalCase {
    const char* name;
    std::string bytes;
};

class WeatherRecordRefusal : public WeatherRecord, public ::testing::WithParamInterface<RefusalCase> {};

// Slot 0 is given known values first. Several records break off or go bad only in the second slot,
// so read() must check the whole record before it assigns anything.
TEST_P(WeatherRecordRefusal, IsALoadErrorThatChangesNothing) {
    ASSERT_TRUE(start("WET", 700));
    system.slots[0].start = 540.0f;
    system.slots[0].duration = 450.0f;
    EXPECT_FALSE(read_record(system, GetParam().bytes));
    EXPECT_EQ(system.slots[0].start, 540.0f);
    EXPECT_EQ(system.slots[0].duration, 450.0f);
}

// Has to stand above the table: globals in one file are initialised in order, and the rows below
// copy this string.
const std::string zero = piece({0, 0, 0, 0});
// The first short row promises two bytes but holds one; its length is given explicitly because it
// contains zero bytes. The bad floats are a NaN, -1, 1600, which is past the 1440 minutes of a
// day, and infinity.
const RefusalCase refusal_cases[] = {
    {"Empty", ""},
    {"EndsInTheState", std::string("\x02\x00\x00", 3)},
    {"EndsAfterTheState", piece({0, 0})},
    {"EndsInTheSecondSlot", piece({0, 0}) + zero + zero + zero},
    {"StartNotANumber", piece({0, 0}) + piece({0x00, 0x00, 0xC0, 0x7F}) + zero + zero + zero},
    {"NegativeDuration", piece({0, 0}) + zero + piece({0x00, 0x00, 0x80, 0xBF}) + zero + zero},
    {"StartPastTheDay", piece({0, 0}) + zero + zero + piece({0x00, 0x00, 0xC8, 0x44}) + zero},
    {"InfiniteDuration", piece({0, 0}) + zero + zero + zero + piece({0x00, 0x00, 0x80, 0x7F})},
};
INSTANTIATE_TEST_SUITE_P(Record, WeatherRecordRefusal, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sky ----

struct SkyCase {
    const char* name;
    uint32_t vertex_shaders, cube_maps;
    int32_t vertices; // -1: the dome file's
    size_t materials;
    uint32_t texture_mode, filter_mode;
};

class WeatherSky : public Weather, public ::testing::WithParamInterface<SkyCase> {
protected:
    test::TempGameDir dir;
};

// The dome is copied from the built game folder into the test's own, and the test is skipped where
// there is none. The device abilities must be set before start(), since init() chooses the form of
// the sky from them.
TEST_P(WeatherSky, EachDeviceGetsItsForm) {
    const SkyCase& c = GetParam();
    const char* game = std::getenv("TW_GAME_DIR");
    std::ifstream dome(std::string(game ? game : ".") + "/MODEL/SKY/SKYDOME.SMO", std::ios::binary);
    if (!dome) GTEST_SKIP() << "no built game folder";
    dir.write("MODEL/SKY/SKYDOME.SMO", std::string(std::istreambuf_iterator<char>(dome), {}));
    device_object.use_vertex_shaders = c.vertex_shaders;
    device_object.cube_maps_supported = c.cube_maps;
    ASSERT_TRUE(start("PLAIN", 450));
    ASSERT_NE(sky.sky, nullptr);
    if (c.vertices < 0) EXPECT_GT(sky.sky->get_vertex_count(), 100);
    else EXPECT_EQ(sky.sky->get_vertex_count(), c.vertices);
    ASSERT_EQ(sky.sky->materials.size(), c.materials);
    for (const Material& m : sky.sky->materials) {
        EXPECT_EQ(m.texture_mode, c.texture_mode);
        EXPECT_EQ(m.filter_mode, c.filter_mode);
        // Unlit, clamped and behind everything: no depth test or write, or the park would not show.
        EXPECT_EQ(m.blend_mode, 3u);
    }
    // The sky is marked for scattering only in the vertex shader form.
    EXPECT_EQ(sky.sky->scattering, c.vertex_shaders ? 1 : 0);
}

// The box needs 8 shared corners and one material for its cube map. Without cube maps each of the
// 6 faces has its own 4 vertices and its own material, giving 24 and 6.
const SkyCase sky_cases[] = {
    {"ScatteringDome", 1, 1, -1, 1, 14, 2},
    {"CubeBox", 0, 1, 8, 1, 1, 2},
    {"SixFaces", 0, 0, 24, 6, 1, 3},
};
INSTANTIATE_TEST_SUITE_P(Device, WeatherSky, ::testing::ValuesIn(sky_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weather, AnUnreadableOrOutsideSkyMeshLeavesAnEmptySky) {
    // Selects the form whose vertices come from the mesh file, as the other two would not show a
    // failed load.
    device_object.use_vertex_shaders = 1;
    test::TempGameDir dir;
    load_weathers({{"LOST", "SkyMesh NOSUCH\n" + change("DAWNX", 300)},
                   {"OUTSIDE", "SkyMesh ..\\..\\SKYDOME\n" + change("DAWNX", 300)}});
    for (const char* w : {"LOST", "OUTSIDE"}) {
        // A sky mesh that cannot be used does not fail init(): the weather runs on, with a sky
        // that exists but has no vertices.
        ASSERT_TRUE(start(w, 450)) << w;
        ASSERT_NE(sky.sky, nullptr) << w;
        EXPECT_EQ(sky.sky->get_vertex_count(), 0) << w;
    }
}

TEST(LerpAngle, GoesTheShortWayRound) {
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(lerp_angle(0.5f, 0.1f, 0.5f), 0.3f, 1e-6f);
    EXPECT_NEAR(lerp_angle(0.1f, 2 * pi - 0.1f, 0.5f), 0.0f, 1e-5f); // through 0, not back across π
    // The result is measured from the first angle and is not folded back into one turn: starting
    // from 2π - 0.1 the midpoint is 2π, while starting from 0.1 it is 0.
    EXPECT_NEAR(lerp_angle(2 * pi - 0.1f, 0.1f, 0.5f), 2 * pi, 1e-5f);
    // A start later than now belongs to yesterday, so a day is added: 100 - 1200 + 1440 = 340.
    EXPECT_FLOAT_EQ(minutes_since(100, 1200), 340.0f);
    EXPECT_FLOAT_EQ(minutes_since(1200, 100), 1100.0f);
}

} // namespace

namespace {

TEST_F(Weather, TheSunsFlareHidesWhileItRainsAndBehindTheCamera) {
    View3D view;
    view.init();
    Camera c;
    c.distance = 10.0f; // looking along +x, where the stages put the sun
    view.set_camera(c);
    // The fixture holds a bare pointer to this local view, so it is cleared again before the view
    // goes out of scope.
    drawing.view = &view;
    ASSERT_TRUE(start("WET", 100));
    EXPECT_EQ(system.flare.element_count, 5);
    float x = 0, y = 0;
    EXPECT_TRUE(system.sun_on_screen(x, y));
    clock_minute = 540;
    system.pre_render();
    ASSERT_TRUE(system.is_falling());
    // The camera has not moved since the sun was last visible, so the rain alone hides it.
    EXPECT_FALSE(system.sun_on_screen(x, y));
    clock_minute = 540 + system.slots[EnvironmentSystem::rain].duration + 1;
    system.pre_render();
    EXPECT_TRUE(system.sun_on_screen(x, y));
    // Half a turn puts the sun behind the camera; the rain is over by now, so this tests the
    // direction alone.
    c.yaw = std::numbers::pi_v<float>;
    view.set_camera(c);
    EXPECT_FALSE(system.sun_on_screen(x, y));
    system.render(); // nothing to draw, nothing breaks
    system.deinit();
    EXPECT_EQ(system.flare.initialised, 0);
    view.deinit();
    drawing.view = nullptr;
}

} // namespace

namespace {

TEST_F(Weather, TheSunFollowsTheCameraWhenTheWeatherSaysSo) {
    load_weathers({{"FOLLOW", "DLIGHT_FOLLOW_CAM Y\n" + change("DAWNX", 300) + change("NOONX", 600) +
                                  precipitation("Rain", 100, "RAINX")}});
    View3D view;
    view.init();
    Camera c;
    c.yaw = 1.25f;
    view.set_camera(c);
    drawing.view = &view;
    ASSERT_TRUE(start("FOLLOW", 450));
    // The stages would give a heading between 350 and 10 degrees; the camera's yaw replaces it
    // already in init().
    EXPECT_FLOAT_EQ(system.lights[1]->yaw, 1.25f);
    c.yaw = -0.5f;
    view.set_camera(c);
    clock_minute = 540; // the rain starts and darkens the light, but the sun keeps to the camera
    system.pre_render();
    ASSERT_TRUE(system.is_falling());
    EXPECT_FLOAT_EQ(system.lights[1]->yaw, -0.5f);
    // The ambient light keeps its own yaw; the option turns just the directional one.
    EXPECT_NE(system.lights[0]->yaw, -0.5f);
    system.deinit();
    view.deinit();
    drawing.view = nullptr;
}

} // namespace

namespace {

TEST_F(Weather, RainAndSnowAnchorsRideWithTheCamera) {
    View3D view;
    view.init();
    drawing.view = &view;
    ASSERT_TRUE(start("PLAIN", 450));
    ActorCreateInfo create;
    // Ties the actor to the snow slot's effect record, so the system finds it as that slot's
    // anchor without any snow having to fall.
    create.owner_record = &system.slots[EnvironmentSystem::snow].effect;
    create.scene = &lights;
    Actor* anchor = actor_list.create_actor(create);
    ASSERT_NE(anchor, nullptr);
    system.attach_to_camera();
    EXPECT_EQ(anchor->get_frame()->parent, view.camera_frame());
    system.detach_from_camera();
    // Detaching leaves the frame without a parent, so it no longer moves with the camera.
    EXPECT_EQ(anchor->get_frame()->parent, nullptr);
    system.attach_to_camera();
    // Called while the anchor is still attached, and before view.deinit(), because the parent
    // frame belongs to the view. The zero live count below shows that the actor is released too,
    // not just unlinked.
    system.deinit(); // hands the anchor back
    EXPECT_EQ(system.slots[EnvironmentSystem::snow].effect.actor, nullptr);
    EXPECT_EQ(actor_list.live_count(), 0);
    view.deinit();
    drawing.view = nullptr;
}

} // namespace
