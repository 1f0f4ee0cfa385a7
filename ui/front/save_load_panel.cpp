/*
 * Lists the saved games that fit the mode and player, and saves, loads or deletes them. fill_list
 * turns the records of game_file_array into sorted row buttons that carry record ids; selected is
 * a 1-based index into those rows, and a change of it reloads the thumbnail. A chosen row leads to
 * the name box, a question or a direct load, and the callbacks reach save_game, load_selected or
 * delete_selected. Saving and deleting rescan the files and refill the list, so records are looked
 * up afresh afterwards. A leaving step given to open waits until finish has closed the panel.
 */
#include "ui/front/save_load_panel.h"

#include "data/career/scenario_res.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/career/player_profile.h"
#include "game/media/media_folders.h"
#include "game/save/game_file_array.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/d3dx9_image.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "ui/fade_io_box.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "view/question_box.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

SaveLoadPanel save_load_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t title_colour = 0xFF00CCFFu;
constexpr uint32_t row_ink = 0xFF0A2A34u; // deep teal on the rows' sand
// Counted from the box's corner; each row follows the one above without a gap, as its bottom is
// the next top minus 1.
constexpr int32_t row_x1 = 171, row_y1 = 41, row_x2 = 468, row_height = 24;
// One mebibyte; a bigger file counts as no thumbnail.
constexpr uint32_t largest_thumbnail = 1u << 20;
// t_gameop texts.
constexpr int32_t text_new_save = 35, text_delete = 36, text_load = 37, text_name = 38, text_level = 41, text_zoo = 42,
                  text_saved = 61, text_scenario = 62, text_game_date = 63, text_saved_on = 64;
constexpr int32_t text_damaged = 15; // of t_error

// The save file's name without its folder and extension.
std::string base_name(const char* file_name) {
    std::string name = file_name ? file_name : "";
    if (const size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

void show_save_error() {
    // The message is passed as an argument and not as the format, so a percent sign in it prints
    // as it is. An empty message shows nothing.
    if (game_file_array.message[0]) error_reporter.message("%s", game_file_array.message);
}

// Builds the four state names from one base, "Con" giving "Con_ou" to "Con_di". A name buffer
// holds a base of at most 8 letters with its suffix. Help may be null, as for the cancel button,
// whose key depends on the mode and comes with open.
void init_command(Button& b, int32_t x, int32_t y, const char* base, const char* help) {
    char names[4][12];
    const char* suffixes[4] = {"_ou", "_do", "_ov", "_di"};
    for (int s = 0; s < 4; ++s) std::snprintf(names[s], sizeof names[s], "%s%s", base, suffixes[s]);
    b.init(x, y, &loadsave_sprites, names[0], names[1], names[2], names[3], 1, 0, 0, 1, 1, 0, -1, -1);
    if (help) b.set_help(help);
}

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// The scenario a scenario game's header names; null for a level or variant outside the table.
const ScenarioInfo* header_scenario(const GameFileRecord& r) {
    return scenario_res.get_scenario(r.header.scenario_level, r.header.scenario_variant);
}

int32_t answer_new_save(uint8_t answer) {
    // A null record makes save_game create a new file.
    if (answer == 1) save_load_panel.save_game(nullptr, input_box.field.text());
    return 1;
}

int32_t answer_overwrite(uint8_t answer) {
    if (answer == 1)
        if (GameFileRecord* r = save_load_panel.selected_record()) save_load_panel.save_game(r, input_box.field.text());
    return 1;
}

int32_t answer_load(uint8_t answer) {
    if (answer == 1) save_load_panel.load_selected();
    return 1;
}

int32_t answer_delete(uint8_t answer) {
    if (answer == 1) save_load_panel.delete_selected();
    return 1;
}

} // namespace

// Gate for delete_selected: a file whose name has another form is not removed.
bool SaveLoadPanel::numbered_save(const char* file_name) {
    if (!file_name) return false;
    const std::string name = file_name;
    // "SAVE\" + "TWD" + four digits + ".SAV", in any letter case, nothing more.
    if (name.size() != 16) return false;
    // The length check above keeps every index within the name. Only the name is raised to upper
    // case, so the text compared with must be upper case already. The cast matters because toupper
    // and isdigit are undefined for negative char values.
    auto same = [&](size_t at, const char* text) {
        for (size_t k = 0; text[k]; ++k)
            if (std::toupper(static_cast<unsigned char>(name[at + k])) != text[k]) return false;
        return true;
    };
    if (!same(0, "SAVE\\TWD") || !same(12, ".SAV")) return false;
    for (size_t k = 8; k < 12; ++k)
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
    return true;
}

int32_t SaveLoadPanel::on_init() {
    // Sets the corner from which all the places below are counted.
    centre(box_width, box_height);
    const int32_t x = x1, y = y1;
    sprite_set = &loadsave_sprites;
    thumbnail = nullptr;
    init_command(ok_button, x + 405, y + 255, "Con", "SaveOK");
    ok_button.set_disabled_help("SaveDiOk");
    init_command(cancel_button, x + 443, y + 255, "Can", nullptr);
    init_command(close_button, x + 468, y, "Close", "CloseD");
    init_command(delete_button, x + 329, y + 255, "del", "DelSave");
    delete_button.set_disabled_help("DelSaveD");
    rows.clear();
    selected = -1;
    list_bar.init_list(x + 470, y + 39, x + 480, y + 235, 1, draw_vscroll_bar, 0, 1, 1);
    // A range of 1 means nothing to scroll: the bar is neither drawn nor polled until fill_list
    // finds more rows than fit.
    list_bar.configure(1, 1, 1);
    list_bar.wheel_enabled = 1;
    list_bar.set_wheel_area(x + row_x1, y + row_y1, x + row_x2, y + 235);
    return 1;
}

int32_t SaveLoadPanel::on_deinit() {
    release_thumbnail();
    if (shared_texture) texture_manager.release(shared_texture);
    // Cleared so that draw loads the texture again after another set-up.
    shared_texture = nullptr;
    rows.clear();
    for (Button* b : {&ok_button, &cancel_button, &close_button, &delete_button}) b->reset();
    list_bar.reset();
    return 1;
}

void SaveLoadPanel::open(int32_t new_mode, uint8_t career, uint8_t action) {
    close_view_panels(0, 0);
    // Any value other than load_mode opens the panel for saving.
    mode = new_mode == load_mode ? load_mode : save_mode;
    career_only = career ? 1 : 0;
    // Kept until the panel closes; finish carries it out, a plain close drops it.
    close_action = action;
    cancel_button.set_help(mode == save_mode ? "SaveCanc" : "LoadCanc");
    ok_button.set_disabled_help(mode == save_mode ? "SaveDiOk" : "LoadDiOk");
    // Drops the old selection and its thumbnail before the rows are rebuilt.
    clear_selection();
    fill_list(0);
    Panel::open();
}

void SaveLoadPanel::close() {
    Panel::close();
    // Forgets the pending step, so that it cannot run at the end of a later visit.
    close_action = no_action;
}

// Closes the panel and takes the pending leaving step, if there is one. The result tells the
// caller whether a step was taken; on false, detect may go back to the pause menu.
bool SaveLoadPanel::finish() {
    // Copied first, because close resets it.
    const uint8_t action = close_action;
    close();
    // Only 1 to 4 are leaving steps; anything else, no_action included, just closes the panel.
    if (action < OptionMenu::leave_restart || action > OptionMenu::leave_selection) return false;
    OptionMenu::leave(OptionMenu::Leave(action));
    return true;
}

// Keeps the rows themselves and drops their marks, the index and the picture.
void SaveLoadPanel::clear_selection() {
    selected = -1;
    delete_button.enabled = 0;
    for (auto& row : rows) row->pressed = 0;
    release_thumbnail();
}

bool SaveLoadPanel::listed(const GameFileRecord& r) const {
    const SaveHeader& h = r.header;
    // The general list hides career games, that is kind 1 from level 7 on; a kind 1 game of level
    // 3 is still listed.
    if (!career_only) return !(h.game_kind == 1 && h.scenario_level >= 7);
    const PlayerProfile* profile = player_profile_array.current();
    // The career list needs a current profile and shows the games bearing its serial; without a
    // profile it holds no saved game.
    return h.game_kind == 1 && profile && h.profile_serial == profile->serial;
}

// Rebuilds all rows, sorts them, selects the one with the given record id (0 for none), then fits
// the scroll bar, the delete button and the thumbnail to the result.
void SaveLoadPanel::fill_list(int32_t select_id) {
    rows.clear();
    const int32_t x = x1, y = y1;
    auto add_row = [&](int32_t id, const char* help) {
        auto row = std::make_unique<Button>();
        // Every row starts at the first row's place; draw moves the visible ones to where they
        // belong.
        row->init_plain(x + row_x1, y + row_y1, x + row_x2, y + row_y1 + row_height - 1, draw_list_row, 0, 0, 0, 1, 1);
        // The link from row to record: a record's id, or 0 for the new-save row.
        row->user_value = id;
        row->set_help(help);
        rows.push_back(std::move(row));
    };
    if (mode == save_mode) add_row(0, "SaveNew");
    // Records are numbered from 1, which leaves 0 free for the new-save row.
    for (int32_t i = 1; i <= game_file_array.count(); ++i) {
        const GameFileRecord* r = game_file_array.record(i);
        if (r && listed(*r)) add_row(r->id, mode == save_mode ? "SaveFile" : "LoadFile");
    }
    // The new-save row first; then auto saves, quick saves and the player's, each newest first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const GameFileRecord* ra = game_file_array.record(a->user_value);
        const GameFileRecord* rb = game_file_array.record(b->user_value);
        // A row without a record sorts before one with a record, and two without count as equal,
        // as the sort requires of its comparison.
        if (!ra || !rb) return !ra && rb;
        // The higher kind value comes first, and within one kind the later local save time.
        if (ra->header.save_kind != rb->header.save_kind) return ra->header.save_kind > rb->header.save_kind;
        return ra->header.saved_local > rb->header.saved_local;
    });
    selected = -1;
    for (size_t k = 0; k < rows.size(); ++k) {
        // An id of 0 selects nothing, not even the new-save row that carries it.
        rows[k]->pressed = select_id != 0 && rows[k]->user_value == select_id;
        if (rows[k]->pressed) selected = int32_t(k) + 1;
    }
    const int32_t count = int32_t(rows.size());
    // The last position is the one at which the final row is the lowest visible. Were eight rows
    // visible, ten rows would give 10 - 7 = 3, and position 3 shows rows 3 to 10.
    list_bar.configure(1, count >= visible_rows + 1 ? count - (visible_rows - 1) : 1, 1);
    // Brings the selected row to the top of the list, or as near as the last position allows.
    if (select_id != 0 && selected > 0) list_bar.set_position(std::min(selected, list_bar.max_position()));
    delete_button.enabled = selected_record() != nullptr;
    load_thumbnail();
}

// Null without a selection, for the new-save row and for an id that has no record any more.
// Callers that must tell the new-save row apart look at the row's user_value.
GameFileRecord* SaveLoadPanel::selected_record() const {
    if (selected < 1 || selected > int32_t(rows.size())) return nullptr;
    const int32_t id = rows[size_t(selected - 1)]->user_value;
    return id ? game_file_array.record(id) : nullptr;
}

void SaveLoadPanel::release_thumbnail() {
    if (thumbnail) texture_manager.release(thumbnail);
    // Cleared so that a second call releases nothing twice.
    thumbnail = nullptr;
}

// Shows the selected record's picture. Each failure on the way returns with no thumbnail set,
// which draw takes as nothing to show.
void SaveLoadPanel::load_thumbnail() {
    release_thumbnail();
    const GameFileRecord* r = selected_record();
    if (!r || !device_object.device) return;
    char name[GameFileArray::name_size + 8] = {};
    r->thumbnail_name(name);
    // Read from its own path, so that a thumbnail written again is never taken from a cache by name; a
    // save without one shows none.
    const int handle = platform::fs_open_read(name);
    if (handle < 0) return;
    const int64_t size = platform::fs_size(handle);
    // A size that is zero, negative or above the limit leaves the buffer empty; the read is then
    // skipped, but the handle is still closed below.
    std::vector<uint8_t> bytes(size > 0 && size <= int64_t(largest_thumbnail) ? size_t(size) : 0);
    uint32_t got = 0;
    const bool read =
        !bytes.empty() && platform::fs_read(handle, bytes.data(), uint32_t(bytes.size()), &got) && got == bytes.size();
    platform::fs_close(handle);
    if (!read) return;
    const uint32_t size_read = got;
    using namespace d3d;
    IDirect3DTexture9* t = nullptr;
    // Decoded with a single mip level, from memory.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device_object.device, bytes.data(), size_read, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 0, nullptr, nullptr, &t)) ||
        !t)
        return;
    ::Texture2D* texture = texture_manager.new_texture2d();
    texture->attach_device(t, ::Texture::kind_2d);
    // Gives up the reference that the creation call returned; the wrapper holds the texture from
    // here on.
    t->Release();
    thumbnail = texture;
}

// What the OK button and a double click on a row do: saving asks for a name, loading asks for
// consent.
void SaveLoadPanel::row_action() {
    if (selected < 1 || selected > int32_t(rows.size())) return;
    const int32_t id = rows[size_t(selected - 1)]->user_value;
    GameFileRecord* r = selected_record();
    if (mode == save_mode) {
        // An existing save offers its old name for editing; the new-save row starts with an empty
        // field.
        input_box.show(&font_verdana_12_bold, t_gameop.get(text_name), id == 0 ? answer_new_save : answer_overwrite,
                       &font_verdana_12_bold, r ? r->header.save_name : "", 2, white, white, "i_save");
        return;
    }
    if (!r) return;
    // Over the main menu the game loads at once; elsewhere the player is asked, since a running
    // game would be given up.
    if (main_menu.is_open) load_selected();
    else question_box().show(t_gameop.get(text_load), answer_load, 2, "i_que");
}

// Writes the running game over the given record, or into a new numbered file when it is null.
// Success selects the saved file and finishes the panel; failure leaves the panel open with its
// leaving step still pending.
bool SaveLoadPanel::save_game(GameFileRecord* over, const char* name) {
    sound_man.stop_all(2);
    game_file_array.set_message("");
    char file_name[GameFileArray::name_size] = {};
    if (over) {
        // The name is copied because the record is not used past the rescan; the saved file is
        // found again by this name.
        std::snprintf(file_name, sizeof file_name, "%s", over->file_name);
    } else if (!game_file_array.make_name("TWD", file_name) || !(over = game_file_array.add(file_name, 0))) {
        // No number is free: the message says so and nothing is written.
        show_save_error();
        return false;
    }
    progress_screen.set_mode(ProgressScreen::mode_off);
    // The save replaces the old file only once it is whole: a failure keeps it, and its thumbnail.
    if (!over->save(name ? name : "", save_kind_player)) {
        show_save_error();
        // The rescan clears the list's message; the failure's text stays readable after it.
        const std::string error = game_file_array.message;
        game_file_array.scan(".\\", 1);
        fill_list(0);
        game_file_array.set_message(error.c_str());
        return false;
    }
    // Has to come before the rescan, while the record is still the one just saved. Without a view
    // no picture is written.
    if (zoo_view.view) over->save_thumbnail(*zoo_view.view);
    game_file_array.scan(".\\", 1);
    const GameFileRecord* saved = game_file_array.find(file_name);
    clear_selection();
    // Selects by the id found after the rescan, not by the one the record had before.
    fill_list(saved ? saved->id : 0);
    store_save_photos(base_name(file_name).c_str());
    // A pending leaving step runs here, so the game is already written by the time it is left.
    finish();
    fade_io_box.show(&font_verdana_12_bold, t_gameop.get(text_saved), 1000, 3000, white);
    return true;
}

// Starts the selected game. The front-end screens close before the start and are opened again if
// it fails; this panel closes only on success, so the player can pick another file.
bool SaveLoadPanel::load_selected() {
    GameFileRecord* r = selected_record();
    if (!r) return false;
    // A scenario game names its scenario by level and variant: one outside the table is a damaged file.
    if (r->header.game_kind == 1 && !header_scenario(*r)) {
        error_reporter.message("%s", t_error.get(text_damaged));
        return false;
    }
    GameRequest request;
    request.mode = r->header.game_kind;
    request.level = r->header.scenario_level;
    request.variant = r->header.scenario_variant;
    request.load = 1;
    request.file = r;
    game.show_load_progress(*r);
    const bool from_menu = main_menu.is_open;
    if (from_menu) main_menu.close();
    // The career flow (its selection screen among its steps) gives way to the loaded game.
    const bool from_career = scenario_panel.is_open;
    // Read before the panel closes, to return to the same step after a failure.
    const int16_t career_step = scenario_panel.step;
    if (from_career) scenario_panel.close();
    const bool loaded = game.start_game(request);
    progress_screen.finish();
    if (!loaded) {
        if (from_menu) main_menu.open();
        // Opened after the main menu, so both are back in their earlier order.
        if (from_career) scenario_panel.open(career_step);
        return false;
    }
    // Uses close and not finish: a pending leaving step would act on the game just loaded, so it
    // is dropped.
    close();
    return true;
}

bool SaveLoadPanel::delete_selected() {
    const GameFileRecord* r = selected_record();
    if (!r || !numbered_save(r->file_name)) return false;
    // The file name and the thumbnail's name are both copied now, as the record is not touched
    // again once the files go and the list is rescanned.
    const std::string file_name = r->file_name;
    char thumb[GameFileArray::name_size + 8] = {};
    r->thumbnail_name(thumb);
    release_thumbnail();
    platform::FindEntry entry;
    // The entry must exist and be a file; a directory of that name is left alone. The thumbnail
    // below gets the same test, and its absence does not stop the rest.
    if (platform::fs_stat(file_name.c_str(), entry) && !entry.is_dir) platform::fs_remove(file_name.c_str());
    if (platform::fs_stat(thumb, entry) && !entry.is_dir) platform::fs_remove(thumb);
    delete_save_photos(base_name(file_name.c_str()).c_str());
    game_file_array.scan(".\\", 1);
    clear_selection();
    fill_list(0);
    return true;
}

// Tries the command buttons first, then the scroll bar, then the visible rows. The result is 0 on
// each path, even after a click that was handled.
int32_t SaveLoadPanel::detect(int32_t blocked) {
    if (blocked) return 0;
    if (clicked(ok_button)) {
        if (selected < 1) finish();
        else row_action();
        return 0;
    }
    if (clicked(cancel_button) || clicked(close_button)) {
        // A leaving step takes the player on; otherwise back to the pause menu, unless a front-end screen
        // is behind.
        if (!finish() && !main_menu.is_open && !scenario_path_panel.is_open) option_menu.open();
        return 0;
    }
    if (clicked(delete_button)) {
        if (selected_record()) question_box().show(t_gameop.get(text_delete), answer_delete, 2, "i_que");
        return 0;
    }
    // Input taken by the scroll bar does not reach the rows in the same call.
    if (list_bar.range > 1 && list_bar.detect_vertical() != 0) return 0;
    // The position counts from 1 and the row index from 0, so position 3 starts at index 2.
    const int32_t first = list_bar.position - 1;
    for (int32_t k = first; k < first + visible_rows && k < int32_t(rows.size()); ++k) {
        Button& row = *rows[size_t(k)];
        // The double click is asked for separately before the normal test; either one selects the
        // row, but only the double click acts on it.
        const bool twice = row.detect_double_click(0) != 0;
        const int32_t result = row.detect(0, 0, -1, 0, 0, 0);
        // Rows show the selection only; a press never toggles them.
        row.pressed = selected == k + 1;
        if (!twice && result != Button::left_click) continue;
        if (selected >= 1 && selected <= int32_t(rows.size())) rows[size_t(selected - 1)]->pressed = 0;
        selected = k + 1;
        row.pressed = 1;
        // The new-save row has no file that could be deleted.
        delete_button.enabled = row.user_value != 0;
        load_thumbnail();
        if (twice) row_action();
        // One click picks one row, and no row is touched again after row_action.
        break;
    }
    return 0;
}

int32_t SaveLoadPanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("LOADSAVE", 1);
    if (!shared_texture) shared_texture = texture_manager.load("COMMONIS", 1);
    const SpriteSet* set = &loadsave_sprites;
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, set);
    draw_sprite(x + 37, y + 41, "screen", set);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 9, t_opmenu.get(mode == load_mode ? 6 : 7), title_colour);

    const int32_t first = list_bar.position - 1;
    for (int32_t k = 0; k < visible_rows && first + k < int32_t(rows.size()); ++k) {
        Button& row = *rows[size_t(first + k)];
        const int32_t top = y + row_y1 + row_height * k;
        // Gives the visible rows their places, which are also their click areas. Rows scrolled out
        // keep old ones, but detect looks at the visible range only.
        row.move(x + row_x1, top, x + row_x2, top + row_height - 1, 0);
        row.draw();
        const GameFileRecord* r = row.user_value ? game_file_array.record(row.user_value) : nullptr;
        const char* text = r ? r->header.save_name : t_gameop.get(text_new_save);
        font_verdana_10_bold.draw_text_vcentred(row.x1 + 6, row.y1, row.y2, text, row_ink, row.x2 - 8);
    }
    // Refreshed at each draw, so the other methods need not keep the button in step with the
    // selection.
    ok_button.enabled = selected >= 1;

    if (const GameFileRecord* r = selected_record()) {
        const SaveHeader& h = r->header;
        // The far corner is inclusive: 0 to 127 by 0 to 95 makes 128 x 96 pixels.
        if (thumbnail) draw_texture(x + 40, y + 44, thumbnail, white, 0, 0, 0, 0, 0, 127, 95);
        const int32_t right = x + 147;
        if (h.game_kind == 1) {
            font_verdana_10_bold.draw_text(x + 42, y + 144, t_gameop.get(text_scenario), title_colour, right);
            const ScenarioInfo* s = header_scenario(*r);
            // A level or variant outside the table falls back on a text with the level number;
            // load_selected refuses such a file.
            font_verdana_10.draw_text(x + 47, y + 158, s ? s->name : t_gameop.get(text_level, int(h.scenario_level)),
                                      title_colour, right);
            help_text.hover_key(x + 47, y + 158, right, y + 170, "CampChap");
        } else {
            font_verdana_10_bold.draw_text(x + 42, y + 144, t_gameop.get(text_zoo), title_colour, right);
            // A zoo without a name shows the general word for one.
            font_verdana_10.draw_text(x + 47, y + 158, h.firm_name[0] ? h.firm_name : t_gameop.get(text_zoo),
                                      title_colour, right);
            help_text.hover_key(x + 47, y + 158, right, y + 170, "CampChaf");
        }
        font_verdana_10_bold.draw_text(x + 42, y + 176, t_gameop.get(text_game_date), title_colour, right);
        // The header stores a day count; the calendar splits it into month and year, and the base
        // year is passed along with them.
        const int32_t day = int32_t(h.day);
        font_verdana_10.draw_text(
            x + 47, y + 190,
            month_year_text(int32_t(h.base_year), calendar.date_part(day, 'M'), calendar.date_part(day, 'Y'), false),
            title_colour, right);
        help_text.hover_key(x + 47, y + 190, right, y + 202, "FileName");
        font_verdana_10_bold.draw_text(x + 42, y + 208, t_gameop.get(text_saved_on), title_colour, right);
        std::string when;
        // A date of 0 or less is left blank, so only the time appears, still on the second line.
        if (const int32_t date = calendar.file_date(h.saved_utc); date > 0) when = date_text(date, false, 0);
        char clock[32];
        time_text(clock, sizeof clock, calendar.file_time_of_day(h.saved_utc), false, true);
        when += "\n";
        when += clock;
        font_verdana_10.draw_wrapped(x + 47, y + 222, right, y + 272, when.c_str(), title_colour, 0, 0, 1, 1, 2, 0,
                                     1.0f, 1.0f, 0, -1, 0);
        help_text.hover_key(x + 47, y + 222, right, y + 272, "SaveDate");
    }
    ok_button.draw();
    cancel_button.draw();
    close_button.draw();
    delete_button.draw();
    if (list_bar.range > 1) list_bar.draw();
    return 1;
}

// The low two bits choose the mode, 2 for loading and anything else for saving; the bit of value 4
// limits the list to the career. So 6 opens loading for the career, and 1 saving for the general
// list.
void open_save_screen(int32_t argument) {
    if (!save_load_panel.initialised) return;
    const int32_t mode = (argument & 3) == 2 ? SaveLoadPanel::load_mode : SaveLoadPanel::save_mode;
    save_load_panel.open(mode, (argument & 4) ? 1 : 0, SaveLoadPanel::no_action);
}

// 0 while closed, 1 for saving and 2 for loading, the same 2 that open_save_screen takes for
// loading.
int32_t save_screen_value() {
    if (!save_load_panel.is_open) return 0;
    return save_load_panel.mode == SaveLoadPanel::load_mode ? 2 : 1;
}

// Rebuilds the rows of an open panel and selects the named file; a name without a record leaves
// nothing selected.
void refill_save_screen(const char* file_name) {
    if (!save_load_panel.is_open) return;
    const GameFileRecord* r = game_file_array.find(file_name);
    save_load_panel.clear_selection();
    save_load_panel.fill_list(r ? r->id : 0);
}
