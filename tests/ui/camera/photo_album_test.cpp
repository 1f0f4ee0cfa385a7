// The photo album on the null device in a scratch game folder with its real sprite set: paging wraps both
// ways, the two photo tabs share one index, copying and deleting photos move the selection as the player
// expects, a video is deleted with its thumbnails, the grid's scroll range follows the list, double clicks
// switch between the grid and the large picture, and thumbnails decode one per frame, an unreadable one as
// the placeholder.
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"
#include "platform/jpeg_encoder.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/gx2d/scripted_input.h"
#include "ui/camera/photo_album.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Encodes a small picture that can really be decoded, row by row, and returns false as soon as a
// step fails. A handle of -1 means the file was not created, and the encoder is then not started.
bool write_jpeg(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = uint8_t(i % 251), rgb[i + 2] = 60;
    platform::JpegEncoder encoder;
    const int handle = platform::fs_create(path.c_str());
    bool ok = handle != -1 && encoder.start(handle, w, h, 80);
    for (uint32_t y = 0; ok && y < h; ++y) ok = encoder.write_row(&rgb[size_t(y) * w * 3]);
    ok = ok && encoder.finish();
    platform::fs_close(handle);
    return ok;
}

// Works on the global photo_album with files written into a scratch folder. A test first writes
// photos or videos and has their lists read them, through load and videos, then opens the album
// and clicks on it. The checks go by page(), the text the player sees, and by the album's public
// fields.
class Album : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::copy_file(test::game_data_dir() + "/RESOURCE/INTERFAC.SET", fs::path(dir.path()) / "RESOURCE/INTERFAC.SET");
        ASSERT_TRUE(device_object.init());
        texture_manager.init();
        resource_set_list.init();
        // The sprites are read from the selected set, so the set is closed after the load.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        photoabm_sprites.load("PHOTOABM");
        resource_set_list.close_set();
        install_ui();
        // Kept for TearDown, because the flag is a global of the application.
        saved_media_flag = app_windows_media;
        app_windows_media = 1; // videos can be shown
        // Both indexes count from 1, and the album is global, so they are set to the first entry
        // for each test.
        photo_album.photo_index = photo_album.video_index = 1;
        ASSERT_EQ(photo_album.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        // Tests find buttons by id and click their centres, so the panel must have its buttons and
        // not merely report success.
        ASSERT_NE(photo_album.buttons[PhotoAlbum::close_button].active, 0);
    }
    void TearDown() override {
        photo_album.close();
        photo_album.deinit();
        // The lists are globals like the album; left filled, they would name files of a folder
        // that belongs to a finished test.
        current_photos.clear();
        photo_collection.clear();
        video_array.clear();
        uninstall_ui();
        app_windows_media = saved_media_flag;
        photoabm_sprites.free();
        resource_set_list.deinit();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    // n photo triples PHOTO000 … in the folder, with readable thumbnails when asked.
    void photos(const std::string& folder, int n, bool readable = false) {
        for (int k = 0; k < n; ++k) {
            char base[16];
            std::snprintf(base, sizeof base, "%03d", k);
            // The text is no picture, which is enough for tests that list, copy or delete files
            // without decoding them.
            dir.write(folder + "/PHOTO" + base + ".JPG", "jpeg");
            dir.write(folder + "/PHOTO" + base + ".PHF", std::string(4, '\0'));
            // A failed ASSERT leaves this helper but not the test that called it.
            if (readable) ASSERT_TRUE(write_jpeg(folder + "/XHOTO" + base + ".JPG", 80, 60));
            else dir.write(folder + "/XHOTO" + base + ".JPG", "thumb");
        }
    }
    // The files are written before the lists are initialised, since init reads the folders. A
    // count of 0 writes nothing and gives an empty list.
    void load(int current, int collected) {
        photos("PHOTO/CURRENT", current);
        photos("PHOTO/COLLECT", collected);
        current_photos.init("PHOTO\\CURRENT\\");
        photo_collection.init("PHOTO\\COLLECT\\");
    }
    // Videos TWD00 … with both thumbnails beside each.
    void videos(int n) {
        // The name has room for one digit, so n should not exceed 10.
        for (int k = 0; k < n; ++k) {
            const std::string base = "VIDEO/TWD0" + std::to_string(k);
            for (const char* end : {".WMV", ".JPG", "s.JPG"}) dir.write(base + end, "x");
        }
        video_array.init();
    }
    // A quick left click (or a double click) on the point, over a drawn frame.
    static int click_at(int32_t x, int32_t y, int clicks = 1) {
        // Drawing first matters because a thumbnail takes input once drawn. It also decodes one
        // waiting thumbnail, which tests that count textures must allow for.
        photo_album.run_draw();
        test::press_mouse(BUTTON_LEFT, x, y, clicks);
        // The press and the release are detected separately and either may report the click as
        // taken; the sum is reduced to 0 or 1 at the end.
        int consumed = photo_album.run_detect(0);
        test::release_mouse(BUTTON_LEFT, x, y);
        consumed += photo_album.run_detect(0);
        // Leaves the button up with no event pending, so the processing that follows sees a
        // finished click.
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        photo_album.run_process();
        return consumed > 0 ? 1 : 0;
    }
    // Aims at the centre of the button's current rectangle, so the tests hold no coordinates of
    // the layout.
    static int click(PhotoAlbum::ButtonId id) {
        const Button& b = photo_album.buttons[id];
        return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    }
    static void show_grid() {
        // Clicks just when the large picture is up, so calling this with the grid already shown
        // changes nothing.
        if (!photo_album.thumbnail_view()) click(PhotoAlbum::thumbnail_button);
        ASSERT_TRUE(photo_album.thumbnail_view());
    }
    static std::string page() { return photo_album.page_text(); }

    uint8_t saved_media_flag = 0;
};

struct WrapCase {
    const char* name;
    bool videos;
    int16_t start;
    PhotoAlbum::ButtonId button;
    const char* page;
};

class AlbumPaging : public Album, public ::testing::WithParamInterface<WrapCase> {};

// Every row loads three photos and three videos, so a step taken in the wrong list would leave the
// shown page unchanged. The tab is clicked first and the start index written after it, so the
// switch cannot alter the index under test.
TEST_P(AlbumPaging, WrapsAtBothEnds) {
    const WrapCase& c = GetParam();
    load(3, 0);
    videos(3);
    photo_album.open();
    if (c.videos) click(PhotoAlbum::video_tab);
    (c.videos ? photo_album.video_index : photo_album.photo_index) = c.start;
    EXPECT_EQ(click(c.button), 1);
    EXPECT_EQ(page(), c.page);
}

// With three entries, next from 3 gives 1 and previous from 1 gives 3; the middle row checks a
// plain step.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlbumPaging,
    ::testing::Values(WrapCase{"NextOnTheLastPhoto", false, 3, PhotoAlbum::next_button, "1 / 3"},
                      WrapCase{"PreviousOnTheFirstPhoto", false, 1, PhotoAlbum::previous_button, "3 / 3"},
                      WrapCase{"NextInTheMiddle", false, 1, PhotoAlbum::next_button, "2 / 3"},
                      WrapCase{"NextOnTheLastVideo", true, 3, PhotoAlbum::next_button, "1 / 3"},
                      WrapCase{"PreviousOnTheFirstVideo", true, 1, PhotoAlbum::previous_button, "3 / 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Album, TheTwoPhotoTabsShareOneIndexWrappedIntoTheShownSource) {
    load(5, 3);
    photo_album.open();
    photo_album.photo_index = 2;
    click(PhotoAlbum::collection_tab);
    EXPECT_TRUE(photo_album.showing_collection());
    EXPECT_EQ(page(), "2 / 3");
    // The two photo tabs swap buttons: the collection offers web, and this game's photos offer
    // copy.
    EXPECT_TRUE(photo_album.buttons[PhotoAlbum::web_button].visible);
    EXPECT_FALSE(photo_album.buttons[PhotoAlbum::copy_button].visible);
    click(PhotoAlbum::current_tab);
    EXPECT_EQ(page(), "2 / 5");
    // Index 5 does not exist among three collected photos. It goes back to 1 and is not held at
    // the last one.
    photo_album.photo_index = 5;
    click(PhotoAlbum::collection_tab);
    EXPECT_EQ(page(), "1 / 3"); // past the collection's end: back to its first
}

TEST_F(Album, TheSourceLabelEndsLeftOfTheCloseButton) {
    photo_album.run_draw();
    const Button& close = photo_album.buttons[PhotoAlbum::close_button];
    // The label's right end is measured from the panel's left edge while the button holds screen
    // positions, so x1 is added.
    EXPECT_LT(photo_album.x1 + PhotoAlbum::source_label_right, close.x1);
    EXPECT_GT(PhotoAlbum::source_label_right, PhotoAlbum::panel_width / 2); // on the title bar's right half
}

TEST_F(Album, CopyingTheLastPhotoKeepsItAndGoesBackToTheFirst) {
    load(3, 0);
    photo_album.open();
    photo_album.photo_index = 3;
    // Copying also moves on to the next photo, which after the third of three is the first.
    EXPECT_EQ(click(PhotoAlbum::copy_button), 1);
    EXPECT_EQ(photo_collection.count(), 1);
    // The copied photo was PHOTO002; in the empty collection it is numbered afresh as PHOTO000.
    EXPECT_TRUE(fs::exists(dir.path() + "/PHOTO/COLLECT/PHOTO000.JPG"));
    EXPECT_EQ(page(), "1 / 3");
}

TEST_F(Album, AFullCollectionTakesNoCopyAndKeepsTheSelection) {
    load(3, PhotoCollection::max_photos);
    photo_album.open();
    photo_album.photo_index = 2;
    // The click is still taken with the collection full; what must not happen is a further copy or
    // a step to the next photo.
    EXPECT_EQ(click(PhotoAlbum::copy_button), 1);
    EXPECT_EQ(photo_collection.count(), PhotoCollection::max_photos);
    EXPECT_EQ(page(), "2 / 3");
}

struct DeleteCase {
    const char* name;
    int photos;
    int16_t index;
    const char* page;
};

class AlbumDeleting : public Album, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(AlbumDeleting, SelectsWhatFollowsTheDeletedPhoto) {
    const DeleteCase& c = GetParam();
    load(c.photos, 0);
    photo_album.open();
    photo_album.photo_index = c.index;
    // Copied before the click, because the entry leaves the list with the photo.
    const std::string victim = current_photos.photo(c.index)->thumbnail_path;
    EXPECT_EQ(click(PhotoAlbum::delete_photo_button), 1);
    EXPECT_EQ(current_photos.count(), c.photos - 1);
    platform::FindEntry found;
    EXPECT_FALSE(platform::fs_stat(victim.c_str(), found));
    EXPECT_EQ(page(), c.page);
}

// The index stays where it was if it still exists: after deleting 2 of 3 it names the former third
// photo. Deleting 3 of 3 leaves index 3 beyond the two that remain, so it returns to 1. An empty
// list shows 0 / 0.
INSTANTIATE_TEST_SUITE_P(Cases, AlbumDeleting,
                         ::testing::Values(DeleteCase{"TheLastSelectsTheFirst", 3, 3, "1 / 2"},
                                           DeleteCase{"AMiddleOneSelectsTheNext", 3, 2, "2 / 2"},
                                           DeleteCase{"TheOnlyLeavesNone", 1, 1, "0 / 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Album, AVideoIsDeletedWithItsThumbnails) {
    load(0, 0);
    videos(2);
    photo_album.open();
    click(PhotoAlbum::video_tab);
    photo_album.video_index = 2;
    // The path is copied first, as the entry is gone after the deletion.
    const std::string path = video_array.entry(2)->path;
    EXPECT_EQ(click(PhotoAlbum::delete_video_button), 1);
    EXPECT_EQ(video_array.count(), 1);
    EXPECT_EQ(video_array.find(path.c_str()), nullptr);
    // The thumbnail list has to follow the deletion although this test never switches to the grid.
    EXPECT_EQ(photo_album.thumbnails.size(), 1u);
    EXPECT_EQ(page(), "1 / 1");
    int left = 0;
    // Adds 1 for each regular file. Two videos made six files, and deleting one must take three of
    // them.
    for (const auto& f : fs::directory_iterator(dir.path() + "/VIDEO")) left += f.is_regular_file();
    EXPECT_EQ(left, 3); // the other video and its two thumbnails
}

struct RangeCase {
    int photos, videos;
    int32_t range;
};

class AlbumScrolling : public Album, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AlbumScrolling, TheRangeCountsTheRowsBeyondOnePage) {
    const RangeCase& c = GetParam();
    load(c.photos, 0);
    videos(c.videos);
    photo_album.open();
    if (c.videos) click(PhotoAlbum::video_tab);
    show_grid();
    EXPECT_EQ(photo_album.scroll_bar.range, c.range);
    // The bar stays visible in the grid even when its range is 0.
    EXPECT_EQ(photo_album.scroll_bar.visible, 1);
}

// Nine photos fill a page as three rows of three. Ten need a fourth row, range 1, and thirteen
// need five rows, range 2. Four videos fill a page and a fifth adds one row.
INSTANTIATE_TEST_SUITE_P(Cases, AlbumScrolling,
                         ::testing::Values(RangeCase{9, 0, 0}, RangeCase{10, 0, 1}, RangeCase{13, 0, 2},
                                           RangeCase{0, 4, 0}, RangeCase{0, 5, 1}));

TEST_F(Album, TheSelectionScrollsIntoViewAndTheBarPagesByRows) {
    load(13, 0);
    photo_album.open();
    // Set before the grid is shown, because showing it is what must bring the selection into view.
    photo_album.photo_index = 13;
    show_grid();
    EXPECT_EQ(photo_album.selected_slot, 13);
    EXPECT_EQ(photo_album.first_visible, 7); // rows from position 7 hold 13
    // The bar moves by rows: position 2 skips two rows of three, so the first visible photo is 2 *
    // 3 + 1 = 7.
    EXPECT_EQ(photo_album.scroll_bar.position, 2);
}

TEST_F(Album, DoubleClicksSwitchBetweenTheGridAndTheLargePicture) {
    load(4, 0);
    photo_album.open();
    show_grid();
    // The reference is used again after the first click, which is possible as long as selecting
    // does not rebuild the list.
    const AlbumThumb& second = *photo_album.thumbnails[1];
    // Textures come one per frame; the thumbnail takes input once drawn.
    for (int frame = 0; frame < 4; ++frame) photo_album.run_draw();
    click_at(second.x1 + 5, second.y1 + 5);
    EXPECT_EQ(page(), "2 / 4");
    // A single click selects and stays in the grid; the double click below opens the large
    // picture.
    EXPECT_TRUE(photo_album.thumbnail_view());
    click_at(second.x1 + 5, second.y1 + 5, 2);
    EXPECT_FALSE(photo_album.thumbnail_view());
    EXPECT_EQ(page(), "2 / 4");
    click_at(photo_album.view_rect[0] + 50, photo_album.view_rect[1] + 50, 2);
    EXPECT_TRUE(photo_album.thumbnail_view());
    // The selection must survive the way to the large picture and back.
    EXPECT_EQ(photo_album.selected_slot, 2);
}

TEST_F(Album, ThumbnailsDecodeOnePerFrameAndAnUnreadableOneGetsThePlaceholder) {
    photos("PHOTO/CURRENT", 2, true);
    // This photo gets no PHF file and still has to be listed, as three textures are expected
    // below.
    dir.write("PHOTO/CURRENT/PHOTO002.JPG", "jpeg");
    // The bytes open with JPEG's start marker and then stop being a picture, so the file looks
    // right at first and fails in decoding.
    dir.write("PHOTO/CURRENT/XHOTO002.JPG", "\xFF\xD8 not a picture");
    current_photos.init("PHOTO\\CURRENT\\");
    photo_album.open();
    show_grid();
    auto with_texture = [] {
        int n = 0;
        for (const auto& t : photo_album.thumbnails) n += t->texture != nullptr;
        return n;
    };
    const int before = with_texture(); // the frame of the grid button's click drew one
    // The bound adapts to what is already decoded: with one texture at the start, two more frames
    // bring the total to three.
    for (int frame = 1; before + frame <= 3; ++frame) {
        photo_album.run_draw();
        EXPECT_EQ(with_texture(), before + frame);
    }
    photo_album.run_draw();
    // With nothing waiting the count is 0. The unreadable photo's placeholder counts as its
    // texture, so its decoding is not tried again in this frame.
    EXPECT_EQ(photo_album.decodes_this_frame, 0);
    EXPECT_EQ(with_texture(), 3);
}

TEST_F(Album, APhotoTakenRefreshesAnOpenGridOfThisGame) {
    load(2, 0);
    photo_album.open();
    show_grid();
    photos("PHOTO/CURRENT", 3);
    // The list is emptied and read again to pick up the new file; the open album learns of it
    // through refresh_current.
    current_photos.clear();
    current_photos.init("PHOTO\\CURRENT\\");
    photo_album.refresh_current();
    EXPECT_EQ(photo_album.thumbnails.size(), 3u);
    click(PhotoAlbum::collection_tab);
    photos("PHOTO/CURRENT", 4);
    current_photos.clear();
    current_photos.init("PHOTO\\CURRENT\\");
    // A new photo of this game must not replace what the other tab shows.
    photo_album.refresh_current();
    EXPECT_EQ(photo_album.thumbnails.size(), 0u); // the collection is shown and empty
}

TEST_F(Album, TheFirstTutorialsPhotoStepOpensOnThisGamesPhotos) {
    load(2, 1);
    photo_album.open();
    // Leaves the collection selected, so the next open has to change the tab by itself.
    click(PhotoAlbum::collection_tab);
    photo_album.close();
    // The tutorial state is read when the album opens, so it is set before that. It is put back
    // right after opening, since TearDown does not reset it.
    tutorial_state.tutorial_number = 1;
    tutorial_state.current_step = 11;
    photo_album.open();
    tutorial_state.tutorial_number = 0;
    tutorial_state.current_step = 0;
    EXPECT_FALSE(photo_album.showing_collection());
    EXPECT_TRUE(photo_album.buttons[PhotoAlbum::copy_button].visible);
    EXPECT_FALSE(photo_album.buttons[PhotoAlbum::web_button].visible);
    EXPECT_NE(photo_album.button_by_help("PMove"), nullptr);
}

} // namespace
