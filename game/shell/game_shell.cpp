// The game's answers to the application (GameShellSide) and to the folders below (GameSide), and the start
// straight into the demo park that stands in for the main menu until it exists.
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/panel_steps.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/shell/animal_game_answers.h"
#include "game/shell/curer_answers.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "game/shell/park_figures.h"
#include "game/shell/staff_game_answers.h"
#include "game/shell/unit_game_answers.h"
#include "game/shell/visitor_game_answers.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

namespace {

// The player's cash at the start of the demo park.
constexpr int32_t demo_park_cash = 100000;
const char* const demo_map = "HARBOUR";
const char* const demo_entrance = "ZOO_ENTRANCE";
const char* const demo_firm = "Harbour Zoo"; // the demo park's own name, not the new firm's placeholder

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
    bool main_menu_open() override { return panel_steps().is_open(GamePanel::main_menu); }
    void post_message(int type, uint16_t unit, uint16_t firm, const char* text) override {
        if (text) message_system.post(type, unit, firm, text);
        else message_system.post(type, unit, firm);
    }
    void post_message_with(int type, uint16_t unit, uint16_t firm, const char* first, const char* second) override {
        message_system.post(type, unit, firm, first ? first : "", second ? second : "");
    }
};

GameShellAnswers answers;

} // namespace

void install_game_shell() {
    install_game_shell_side(&answers);
    install_game_side(&answers);
    install_animal_game_answers();
    install_curer_answers();
    install_staff_game_answers();
    install_unit_game_answers();
    install_visitor_game_answers();
    install_park_figures();
}

void uninstall_game_shell() {
    uninstall_park_figures();
    uninstall_visitor_game_answers();
    uninstall_unit_game_answers();
    uninstall_staff_game_answers();
    uninstall_curer_answers();
    uninstall_animal_game_answers();
    install_game_side(nullptr);
    install_game_shell_side(nullptr);
}

const char* Game::demo_park_map() { return demo_map; }

// A free game on the demo park ("HARBOUR", or a blank park without it) with every researchable subspecies free
// and the demo entrance, open to visitors.
void Game::start_demo_park() {
    FreeGameSettings settings;
    settings.cash = demo_park_cash;
    settings.species_share = 100;
    settings.entrance_item = static_cast<int16_t>(item_res.find_item_info(demo_entrance));
    settings.map_file = demo_map;
    settings.firm_name = demo_firm;
    settings.keep_map_units = true; // the demo shows its park with its residents
    GameRequest request;
    request.settings = &settings;
    if (!start_game(request)) return;
    // A free game starts closed until the player opens it; nothing offers that yet, so the demo opens at once
    // and its visitors arrive.
    for (int32_t k = 1; k <= zoo_list.count(); ++k)
        if (Zoo* zoo = zoo_list.zoo(k)) zoo->open();
}
