#pragma once
// A small running game to save and load in a scratch game folder: a group, a zoo with its firm, messages
// and goods, the clock at a date and a real time the test moves, and the error texts loaded.
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/save/game_file_array.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace test {

class SaveGame : public ::testing::Test {
protected:
    static inline uint32_t now = 1700000000;

    void SetUp() override {
        const std::string data = game_data_dir();
        ASSERT_TRUE(t_error.load((data + "/RESOURCE/T_ERROR.TXR").c_str()));
        ASSERT_TRUE(t_basic.load((data + "/RESOURCE/T_BASIC.TXR").c_str()));
        platform::fs_make_dir("SAVE");
        now = 1700000000;
        const int32_t seasons[4] = {3, 6, 9, 12};
        for (int i = 0; i < 4; ++i) {
            clock_constants.season_start[i] = seasons[i];
            clock_constants.season_read[i] = 1;
        }
        clock_constants.default_loan_rate = 8.0f;
        clock_constants.days_per_month = 1;
        game_clock.init(2004, 4, 1);
        game_clock.real_seconds = [] { return now; };
        firm_constants.standard_fee = 12.0f;
        firm_constants.max_messages = 50;
        group_array.add(30000.0f);
        group_array.add(1000001.0f);
        zoo_list.add(nullptr, 1, 8, 8);
        firm = firm_array.add(1, "Harbour Park");
        firm->fee = 14.5f;
        firm->post_message(5, 0, "A lion cub was born");
        firm->post_message(7, 0, "Visitors like the aquarium");
        goods_array.add(3, 2, 0)->sold = 12;
        goods_array.add(3, 0, 4)->revenue = 80.0f;
        game.game_kind = 0;
        game.time_limit = 999999;
        game_app.speed = 2.0f;
        game_app.running = 1;
        game_app.game_time = 123456;
    }
    void TearDown() override {
        game_file_array.clear();
        goods_array.clear();
        message_log.clear();
        firm_array.clear();
        group_array.clear();
        zoo_list.clear();
        t_error.free();
        t_basic.free();
    }

    // The record stream of the running game, written into a file of the save folder and read back as bytes.
    std::string write_stream(const char* name) {
        GameFileRecord r;
        File f;
        const std::string path = std::string("SAVE\\") + name;
        EXPECT_TRUE(open_save_file(f, path.c_str(), SaveOpen::create, 1));
        EXPECT_EQ(r.write_records(f), 1);
        f.close();
        return dir.read(std::string("SAVE/") + name);
    }
    // Read as a load reads: into a world without parks.
    bool read_stream(const char* name) {
        zoo_list.clear();
        GameFileRecord r;
        File f;
        const std::string path = std::string("SAVE\\") + name;
        if (!open_save_file(f, path.c_str(), SaveOpen::read, 1)) return false;
        return r.read_records(f) == 1;
    }
    // The offset of the n-th record marker's value (n from 1) in a record stream.
    static size_t marker_at(const std::string& stream, int n) {
        size_t at = std::string::npos;
        for (int k = 0; k < n; ++k) at = stream.find(std::string("\xEE\xEB\xAC\x2F", 4), at + 1);
        return at;
    }
    // A save of that name in SAVE\ whose record stream stays plain, as when the compressor declines it; edit
    // may change the stream first. The slot found after a rescan, or null.
    GameFileRecord* plain_save(const char* name, const std::function<void(std::string&)>& edit = nullptr) {
        std::string stream = write_stream(name);
        if (edit) {
            edit(stream);
            dir.write(std::string("SAVE/") + name, stream);
        }
        const std::string path = std::string("SAVE\\") + name;
        GameFileRecord record;
        File f;
        if (!record.set_file(path.c_str(), 0)) return nullptr;
        record.fill_header(0, name, save_kind_player);
        if (!open_save_file(f, path.c_str(), SaveOpen::append, 0) || !record.write_trailer(f)) return nullptr;
        f.close();
        game_file_array.scan(".\\", 1);
        return game_file_array.find(path.c_str());
    }
    // A player save into the slot of that file; the slot (found again after the rescan), or null.
    GameFileRecord* save_slot(const char* file_name, const char* save_name) {
        GameFileRecord* slot = game_file_array.find(file_name);
        if (!slot) slot = game_file_array.add(file_name, 0);
        if (!slot || !slot->save(save_name, save_kind_player)) return nullptr;
        game_file_array.scan(".\\", 1);
        return game_file_array.find(file_name);
    }
    // The first offset where two byte strings differ, or -1 when they are equal (short output on failure).
    static long first_difference(const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<long>(i);
        return a.size() == b.size() ? -1 : static_cast<long>(n);
    }
    bool exists(const char* game_path) {
        platform::FindEntry e;
        return platform::fs_stat(game_path, e);
    }
    std::string text(int32_t id) { return t_error.get(id); }

    TempGameDir dir;
    Firm* firm = nullptr;
};

} // namespace test
