#include "tests/game/save/save_fixture.h"
#include "world/park/zoo.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test::SaveGame;

class SaveFailure : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        slot = save_slot("SAVE\\KEEP.SAV", "kept");
        ASSERT_NE(slot, nullptr);
        kept = dir.read("SAVE/KEEP.SAV");
        game_file_array.set_message("");
    }
    void TearDown() override {
        platform::fs_fail_next_writes(0);
        platform::fs_fail_next_reads(0);
        game.clear_world();
        SaveGame::TearDown();
    }
    // Every file of the save folder but the slot's own.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/SAVE"))
            if (e.path().filename() != "KEEP.SAV") out.push_back(e.path().filename().string());
        return out;
    }

    GameFileRecord* slot = nullptr;
    std::string kept;
};

TEST_F(SaveFailure, AWriteFailingAnywhereKeepsThePreviousSave) {
    firm_array.get(1)->set_name("Changed since");
    int failed = 0;
    for (int k = 0; k < 5000; ++k) {
        platform::fs_fail_next_writes(1, k);
        game_file_array.set_message("");
        const int ok = slot->save("again", save_kind_player);
        const bool fired = !platform::fs_failures_pending();
        platform::fs_fail_next_writes(0);
        if (!fired) break; // past the last write
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "write " << k;
        if (ok) {
            // A failure the compressor absorbed: the stream stayed plain and the save is whole.
            game_file_array.scan(".\\", 1);
            slot = game_file_array.find("SAVE\\KEEP.SAV");
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->header.compressed, 0) << "write " << k;
            dir.write("SAVE/KEEP.SAV", kept);
            game_file_array.scan(".\\", 1);
            slot = game_file_array.find("SAVE\\KEEP.SAV");
            continue;
        }
        ++failed;
        EXPECT_EQ(test::SaveGame::first_difference(dir.read("SAVE/KEEP.SAV"), kept), -1) << "write " << k;
        EXPECT_EQ(std::string(game_file_array.message), text(save_text_write_failed));
    }
    // The save gathers its fields into a few large writes (stream, expansion, header, trailer); each one failed.
    EXPECT_GE(failed, 4);
    // The last save met no failure: it went through whole.
    game_file_array.scan(".\\", 1);
    slot = game_file_array.find("SAVE\\KEEP.SAV");
    ASSERT_NE(slot, nullptr);
    firm_array.get(1)->set_name("Other");
    ASSERT_EQ(slot->load(), 1);
    EXPECT_STREQ(firm_array.get(1)->name, "Changed since");
}

TEST_F(SaveFailure, ASaveKilledHalfWayLeavesALoadableSave) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            firm_array.get(1)->set_name("Saved by the child");
            for (;;) slot->save("child", save_kind_player);
        }
        usleep(static_cast<useconds_t>(3000 + attempt * 7000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        game_file_array.scan(".\\", 1);
        slot = game_file_array.find("SAVE\\KEEP.SAV");
        ASSERT_NE(slot, nullptr) << "attempt " << attempt;
        firm_array.get(1)->set_name("Neither");
        ASSERT_EQ(slot->load(), 1) << "attempt " << attempt;
        const std::string name = firm_array.get(1)->name;
        EXPECT_TRUE(name == "Harbour Park" || name == "Saved by the child") << name;
        if (name == "Harbour Park") {
            EXPECT_EQ(test::SaveGame::first_difference(dir.read("SAVE/KEEP.SAV"), kept), -1);
        }
        // What the killed save left beside the slot is never listed.
        for (const std::string& f : leftovers()) EXPECT_EQ(game_file_array.find(("SAVE\\" + f).c_str()), nullptr);
        dir.write("SAVE/KEEP.SAV", kept);
        game_file_array.scan(".\\", 1);
        slot = game_file_array.find("SAVE\\KEEP.SAV");
        firm_array.get(1)->set_name("Harbour Park");
    }
}

TEST_F(SaveFailure, ATruncatedOrFlippedFileIsRefusedBeforeTheGameChanges) {
    test::ScriptedDialogs boxes;
    const size_t trailer = kept.size() - 8 - SaveHeader::size;
    std::vector<std::string> damaged;
    for (size_t cut : {size_t(0), size_t(3), trailer / 2, trailer, trailer + 100, kept.size() - 1})
        damaged.push_back(kept.substr(0, cut));
    for (size_t at : {kept.size() - 1, kept.size() - 6, trailer, trailer + 132}) {
        std::string b = kept;
        b[at] = static_cast<char>(b[at] ^ 0x5A);
        damaged.push_back(b);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        dir.write("SAVE/KEEP.SAV", damaged[i]);
        firm_array.get(1)->set_name("Running");
        game_file_array.set_message("");
        EXPECT_FALSE(game.load_game(*slot)) << "case " << i;
        ASSERT_NE(firm_array.get(1), nullptr) << "case " << i;
        EXPECT_STREQ(firm_array.get(1)->name, "Running") << "case " << i;
        EXPECT_FALSE(std::string(game_file_array.message).empty()) << "case " << i;
        EXPECT_FALSE(exists("SAVE\\loadgame.TMP")) << "case " << i;
    }
    EXPECT_EQ(boxes.shown_count(), damaged.size());
}

TEST_F(SaveFailure, AFlippedStreamIsRefusedWithItsText) {
    test::ScriptedDialogs boxes;
    const size_t trailer = kept.size() - 8 - SaveHeader::size;
    // Flips early enough that the codes after them decode wrong and break the stream's markers; a flip in the
    // last codes may only change a field's value, which the stream has no check for.
    for (size_t at : {size_t(0), size_t(5), trailer / 3, trailer / 2, trailer * 3 / 4}) {
        std::string b = kept;
        b[at] = static_cast<char>(b[at] ^ 0x5A);
        dir.write("SAVE/KEEP.SAV", b);
        game_file_array.set_message("");
        EXPECT_FALSE(game.load_game(*slot)) << "byte " << at;
        EXPECT_EQ(std::string(game_file_array.message), text(save_text_read_failed)) << "byte " << at;
        EXPECT_FALSE(exists("SAVE\\loadgame.TMP")) << "byte " << at;
        EXPECT_EQ(game.loading, 0);
    }
}

TEST_F(SaveFailure, ALoadThatFailsAfterTheClearPutsTheRunningGameBack) {
    test::ScriptedDialogs boxes;
    // A plain stream whose fifth marker is spoilt: the first marker passes the checks.
    GameFileRecord* half = plain_save("HALF.SAV", [](std::string& stream) { stream[marker_at(stream, 5)] = 0; });
    ASSERT_NE(half, nullptr);

    game.world_created = 1;
    firm_array.get(1)->set_name("Running");
    game_app.game_time = 654321;
    EXPECT_FALSE(game.load_game(*half));
    EXPECT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), text(save_text_read_failed));
    // The running game is back, not the half-read one nor a fresh park.
    EXPECT_EQ(game.world_created, 1);
    EXPECT_EQ(game.loading, 0);
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_STREQ(firm_array.get(1)->name, "Running");
    EXPECT_EQ(game_app.game_time, 654321u);
    EXPECT_FALSE(exists(kept_game_name));
}

TEST_F(SaveFailure, ALoadThatFailsWithoutARunningGameStartsTheDemoPark) {
    test::ScriptedDialogs boxes;
    GameFileRecord* half = plain_save("HALF.SAV", [](std::string& stream) { stream[marker_at(stream, 5)] = 0; });
    ASSERT_NE(half, nullptr);

    game.world_created = 0;
    EXPECT_FALSE(game.load_game(*half));
    EXPECT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), text(save_text_read_failed));
    // The demo park runs in place of the half-read game: its own firm, not the saved one.
    EXPECT_EQ(game.world_created, 1);
    EXPECT_EQ(game.loading, 0);
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_STRNE(firm_array.get(1)->name, "Harbour Park");
}

TEST_F(SaveFailure, ALoadedGameReplacesTheRunningOne) {
    // A world of groups and goods alone.
    zoo_list.clear();
    firm_array.clear();
    group_array.get(1)->add_asset(0, 5000.0f);
    const float cash = group_array.get(1)->cash();
    game.scenario_level = 9;
    ASSERT_NE(save_slot("SAVE\\KEEP.SAV", "groups"), nullptr);
    slot = game_file_array.find("SAVE\\KEEP.SAV");
    group_array.get(1)->add_asset(0, -2000.0f);
    game.scenario_level = 0;
    game.world_created = 1;
    ASSERT_TRUE(game.load_game(*slot));
    EXPECT_FLOAT_EQ(group_array.get(1)->cash(), cash);
    EXPECT_EQ(goods_array.get(2)->revenue, 80.0f);
    EXPECT_EQ(game.scenario_level, 9);
    EXPECT_EQ(game.world_created, 1);
    EXPECT_FALSE(exists("SAVE\\loadgame.TMP"));
}

TEST_F(SaveFailure, ALoadedGameSettlesTheDryCellsOfItsParksAsAStartDoes) {
    // A dry cell with a stray water level and its level's top bit; a cell of water keeps its level.
    Zoo* zoo = zoo_list.zoo(1);
    ASSERT_NE(zoo, nullptr);
    ZooCell& dry = *zoo->cell(3, 3);
    ASSERT_EQ(dry.water_kind(), 0);
    dry.words[2] = 0x8000 | 1000;
    ASSERT_NE(save_slot("SAVE\\DRY.SAV", "dry"), nullptr);
    slot = game_file_array.find("SAVE\\DRY.SAV");
    game.world_created = 1;
    ASSERT_TRUE(game.load_game(*slot));
    ASSERT_EQ(zoo_list.count(), 1);
    const ZooCell& loaded = *zoo_list.zoo(1)->cell(3, 3);
    EXPECT_EQ(loaded.water_level(), zoo_no_water_level);
    EXPECT_EQ(loaded.words[2] & 0x8000, 0x8000) << "the level's top bit stays";
}

// The park's donations and visit figures are the running game's and come back whole with a load.
TEST_F(SaveFailure, AParksDonationsAndVisitFiguresComeBackWithALoad) {
    Zoo* zoo = zoo_list.zoo(1);
    ASSERT_NE(zoo, nullptr);
    zoo->donation_total = 250;
    zoo->departed_visitors = 40;
    zoo->total_visit_hours = 200;
    zoo->average_visit_hours = 5;
    ASSERT_NE(save_slot("SAVE\\FIGURES.SAV", "figures"), nullptr);
    zoo->donation_total = zoo->departed_visitors = zoo->total_visit_hours = zoo->average_visit_hours = 0;
    game.world_created = 1;
    ASSERT_TRUE(game.load_game(*game_file_array.find("SAVE\\FIGURES.SAV")));
    const Zoo* back = zoo_list.zoo(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->donation_total, 250);
    EXPECT_EQ(back->departed_visitors, 40);
    EXPECT_EQ(back->total_visit_hours, 200);
    EXPECT_EQ(back->average_visit_hours, 5);
}

} // namespace
