// The game's answers to the application (GameShellSide) and to the folders below (GameSide), and the start
// straight into the demo park that stands in for the main menu until it exists.
#include "data/game_side.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "world/park/zoo.h"

namespace {

// Each group's cash at the start of the demo park.
constexpr float demo_park_cash = 100000.0f;
// The zoo of a blank park when the demo map cannot be had.
constexpr int blank_zoo_side = 100;

class GameShellAnswers : public GameShellSide, public GameSide {
public:
    // The application's questions.
    void run() override { game.run(); }
    void clear_world() override { game.clear_world(); }
    void deinit() override { game.deinit(); }
    void end() override { game.end(); }
    void process_clock() override { game_clock.process(); }
    bool autosave_requested() override { return game.autosave_requested != 0; }
    void clear_autosave_request() override { game.autosave_requested = 0; }
    void autosave() override { game.autosave(); }
    uint16_t scenario_level() override { return game.scenario_level; }
    uint16_t scenario_variant() override { return game.scenario_variant; }
    uint8_t scenario_result() override { return game.scenario_result; }
    void set_scenario_result(uint8_t result) override { game.scenario_result = result; }
    void set_all_goals_met() override { game.all_goals_met = 1; }
    void record_scenario(bool won) override {
        if (won) player_profile.scenario_won(game.scenario_level, game.scenario_variant);
        else player_profile.scenario_lost(game.scenario_level, game.scenario_variant);
    }

    // The lower folders' questions.
    float minute_of_day() override { return game_clock.minutes; }
    uint32_t season() override { return game_clock.season; }
    uint32_t clock_date() override { return game_clock.day; }
    uint32_t clock_time() override { return static_cast<uint32_t>(game_clock.minutes); }
    OpinionFirm* opinion_firm(uint16_t firm_id) override { return firm_array.get(firm_id); }
    void post_message(int type, uint16_t unit, uint16_t firm, const char* text) override {
        if (text) message_system.post(type, unit, firm, text);
        else message_system.post(type, unit, firm);
    }
};

GameShellAnswers answers;

} // namespace

void install_game_shell() {
    install_game_shell_side(&answers);
    install_game_side(&answers);
}

void uninstall_game_shell() {
    install_game_side(nullptr);
    install_game_shell_side(nullptr);
}

// To be replaced by the main menu: a free game on the demo park ("HARBOUR", or a blank park without it).
void Game::start_demo_park() {
    create_world();
    game_kind = 0;
    scenario_level = 0;
    time_limit = 999999;
    game_clock.init(2004, 4, 1);
    create_company_groups(demo_park_cash, demo_park_cash);
    Zoo* zoo = nullptr;
    if (ZooFileRecord* record = zoo_file_array.find("HARBOUR"))
        zoo = add_map_zoo(record, record->group_id, record->width, record->depth, true);
    if (!zoo) zoo = add_map_zoo(nullptr, 1, blank_zoo_side, blank_zoo_side, false);
    if (zoo) {
        park_view_shell().set_current_zoo(zoo->zoo_id);
        // The park's ground is built before the first frame, a piece a call (bounded, should a view never
        // say it is done).
        for (int piece = 0; piece < 100000 && park_view_shell().draw_terrain(*zoo, 0); ++piece) {}
    }
    game_app.set_speed(1, 0);
    game_app.set_mode(1);
}
