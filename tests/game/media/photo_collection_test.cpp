// The photo folders: loading a folder, the next free numbers, adding, copying and deleting photos, the
// side files, the photo folders of saves and the folder helpers' refusals.
#include "game/media/media_folders.h"
#include "game/media/photo_collection.h"
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PhotoFolders : public ::testing::Test {
protected:
    // The two collections are globals that outlive a test, so what one test leaves would be seen
    // by the next. The waiting count is reset separately from the records.
    void TearDown() override {
        current_photos.clear();
        current_photos.waiting = 0;
        photo_collection.clear();
    }
    bool exists(const std::string& relative) const { return fs::exists(dir.path() + "/" + relative); }
    // A photo's three files as the game writes them (the flags as given).
    void put_photo(const std::string& folder, const std::string& base, uint32_t flags) {
        dir.write(folder + "/" + base + ".JPG", "jpeg " + base);
        // The thumbnail's name is the photo's with its first letter replaced by X: PHOTO000 gives
        // XHOTO000, photo000 gives Xhoto000.
        dir.write(folder + "/X" + base.substr(1) + ".JPG", "thumb " + base);
        dir.write(folder + "/" + base + ".PHF", flags_bytes(flags));
    }
    // Lowest byte first: 2048 is 0x800 and becomes 00 08 00 00.
    static std::string flags_bytes(uint32_t f) {
        return {char(f & 0xFF), char((f >> 8) & 0xFF), char((f >> 16) & 0xFF), char(f >> 24)};
    }
    std::vector<std::string> photo_paths(const PhotoCollection& c) const {
        std::vector<std::string> paths;
        // Photos are numbered from 1, so the last valid index is count() itself.
        for (int32_t k = 1; k <= c.count(); ++k) paths.push_back(c.photo(k)->photo_path);
        return paths;
    }
    // Joins the three proposed names with spaces so that one comparison checks them all, or gives
    // "none" when no number is free.
    static std::string next_photo(const PhotoCollection& c) {
        char photo[Photo::path_size], thumb[Photo::path_size], flags[Photo::path_size];
        if (!c.next_free_names(photo, thumb, flags)) return "none";
        return std::string(photo) + " " + thumb + " " + flags;
    }

    test::TempGameDir dir;
};

TEST_F(PhotoFolders, AnEmptyFolderIsMadeAndTakesNumberZeroFirst) {
    current_photos.init("PHOTO\\CURRENT\\");
    EXPECT_TRUE(fs::is_directory(dir.path() + "/PHOTO/CURRENT"));
    EXPECT_EQ(current_photos.count(), 0);
    EXPECT_EQ(next_photo(current_photos),
              "PHOTO\\CURRENT\\PHOTO000.JPG PHOTO\\CURRENT\\XHOTO000.JPG PHOTO\\CURRENT\\PHOTO000.PHF");
}

TEST_F(PhotoFolders, LoadsThePhotosInReverseListingOrderAndFillsTheGap) {
    put_photo("PHOTO/CURRENT", "PHOTO000", 1);
    put_photo("PHOTO/CURRENT", "PHOTO001", 2);
    put_photo("PHOTO/CURRENT", "PHOTO003", 4);
    dir.write("PHOTO/CURRENT/photo7.jpg", "jpeg");
    // This photo gets a side file but no thumbnail, so the thumbnail path expected below has to
    // come from the photo's name and not from a file found on disk.
    dir.write("PHOTO/CURRENT/photo7.PHF", flags_bytes(2048));
    dir.write("PHOTO/CURRENT/other.jpg", "not a photo");
    fs::create_directories(dir.path() + "/PHOTO/CURRENT/PHOTO009.JPG"); // a folder named like a photo
    current_photos.init("PHOTO\\CURRENT\\");
    EXPECT_EQ(photo_paths(current_photos),
              (std::vector<std::string>{"PHOTO\\CURRENT\\photo7.jpg", "PHOTO\\CURRENT\\PHOTO003.JPG",
                                        "PHOTO\\CURRENT\\PHOTO001.JPG", "PHOTO\\CURRENT\\PHOTO000.JPG"}));
    const Photo* lower = current_photos.photo(1);
    // Only the first letter changes; the lower case of the rest and of the extension is kept.
    EXPECT_STREQ(lower->thumbnail_path, "PHOTO\\CURRENT\\Xhoto7.jpg");
    EXPECT_STREQ(lower->flags_path, "PHOTO\\CURRENT\\photo7.PHF");
    EXPECT_EQ(lower->flags, 2048u);
    EXPECT_EQ(current_photos.photo(2)->flags, 4u);
    EXPECT_EQ(next_photo(current_photos),
              "PHOTO\\CURRENT\\PHOTO002.JPG PHOTO\\CURRENT\\XHOTO002.JPG PHOTO\\CURRENT\\PHOTO002.PHF");
}

TEST_F(PhotoFolders, NamesAreComparedWithoutRegardToCase) {
    // A lower-case photo000.JPG occupies number 0, so the next name offered is 001. Offering
    // PHOTO000 would make two names that differ only in case.
    put_photo("PHOTO/CURRENT", "photo000", 0);
    current_photos.init("PHOTO\\CURRENT\\");
    // The first 26 characters are the photo path alone: 14 for the folder and 12 for the file
    // name.
    EXPECT_EQ(next_photo(current_photos).substr(0, 26), "PHOTO\\CURRENT\\PHOTO001.JPG");
}

TEST_F(PhotoFolders, AMissingOrShortSideFileReadsAsNoFlags) {
    put_photo("PHOTO/CURRENT", "PHOTO000", 8);
    dir.write("PHOTO/CURRENT/PHOTO001.JPG", "jpeg");
    dir.write("PHOTO/CURRENT/PHOTO002.JPG", "jpeg");
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // one character. The file starts with 08, yet a partial read must not yield 8.
    dir.write("PHOTO/CURRENT/PHOTO002.PHF", std::string("\x08\x00", 2));
    current_photos.init("PHOTO\\CURRENT\\");
    ASSERT_EQ(current_photos.count(), 3);
    EXPECT_EQ(current_photos.photo(1)->flags, 0u); // short
    EXPECT_EQ(current_photos.photo(2)->flags, 0u); // missing
    EXPECT_EQ(current_photos.photo(3)->flags, 8u);
}

TEST_F(PhotoFolders, TheSideFileHoldsTheFlagsInFourBytes) {
    current_photos.init("PHOTO\\CURRENT\\");
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    Photo& p = *current_photos.photo(1);
    p.set_flag(1 | 2048);
    ASSERT_TRUE(p.write_flags());
    // 1 | 2048 is 0x801, stored lowest byte first as 01 08 00 00.
    EXPECT_EQ(dir.read("PHOTO/CURRENT/PHOTO000.PHF"), std::string("\x01\x08\x00\x00", 4));
    EXPECT_FALSE(exists("PHOTO/CURRENT/PHOTO000.PHF.tmp"));
    // has_flag is true when at least one of the asked bits is set: 4 | 2048 shares 2048 with the
    // photo, while 4 | 256 shares nothing.
    EXPECT_TRUE(p.has_flag(4 | 2048));
    EXPECT_FALSE(p.has_flag(4 | 256));
}

TEST_F(PhotoFolders, ANewPhotoWaitsForItsPicturesWithItsSideFileWritten) {
    current_photos.init("PHOTO\\CURRENT\\");
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    EXPECT_EQ(current_photos.waiting, 2u);
    // No picture file exists yet for the first photo, but its number already counts as used, so
    // the second gets 001. Otherwise two waiting photos would share one set of names.
    EXPECT_STREQ(current_photos.photo(2)->photo_path, "PHOTO\\CURRENT\\PHOTO001.JPG");
    EXPECT_EQ(dir.read("PHOTO/CURRENT/PHOTO001.PHF"), std::string(4, '\0'));
}

TEST_F(PhotoFolders, DeletingTakesTheFilesAndTheLowestNumberIsReused) {
    for (const char* base : {"PHOTO000", "PHOTO001", "PHOTO002"}) put_photo("PHOTO/CURRENT", base, 0);
    current_photos.init("PHOTO\\CURRENT\\"); // 002, 001, 000
    // The list runs 002, 001, 000, so index 2 is PHOTO001. Later records move up: afterwards index
    // 2 means PHOTO000, which is what the next deletion removes.
    current_photos.delete_photo(2);
    EXPECT_EQ(photo_paths(current_photos),
              (std::vector<std::string>{"PHOTO\\CURRENT\\PHOTO002.JPG", "PHOTO\\CURRENT\\PHOTO000.JPG"}));
    for (const char* f : {"PHOTO001.JPG", "XHOTO001.JPG", "PHOTO001.PHF"})
        EXPECT_FALSE(exists(std::string("PHOTO/CURRENT/") + f)) << f;
    EXPECT_TRUE(exists("PHOTO/CURRENT/XHOTO000.JPG"));
    current_photos.delete_photo(2);
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    // The freed number 0 is given out again, but the new record goes to the end of the list;
    // position does not follow the number.
    EXPECT_STREQ(current_photos.photo(2)->photo_path, "PHOTO\\CURRENT\\PHOTO000.JPG");
}

TEST_F(PhotoFolders, CopyingGivesTheTargetsNextNamesAndKeepsTheFlags) {
    put_photo("PHOTO/CURRENT", "PHOTO004", 512);
    put_photo("PHOTO/COLLECT", "PHOTO000", 0);
    current_photos.init("PHOTO\\CURRENT\\");
    photo_collection.init("PHOTO\\COLLECT\\");
    // An arbitrary count that the copy must leave alone, because a copied photo already has its
    // pictures and waits for nothing.
    photo_collection.waiting = 7;
    ASSERT_TRUE(current_photos.copy_photo_to(1, photo_collection));
    ASSERT_EQ(photo_collection.count(), 2);
    const Photo& copy = *photo_collection.photo(2);
    // The copy is named by the target's free numbers, not its own: PHOTO004 becomes PHOTO001
    // because the target holds only 000.
    EXPECT_STREQ(copy.photo_path, "PHOTO\\COLLECT\\PHOTO001.JPG");
    EXPECT_EQ(copy.flags, 512u);
    EXPECT_EQ(dir.read("PHOTO/COLLECT/PHOTO001.JPG"), "jpeg PHOTO004");
    EXPECT_EQ(dir.read("PHOTO/COLLECT/XHOTO001.JPG"), "thumb PHOTO004");
    EXPECT_EQ(dir.read("PHOTO/COLLECT/PHOTO001.PHF"), flags_bytes(512));
    EXPECT_EQ(current_photos.count(), 1);
    EXPECT_EQ(photo_collection.waiting, 7u);
    // The source has one photo, so index 2 is out of range and is refused.
    EXPECT_FALSE(current_photos.copy_photo_to(2, photo_collection));
}

TEST_F(PhotoFolders, AFullCollectionRefusesNewAndCopiedPhotos) {
    put_photo("PHOTO/CURRENT", "PHOTO000", 0);
    current_photos.init("PHOTO\\CURRENT\\");
    photo_collection.init("PHOTO\\COLLECT\\");
    // 1000 records, as a folder of 1000 photos loads (their files are not needed here).
    for (int n = 0; n < PhotoCollection::max_photos; ++n) {
        Photo p;
        // Three digits cover 000 to 999, so these records use up every number there is.
        std::snprintf(p.photo_path, sizeof p.photo_path, "PHOTO\\COLLECT\\PHOTO%03d.JPG", n);
        photo_collection.photos.add(&p);
    }
    EXPECT_EQ(next_photo(photo_collection), "none");
    EXPECT_EQ(photo_collection.add_new_photo(), 0);
    // A refused photo must not raise the waiting count, or a picture would be due for a record
    // that does not exist.
    EXPECT_EQ(photo_collection.waiting, 0u);
    EXPECT_FALSE(current_photos.copy_photo_to(1, photo_collection));
    EXPECT_EQ(photo_collection.count(), PhotoCollection::max_photos);
    EXPECT_FALSE(exists("PHOTO/COLLECT/PHOTO999.JPG"));
    // Removing the last record frees number 999, and one more photo fits again.
    photo_collection.delete_photo(1000);
    EXPECT_EQ(photo_collection.add_new_photo(), 1);
}

TEST_F(PhotoFolders, ASavesPhotosComeBackWhenItIsLoaded) {
    current_photos.init("PHOTO\\CURRENT\\");
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    current_photos.photo(1)->set_flag(16);
    // set_flag changes only the record in memory; this puts the 16 in the side file, from which
    // the restore is expected to bring it back.
    current_photos.photo(1)->write_flags();
    dir.write("PHOTO/CURRENT/PHOTO000.JPG", "before the save");
    // The save's name is reduced to form the folder: "Zoo 1" loses its space and becomes Zoo1.
    ASSERT_TRUE(store_save_photos("Zoo 1"));
    EXPECT_EQ(dir.read("PHOTO/Zoo1/PHOTO000.JPG"), "before the save");

    ASSERT_EQ(current_photos.add_new_photo(), 1); // taken after the save
    dir.write("PHOTO/CURRENT/PHOTO001.JPG", "after the save");
    // Restoring replaces the current folder instead of merging into it, so the photo taken after
    // the save disappears both from the list and from disk.
    ASSERT_TRUE(restore_save_photos("Zoo 1"));
    EXPECT_EQ(photo_paths(current_photos), std::vector<std::string>{"PHOTO\\CURRENT\\PHOTO000.JPG"});
    EXPECT_EQ(current_photos.photo(1)->flags, 16u);
    EXPECT_FALSE(exists("PHOTO/CURRENT/PHOTO001.JPG"));

    // Saving again over the same name replaces the old copy whole.
    ASSERT_TRUE(store_save_photos("Zoo 1"));
    ASSERT_TRUE(delete_save_photos("Zoo 1"));
    EXPECT_FALSE(exists("PHOTO/Zoo1"));
    EXPECT_TRUE(exists("PHOTO/CURRENT/PHOTO000.JPG"));
}

struct SaveNameCase {
    const char* name;
    const char* save;
    const char* folder; // null: refused
};

class SavePhotoFolders : public ::testing::TestWithParam<SaveNameCase> {};

TEST_P(SavePhotoFolders, OnlySafeNamesGiveAFolder) {
    std::string out = "untouched";
    const bool made = save_photo_folder(GetParam().save, out);
    // A refusal must also leave the output string as it was, which is why it starts with a
    // recognisable text.
    EXPECT_EQ(made, GetParam().folder != nullptr);
    EXPECT_EQ(out, GetParam().folder ? GetParam().folder : "untouched");
}

// Letters, digits, dash and underscore are kept while spaces, dots and angle brackets are dropped,
// so "My zoo <2>.v1" gives Myzoo2v1. The reserved names are compared after that step and without
// regard to case: COL.LECT becomes COLLECT and is refused. A name holding a slash, backslash or
// colon is refused outright, not reduced, and ".." is refused because nothing remains of it.
INSTANTIATE_TEST_SUITE_P(
    Names, SavePhotoFolders,
    ::testing::Values(SaveNameCase{"plain", "Zoo1", "PHOTO\\Zoo1\\"},
                      SaveNameCase{"reduced", "My zoo <2>.v1", "PHOTO\\Myzoo2v1\\"},
                      SaveNameCase{"dash_and_underscore", "a-b_c", "PHOTO\\a-b_c\\"},
                      SaveNameCase{"current", "CURRENT", nullptr}, SaveNameCase{"current_lower", "current", nullptr},
                      SaveNameCase{"collect", "Collect", nullptr}, SaveNameCase{"collect_reduced", "COL.LECT", nullptr},
                      SaveNameCase{"dot_dot", "..", nullptr}, SaveNameCase{"empty", "", nullptr},
                      SaveNameCase{"backslash", "a\\b", nullptr}, SaveNameCase{"slash", "../SAVE", nullptr},
                      SaveNameCase{"drive", "c:zoo", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoFolders, WholeFoldersAreDeletedOnlyStrictlyUnderThePhotoRoot) {
    dir.write("PHOTO/keep.jpg", "root file");
    dir.write("SAVE/game.sav", "a save");
    dir.write("PHOTO/Zoo1/PHOTO000.JPG", "photo");
    // These are the root with and without its separator, the root reached through a dot, a way out
    // through the parent, a folder elsewhere and the empty path. None of them names a folder below
    // the root.
    for (const char* folder : {"PHOTO\\", "PHOTO", "PHOTO\\..\\SAVE\\", "SAVE\\", "PHOTO\\.\\", ""})
        delete_folder(folder);
    EXPECT_TRUE(exists("PHOTO/keep.jpg"));
    EXPECT_TRUE(exists("SAVE/game.sav"));
    // Copying has the same limit on both ends: here the source lies outside the photo root, and in
    // the next call the target is the root itself.
    copy_folder("SAVE\\", "PHOTO\\Zoo1\\");
    copy_folder("PHOTO\\Zoo1\\", "PHOTO\\");
    EXPECT_FALSE(exists("PHOTO/Zoo1/game.sav"));
    EXPECT_FALSE(exists("PHOTO/PHOTO000.JPG"));
    // The same call on a real subfolder does work, so the refusals above are not simply a function
    // that never deletes.
    delete_folder("PHOTO\\Zoo1\\");
    EXPECT_FALSE(exists("PHOTO/Zoo1"));
}

TEST_F(PhotoFolders, LinksAreNeverFollowed) {
    dir.write("SAVE/game.sav", "a save");
    dir.write("PHOTO/Zoo1/PHOTO000.JPG", "photo");
    fs::create_directory_symlink(dir.path() + "/SAVE", dir.path() + "/PHOTO/Linked");
    fs::create_symlink(dir.path() + "/SAVE/game.sav", dir.path() + "/PHOTO/Zoo1/PHOTO001.JPG");
    // Deleting through the link would empty the real SAVE folder.
    delete_folder("PHOTO\\Linked\\");
    EXPECT_TRUE(exists("SAVE/game.sav"));
    fs::create_directory(dir.path() + "/PHOTO/Copy");
    copy_folder("PHOTO\\Zoo1\\", "PHOTO\\Copy\\");
    EXPECT_TRUE(exists("PHOTO/Copy/PHOTO000.JPG"));
    EXPECT_FALSE(exists("PHOTO/Copy/PHOTO001.JPG"));
    delete_folder("PHOTO\\Zoo1\\");
    EXPECT_FALSE(exists("PHOTO/Zoo1/PHOTO000.JPG"));
    // is_symlink looks at the link itself, while exists would follow it to the save. Because the
    // link is left in place, the Zoo1 folder remains too, although its ordinary photo is gone.
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/PHOTO/Zoo1/PHOTO001.JPG")); // the link stays, its file too
    EXPECT_TRUE(exists("SAVE/game.sav"));
}

TEST_F(PhotoFolders, MakingAFolderThatExistsFails) {
    // Success is any non-zero value and 0 means failure, including when the folder is already
    // there.
    EXPECT_NE(create_folder("PHOTO\\"), 0);
    EXPECT_EQ(create_folder("PHOTO\\"), 0);
    EXPECT_EQ(copy_file("PHOTO\\missing.jpg", "PHOTO\\x.jpg"), 0);
    EXPECT_EQ(copy_file("PHOTO", "x"), 0); // a folder copies nothing
    EXPECT_EQ(delete_file("PHOTO\\missing.jpg"), 0);
}

} // namespace
