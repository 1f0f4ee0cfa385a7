// The choice of display mode: from VIDEO.DAT without asking, otherwise through the "Select Device" box.
#include "render3d/states/display_mode.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace d3d;
using test::video_record;

// The fields go in the order width, height, refresh rate, format, so `mode(1024, 768, 75)` is 1024
// x 768 at 75 Hz in X8R8G8B8 unless a format is named.
D3DDISPLAYMODE mode(uint32_t w, uint32_t h, uint32_t rate, D3DFORMAT f = D3DFMT_X8R8G8B8) { return {w, h, rate, f}; }

// Tests set the adapter's modes, queue an answer for the box where the default will not do, then
// call select(), which leaves its results in the chosen_ fields. The cancelled flag and the
// adapter list are read from the shared display_mode_choice instead.
class DisplayModeTest : public test::DeviceObjectFixture {
protected:
    // Modes and desktop are set before create_direct3d(). The default desktop is not 1024 x 768,
    // so its rate has no say in the default choice. A failed ASSERT here leaves only this helper;
    // the calling test runs on.
    void use_modes(std::vector<D3DDISPLAYMODE> modes, D3DDISPLAYMODE desktop = mode(1280, 1024, 60)) {
        adapter().modes = std::move(modes);
        adapter().desktop = desktop;
        ASSERT_EQ(device_object.create_direct3d(), 1u);
    }
    int select() { return select_display_mode(nullptr, nullptr, &chosen_adapter, &chosen_mode, &chosen_format); }
    // Asks display_mode_list() directly, so the entries can be checked without showing a box.
    std::vector<std::string> texts(uint32_t a = 0) {
        std::vector<std::string> out;
        for (const DisplayModeEntry& e : display_mode_list(a)) out.push_back(e.text);
        return out;
    }

    // 99 is no valid index in these tests, so a select() that reports success without writing its
    // results is caught.
    uint32_t chosen_adapter = 99, chosen_mode = 99;
    D3DFORMAT chosen_format = 0;
};

// The order matters, because the expected indices count modes within one format: 640 x 480 is 0,
// 800 x 600 is 1, and 1024 x 768 takes 2 to 4. The 640 x 480 mode never reaches the box but still
// uses up index 0.
const std::vector<D3DDISPLAYMODE> offered = {mode(640, 480, 60),
                                             mode(800, 600, 60),
                                             mode(1024, 768, 60),
                                             mode(1024, 768, 75),
                                             mode(1024, 768, 85),
                                             mode(1280, 1024, 60),
                                             mode(1024, 768, 60, D3DFMT_R5G6B5),
                                             mode(800, 600, 60, D3DFMT_X1R5G5B5)};

struct SavedCase {
    const char* name;
    bool ten_bit_mode; // the adapter also offers 1024 x 768 at 70 Hz in A2R10G10B10
    uint32_t width, height, rate;
    // Counted within the chosen format, not across the adapter's whole list.
    uint32_t mode_index;
    D3DFORMAT format;
};

class SavedModes : public DisplayModeTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedModes, AreTakenWithoutAsking) {
    const SavedCase& c = GetParam();
    std::vector<D3DDISPLAYMODE> modes = offered;
    // Its 70 Hz differs from the 75 Hz in the record, so it can win only by size. It is the ninth
    // mode in the list but the first of its format, hence the expected index 0.
    if (c.ten_bit_mode) modes.push_back(mode(1024, 768, 70, D3DFMT_A2R10G10B10));
    use_modes(modes);
    dir.write("VIDEO.DAT", video_record(c.width, c.height, c.rate));
    ASSERT_EQ(select(), 1);
    // The result alone would not prove that the record was used without asking; the box count
    // does.
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_EQ(chosen_adapter, 0u);
    EXPECT_EQ(chosen_mode, c.mode_index);
    EXPECT_EQ(chosen_format, c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavedModes,
    ::testing::Values(SavedCase{"exact_rate", false, 1024, 768, 75, 3, D3DFMT_X8R8G8B8},
                      SavedCase{"small_screen", false, 800, 600, 60, 1, D3DFMT_X8R8G8B8},
                      // No 1024 x 768 at 100 Hz: the last mode of that size.
                      SavedCase{"rate_not_offered", false, 1024, 768, 100, 4, D3DFMT_X8R8G8B8},
                      // An exact match stops its own format only: a later format's mode of the size replaces it.
                      SavedCase{"later_format_replaces", true, 1024, 768, 75, 0, D3DFMT_A2R10G10B10}),
    [](const ::testing::TestParamInfo<SavedCase>& info) { return info.param.name; });

struct BrokenCase {
    const char* name;
    // A std::string also keeps zero bytes inside a record, where a plain C string would end early.
    std::string bytes; // empty: no file
};

class UnusableSettings : public DisplayModeTest, public ::testing::WithParamInterface<BrokenCase> {};

// No answer is queued, so the box comes back with its preselected entry.
TEST_P(UnusableSettings, LeadToTheBoxAndAreSavedAfresh) {
    use_modes(offered);
    if (!GetParam().bytes.empty()) dir.write("VIDEO.DAT", GetParam().bytes);
    ASSERT_EQ(select(), 1);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.caption(0), "Select Device");
    EXPECT_EQ(boxes.text(0), "Select Device and Video Mode");
    // The default: 1024 x 768 at its lowest rate (the desktop is not 1024 x 768).
    EXPECT_EQ(chosen_mode, 2u);
    EXPECT_EQ(chosen_format, D3DFMT_X8R8G8B8);
    // The new record replaces the unusable one, so the rate is now 60 even where the old bytes
    // said 75.
    EXPECT_EQ(dir.read("VIDEO.DAT"), video_record(1024, 768, 60));
}

// The short and long records name 1024 x 768 at 75 Hz, which would give index 3 if accepted; the
// expected index 2 shows they were refused. The adapter does offer 1280 x 1024 at 60 Hz, yet a
// record of that size still leads to the box.
INSTANTIATE_TEST_SUITE_P(Table, UnusableSettings,
                         ::testing::Values(BrokenCase{"missing", ""},
                                           BrokenCase{"short", video_record(1024, 768, 75, 1, 16)},
                                           BrokenCase{"long", video_record(1024, 768, 75, 1, 18)},
                                           BrokenCase{"size_without_preset", video_record(1280, 1024, 60)}),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Of the eight modes four remain: 640 x 480 and 1280 x 1024 go for their size, the two 16-bit
// modes for their format. The width is written with a thousands separator.
TEST_F(DisplayModeTest, BoxOffersOnlyPresetSizesAtTrueColour) {
    use_modes(offered);
    EXPECT_EQ(texts(), (std::vector<std::string>{"800 x 600 x 32 60Hz", "1,024 x 768 x 32 60Hz",
                                                 "1,024 x 768 x 32 75Hz", "1,024 x 768 x 32 85Hz"}));
}

struct DefaultCase {
    const char* name;
    std::vector<D3DDISPLAYMODE> modes;
    D3DDISPLAYMODE desktop;
    std::string expected;
};

class DefaultModes : public DisplayModeTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultModes, PreferTheLargeScreen) {
    const DefaultCase& c = GetParam();
    use_modes(c.modes, c.desktop);
    std::vector<DisplayModeEntry> entries = display_mode_list(0);
    int selected = default_display_mode(0, entries);
    // Must stop the test here: a negative index cast to size_t would read far outside the entries.
    ASSERT_GE(selected, 0);
    EXPECT_EQ(entries[size_t(selected)].text, c.expected);
}

// The desktop's 75 Hz counts in the first row, where its size is 1024 x 768, but not in the
// second, where it is 1280 x 1024. In the last row the adapter reports 75 Hz first, yet 60 Hz is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultModes,
    ::testing::Values(
        DefaultCase{"desktop_rate", offered, mode(1024, 768, 75), "1,024 x 768 x 32 75Hz"},
        DefaultCase{"lowest_rate", offered, mode(1280, 1024, 75), "1,024 x 768 x 32 60Hz"},
        DefaultCase{"small_only", {mode(800, 600, 75), mode(800, 600, 60)}, mode(800, 600, 60), "800 x 600 x 32 60Hz"}),
    [](const ::testing::TestParamInfo<DefaultCase>& info) { return info.param.name; });

TEST_F(DisplayModeTest, PickedModeIsSavedAndCancelSavesNothing) {
    use_modes(offered);
    boxes.answer(-1);
    EXPECT_EQ(select(), 0);
    EXPECT_TRUE(display_mode_choice.cancelled);
    EXPECT_EQ(dir.read("VIDEO.DAT"), "");
    // Entry 0 of the box is 800 x 600, which is mode 1 of the adapter: the answer has to be
    // translated from box position to mode index.
    boxes.answer(0);
    ASSERT_EQ(select(), 1);
    EXPECT_FALSE(display_mode_choice.cancelled);
    EXPECT_EQ(chosen_mode, 1u);
    EXPECT_EQ(dir.read("VIDEO.DAT"), video_record(800, 600, 60));
}

// Only the player's cancel counts as cancelled: a box that cannot be shown is a failure.
TEST_F(DisplayModeTest, AFailedBoxOrNoAdapterIsNoCancel) {
    use_modes(offered);
    boxes.answer(-1);
    EXPECT_EQ(select(), 0);
    // Makes sure the flag is set first, so the later EXPECT_FALSE proves that the next select()
    // clears it.
    ASSERT_TRUE(display_mode_choice.cancelled);
    boxes.answer(99); // no such choice: the box fails
    EXPECT_EQ(select(), 0);
    EXPECT_FALSE(display_mode_choice.cancelled);
}

// A run where nobody can be asked (no display, or the null device) uses the default mode and keeps no
// choice, so the first run on a real display still asks; an unusable old record is left as it was.
TEST_F(DisplayModeTest, AChoiceNotToBeRememberedIsUsedButNotSaved) {
    use_modes(offered);
    display_mode_choice.remember = false;
    ASSERT_EQ(select(), 1);
    EXPECT_EQ(chosen_mode, 2u); // 1024 x 768 at 60 Hz, the default
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/VIDEO.DAT"));

    // The adapter offers this size but it has no preset, so the record cannot be used and the box
    // is needed again.
    dir.write("VIDEO.DAT", video_record(1280, 1024, 60));
    ASSERT_EQ(select(), 1);
    EXPECT_EQ(dir.read("VIDEO.DAT"), video_record(1280, 1024, 60));
    // One box for each select(): the first choice left no record that could have spared the
    // second.
    EXPECT_EQ(boxes.shown_count(), 2u);
}

TEST_F(DisplayModeTest, SecondAdapterCanBeChosen) {
    // A copy, so the changes below do not touch the first adapter. Both adapters are in place
    // before use_modes() creates Direct3D.
    AdapterDescription second = adapter();
    second.description = "Second";
    second.modes = {mode(800, 600, 72)};
    null_device_knobs().adapters.push_back(second);
    adapter().description = "First";
    use_modes({mode(1024, 768, 60)});
    boxes.answer(1); // first adapter's entry, then the second's
    ASSERT_EQ(select(), 1);
    EXPECT_EQ(chosen_adapter, 1u);
    // Box entries run on across adapters, but mode indices start again at 0 for each one.
    EXPECT_EQ(chosen_mode, 0u);
    EXPECT_EQ(display_mode_choice.adapter_count, 2u);
    EXPECT_STREQ(display_mode_choice.identifiers[1].Description, "Second");
    EXPECT_EQ(dir.read("VIDEO.DAT"), video_record(800, 600, 72));
}

TEST_F(DisplayModeTest, NoAdapterNoChoice) {
    null_device_knobs().adapters.clear();
    // Called directly because use_modes() would write to an adapter, and the list is empty here.
    ASSERT_EQ(device_object.create_direct3d(), 1u);
    display_mode_choice.cancelled = true; // left from an earlier choice
    EXPECT_EQ(select(), 0);
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_FALSE(display_mode_choice.cancelled);
}

TEST_F(DisplayModeTest, CancelledBoxEndsTheDeviceStartUpQuietly) {
    boxes.answer(-1);
    EXPECT_EQ(device_object.init(), 0u);
    EXPECT_EQ(device_object.device, nullptr);
    // A count of 1 also shows that init() puts up no error box of its own after a cancel.
    EXPECT_EQ(boxes.shown_count(), 1u); // the mode box only
    EXPECT_TRUE(display_mode_choice.cancelled);
}

} // namespace
