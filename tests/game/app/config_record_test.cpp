// CONFIG.DAT: the 95 bytes read and written field by field, the sizes refused, the water mode corrected, the
// terrain choice that waits for the next start, and writes that never lose the old settings.
#include "engine/config_options.h"
#include "engine/input/input.h"
#include "game/app/config_record.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace test {
namespace {

// A 95-byte record with a different value in nearly every byte, a valid water mode and a terminated name.
std::string sample_bytes() {
    // Byte i holds 0x20 + i, so a test can work out any field from its offset: the byte at offset
    // 7 reads 0x27, and the four bytes from offset 14 read 0x31302F2E in little-endian order.
    std::string b(ConfigRecord::file_size, '\0');
    for (size_t i = 0; i < b.size(); ++i) b[i] = char(0x20 + i);
    // The name field spans offsets 19 to 39. The zeros overwrite the counting pattern to the end
    // of the field, so that a later save can reproduce all 21 bytes.
    std::memcpy(&b[19], "Marina\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21);
    const float grass = 512.5f;
    // The distance has to lie in the accepted range or the whole file is refused. Offset 77 is not
    // aligned for a float, so its bytes are copied instead of being stored through a pointer.
    std::memcpy(&b[77], &grass, 4);
    // The pattern would leave 118 here, which is no valid mode. The load would correct it and the
    // round trip could not give the same bytes back.
    b[86] = 2; // water_mode
    return b;
}

// Every test gets a game folder of its own, but config, input and the option globals are shared by
// the whole program. Tests that depend on the earlier settings therefore begin with set_defaults.
class Settings : public ::testing::Test {
protected:
    std::string file() const { return dir.read("CONFIG.DAT"); }
    TempGameDir dir;
};

TEST_F(Settings, AWholeRecordIsReadFieldByField) {
    dir.write("CONFIG.DAT", sample_bytes());
    ASSERT_EQ(config.load(), 1);
    EXPECT_EQ(config.identity_a, 0x23222120);
    EXPECT_EQ(config.identity_b, 0x24);
    EXPECT_EQ(config.terrain_images_next, 0x27);
    // The file holds 0x26 at offset 6, the byte of this field. The load replaces it with the
    // choice stored at offset 7, hence 0x27.
    EXPECT_EQ(config.terrain_images_off, 0x27) << "the stored choice is in force after the load";
    EXPECT_EQ(config.reserved_14, 0x31302F2Eu);
    EXPECT_EQ(config.transient_flag, 0) << "cleared after every load";
    EXPECT_STREQ(config.player_name, "Marina");
    EXPECT_EQ(config.scroll_speed, 0x20 + 41);
    EXPECT_EQ(config.draw_distance, 0x4F4E);
    EXPECT_EQ(config.music_volume, 0x5756);
    EXPECT_EQ(config.grass_distance, 512.5f);
    EXPECT_EQ(config.water_mode, 2);
    EXPECT_EQ(config.bloom_strength, 0x7D7C);
    EXPECT_EQ(config.autosave, 0x20 + 94);
    // The option globals follow the record.
    EXPECT_EQ(config_music_volume, int16_t(0x5756));
    EXPECT_EQ(config_grass_distance, 512.5f);
    EXPECT_EQ(config_terrain_images_off, 0x27);
    // The sensitivity at offset 42 is 0x20 + 42 = 74, which gives (74 - 1) / 9 + 0.5, about 8.61.
    EXPECT_FLOAT_EQ(input.mouse_speed, float(0x20 + 42 - 1) / 9.0f + 0.5f);
}

struct SizeCase {
    const char* name;
    size_t size;
    int result;
};

class SettingsFileSize : public Settings, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SettingsFileSize, OnlyNinetyFiveBytesAreRead) {
    const SizeCase& c = GetParam();
    std::string bytes = sample_bytes();
    // The size is cut to 94 or padded to 96 bytes while the rest stays valid, so only the length
    // can be the reason for a refusal.
    bytes.resize(c.size, '\x7F');
    dir.write("CONFIG.DAT", bytes);
    config.set_defaults();
    // The pending choice is made to differ from the one in force, which shows that a refused file
    // still puts the pending one in force.
    config.terrain_images_next = 1;
    config.transient_flag = 1;
    EXPECT_EQ(config.load(), c.result);
    EXPECT_EQ(config.transient_flag, 0) << "cleared after any open";
    if (c.result) {
        EXPECT_STREQ(config.player_name, "Marina");
        EXPECT_EQ(config.terrain_images_off, 0x27);
    } else {
        EXPECT_STREQ(config.player_name, "Player") << "nothing of the file was read";
        EXPECT_EQ(config.music_volume, 50);
        EXPECT_EQ(config.terrain_images_off, 1) << "the stored choice is put in force even so";
    }
}

const SizeCase size_cases[] = {
    {"OneShort", 94, 0},
    {"Exact", 95, 1},
    {"OneLong", 96, 0},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileSize, ::testing::ValuesIn(size_cases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// A grass distance that is no number, negative or farther than any park would be turned into cell indices
// around the camera: the file is refused and the settings stay.
class SettingsGrassDistance : public Settings, public ::testing::WithParamInterface<float> {};

// All other bytes are valid, so the distance alone decides. The record and the option global must
// both keep the default of 768.
TEST_P(SettingsGrassDistance, OutsideItsRangeRefusesTheFile) {
    std::string bytes = sample_bytes();
    const float grass = GetParam();
    std::memcpy(&bytes[77], &grass, 4);
    dir.write("CONFIG.DAT", bytes);
    config.set_defaults();
    EXPECT_EQ(config.load(), 0);
    EXPECT_STREQ(config.player_name, "Player");
    EXPECT_EQ(config.grass_distance, 768.0f);
    EXPECT_EQ(config_grass_distance, 768.0f);
}

// NaN compares false with every bound, so a check written as "below the minimum or above the
// maximum" would let it through. 3.0e9 is finite but does not fit a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Values, SettingsGrassDistance,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(), -1.0f, 3.0e9f));

TEST_F(Settings, AMissingFileChangesNothing) {
    config.set_defaults();
    config.transient_flag = 1;
    EXPECT_EQ(config.load(), 0);
    // Unlike a file of the wrong size, a missing one leaves the flag set: the clearing depends on
    // a successful open.
    EXPECT_EQ(config.transient_flag, 1);
    EXPECT_STREQ(config.player_name, "Player");
}

TEST_F(Settings, AReadThatBreaksOffChangesNothing) {
    dir.write("CONFIG.DAT", sample_bytes());
    config.set_defaults();
    config.transient_flag = 1;
    config.terrain_images_next = 1;
    // The failure is armed after the file is written, directly before the load, so that it hits
    // the load's own read. The flag and the terrain choice then stay as they were, where a wrong
    // size would have changed both.
    platform::fs_fail_next_reads(1);
    EXPECT_EQ(config.load(), 0);
    EXPECT_STREQ(config.player_name, "Player");
    EXPECT_EQ(config.transient_flag, 1);
    EXPECT_EQ(config.terrain_images_off, 0);
    EXPECT_EQ(config_music_volume, 50);
}

// All 21 bytes of the field are letters. The load has to give up the last one for the terminator,
// leaving 20, without touching the field at offset 40.
TEST_F(Settings, ANameFillingItsFieldIsTerminated) {
    std::string bytes = sample_bytes();
    std::memset(&bytes[19], 'N', 21);
    dir.write("CONFIG.DAT", bytes);
    ASSERT_EQ(config.load(), 1);
    EXPECT_EQ(std::strlen(config.player_name), 20u);
    EXPECT_EQ(config.reserved_40, 0x20 + 40) << "the next field is the file's own";
}

struct WaterCase {
    const char* name;
    uint8_t stored;
    bool device_can;
    uint8_t loaded;
};

class SettingsWaterMode : public Settings, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(SettingsWaterMode, IsCorrectedAtLoad) {
    const WaterCase& c = GetParam();
    device_object.env_bump_water_supported = device_object.cube_maps_supported = c.device_can ? 1 : 0;
    std::string bytes = sample_bytes();
    bytes[86] = char(c.stored);
    dir.write("CONFIG.DAT", bytes);
    // The result is kept until the device flags are reset, because a failing ASSERT leaves the
    // test at once and would carry the capabilities into later tests.
    int loaded = config.load();
    device_object.env_bump_water_supported = device_object.cube_maps_supported = 0;
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(config.water_mode, c.loaded);
}

// Mode 1 needs the device's capabilities and falls back to 0 without them. Other stored values
// also end at 0, as 7 does, except 255, which is -1 as a signed byte and becomes 2.
const WaterCase water_cases[] = {
    {"PlainWater", 0, false, 0},
    {"ReflectingWaterWithTheDevicesCapabilities", 1, true, 1},
    {"ReflectingWaterWithoutThem", 1, false, 0},
    {"SimpleWater", 2, false, 2},
    {"OutOfRange", 7, true, 0},
    {"MinusOne", 255, true, 2},
};

INSTANTIATE_TEST_SUITE_P(Modes, SettingsWaterMode, ::testing::ValuesIn(water_cases),
                         [](const ::testing::TestParamInfo<WaterCase>& info) { return info.param.name; });

TEST_F(Settings, TheTerrainChoiceTakesEffectAtTheNextLoadOnly) {
    config.set_defaults();
    config.terrain_images_next = 1;
    ASSERT_EQ(config.save(), 1);
    EXPECT_EQ(config.terrain_images_off, 0) << "the running program keeps its terrain images";
    EXPECT_EQ(config_terrain_images_off, 0);
    // A second record plays the next start of the program. Its load also moves the option global
    // to 1, since the globals follow whichever record was loaded last.
    ConfigRecord next_start;
    ASSERT_EQ(next_start.load(), 1);
    EXPECT_EQ(next_start.terrain_images_off, 1);
    EXPECT_EQ(config_terrain_images_off, 1);
}

TEST_F(Settings, WriteReadWriteIsByteIdentical) {
    dir.write("CONFIG.DAT", sample_bytes());
    ASSERT_EQ(config.load(), 1);
    // The load put the stored terrain choice in force; a file whose two bytes agree comes back unchanged.
    ASSERT_EQ(config.save(), 1);
    const std::string first = file();
    ASSERT_EQ(first.size(), 95u);
    // A new record can only get its values from the file, so equal bytes show that the file
    // carries everything the save writes.
    ConfigRecord again;
    ASSERT_EQ(again.load(), 1);
    ASSERT_EQ(again.save(), 1);
    EXPECT_EQ(file(), first);
    std::string expected = sample_bytes();
    // Two bytes may differ from the sample: offset 6 takes the value of offset 7 (0x26 becomes
    // 0x27), and the transient flag at offset 18 is cleared by the load.
    expected[6] = expected[7];
    expected[18] = 0;
    EXPECT_EQ(first, expected);
}

TEST_F(Settings, AFailedWriteKeepsTheOldFile) {
    config.set_defaults();
    ASSERT_EQ(config.save(), 1);
    const std::string old = file();
    // The record now differs from the file, so even a partly successful write would show in the
    // comparison.
    std::strcpy(config.player_name, "Changed");
    platform::fs_fail_next_writes(1);
    EXPECT_EQ(config.save(), 0);
    EXPECT_EQ(file(), old);
    platform::FindEntry entry;
    EXPECT_FALSE(platform::fs_stat("CONFIG.DAT.tmp", entry)) << "no temporary file is left";
}

TEST_F(Settings, DefaultsSetTheOptionsTheyOwn) {
    config.set_defaults();
    EXPECT_STREQ(config.player_name, "Player");
    EXPECT_EQ(config.identity_index, 1);
    EXPECT_EQ(config.reserved_14, 20u);
    EXPECT_EQ(config.effects_volume, 70);
    EXPECT_EQ(config.draw_distance, 653);
    EXPECT_EQ(config.mouse_sensitivity, 8);
    // The default sensitivity of 8 gives (8 - 1) / 9 + 0.5, about 1.28.
    EXPECT_FLOAT_EQ(input.mouse_speed, 7.0f / 9.0f + 0.5f);
    EXPECT_EQ(config_sound_volume, 70);
    EXPECT_EQ(config_grass_distance, 768.0f);
    EXPECT_EQ(config_shadow_detail, 0);
    // One group's reset leaves the others alone.
    config.music_volume = 5;
    // 100 is not the default of 653, so a reset that reached beyond group 1 would be noticed.
    config.draw_distance = 100;
    config.set_group_defaults(1);
    EXPECT_EQ(config.music_volume, 50);
    EXPECT_EQ(config_music_volume, 50);
    EXPECT_EQ(config.draw_distance, 100);
}

} // namespace
} // namespace test
