// The rare animals' model files, made from the normal ones with their texture names replaced.
#include "data/living/model_species_res.h"
#include "platform/fs.h"

#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string z(const std::string& s) { return s + std::string(1, '\0'); }

class RareModels : public ::testing::Test {
protected:
    bool exists(const std::string& relative) {
        platform::FindEntry e;
        return platform::fs_stat(relative.c_str(), e);
    }
    test::TempGameDir dir;
};

TEST_F(RareModels, TexturesPatchedInModelsOtherFilesCopied) {
    // Both occurrences are patched; a match at the very end of the file writes no zero past it.
    const std::string tiger = "head" + z("tiger.bmp") + "legs" + z("tiger.bmp") + "tail tigerbaby.bmp";
    dir.write("MODEL/ANIMAL/tiger.AM1", tiger);
    // Only the second texture occurs: it is patched instead.
    dir.write("MODEL/ANIMAL/tiger_cub.AM1", "cub" + z("tigerbaby.bmp") + "end");
    dir.write("MODEL/ANIMAL/tiger#2.AM1", "far tiger.bmp");
    dir.write("MODEL/ANIMAL/tiger.AM3", std::string("bones tiger.bmp\0\x01\xff", 19));
    dir.write("MODEL/ANIMAL/TIGER#S.SMO", "shadow");
    dir.write("MODEL/ANIMAL/tigerlily#s.AM1", "shadow tiger.bmp");
    dir.write("MODEL/ANIMAL/zebra.AM1", "skin zebra.bmp");
    dir.write("MODEL/ANIMAL/lion.AM1", "lion.bmp");
    dir.write("MODEL/ANIMAL/sub/tiger.AM1", "deeper");

    ModelSpeciesRes::create_rare_models();

    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareTiger.AM1"),
              "head" + z("RareTiger") + "legs" + z("RareTiger") + "tail tigerbaby.bmp");
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareTiger_cub.AM1"), "cub" + z("RareTiger") + "bmp" + z("") + "end");
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareTiger#2.AM1"), "far RareTiger");
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareTiger.AM3"), std::string("bones tiger.bmp\0\x01\xff", 19));
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareTiger#S.SMO"));
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareTigerlily#s.AM1"));
    // Two rows share the zebra.
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareZebra.AM1"), "skin RareZebra");
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareHorse.AM1"), "skin RareHorse");
    EXPECT_EQ(dir.read("MODEL/ANIMAL/zebra.AM1"), "skin zebra.bmp");
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\sub\\RareTiger.AM1"));
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareTiger.AM1.tmp"));
}

TEST_F(RareModels, ExistingTargetsAreReplaced) {
    dir.write("MODEL/ANIMAL/gorilla.AM1", "fur gorilla.bmp!");
    dir.write("MODEL/ANIMAL/RareGorilla.AM1", "an older, longer copy of the file");
    ModelSpeciesRes::create_rare_model(rare_model_rows[2]);
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareGorilla.AM1"), "fur " + z("RareGorilla"));
}

TEST_F(RareModels, FailedWriteLeavesThatTargetOut) {
    dir.write("MODEL/ANIMAL/rhino.AM1", "rhino.bmp");
    dir.write("MODEL/ANIMAL/rhino.AM3", "bones");
    dir.write("MODEL/ANIMAL/RareRhino.AM3", "old bones");
    // Files go in name order: the first one's write fails, so its target is neither made nor left half
    // written; the next one is still copied.
    platform::fs_fail_next_writes(1);
    ModelSpeciesRes::create_rare_model(rare_model_rows[4]);
    EXPECT_FALSE(platform::fs_failures_pending());
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareRhino.AM1"));
    EXPECT_EQ(dir.read("MODEL/ANIMAL/RareRhino.AM3"), "bones");
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareRhino.AM1.tmp"));
    EXPECT_FALSE(exists("MODEL\\ANIMAL\\RareRhino.AM3.tmp"));
}

TEST_F(RareModels, NoSourceFilesMakeNothing) {
    dir.write("MODEL/ANIMAL/lion.AM1", "lion.bmp");
    ModelSpeciesRes::create_rare_models();
    std::vector<platform::FindEntry> found;
    platform::fs_find("MODEL\\ANIMAL\\Rare*.*", found);
    EXPECT_TRUE(found.empty());
}

} // namespace
