/*
 * Lists the stored exhibit designs and lets the player save to one, load one for placing or delete
 * one. fill_list makes a button per listed record of cage_file_array and keeps the record's number
 * in user_value, with 0 for the new-file row; selection is a 0-based place in rows, and
 * selected_record turns it into a record. Selecting a row runs load_details once, and drawing then
 * uses the kept thumbnail, cost and item names. act_on_selection passes the choice to the view's
 * exhibit modes. Whenever cage_file_array is read anew, the rows must be refilled, because their
 * numbers refer to it.
 */
#include "ui/park/build/save_load_exhibit_panel.h"

#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "game/exhibit/cage_file_record.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"
#include "render3d/textures/texture_file.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_roster.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t black = 0xFF000000u;
constexpr uint32_t orange = 0xFFFFCC00u;
constexpr int research_kind_items = 4;
constexpr float research_done = 100.0f;

// The texts of t_gameop.
constexpr int32_t text_save_title = 49, text_load_title = 50, text_new_row = 35, text_file_label = 70;
constexpr int32_t text_park_date = 63, text_saved = 64, text_details = 72, text_cost = 58, text_unresearched = 60;
constexpr int32_t text_no_file = 71, text_delete_question = 52, text_unreadable = 75;

// price_design prices these pieces by their size, and details_text leaves them out of its research
// check.
bool fence_piece(const ItemInfo& info) {
    return info.item_type == item_type_fence || info.item_type == item_type_fence_door;
}

// The row's title: a shipped design's subspecies ("00ZEBRA.XBT" is the zebra's), else the stored name.
std::string design_title(const CageFileRecord& record) {
    const char* slash = std::strrchr(record.path, '\\');
    const char* file = slash ? slash + 1 : record.path;
    if (std::strncmp(file, "00", 2) == 0) {
        const char* dot = std::strchr(file + 2, '.');
        // The key lies between the two digits and the first dot; without a dot it runs to the end
        // of the name.
        const std::string key(file + 2, dot ? size_t(dot - (file + 2)) : std::strlen(file + 2));
        // Number 0 means that no subspecies has this key, and the title then falls back to the
        // stored name.
        if (const uint16_t s = species_res.find_subspecies(key.c_str()))
            if (const SubspeciesInfo* info = species_res.get_subspecies(s)) return info->title;
    }
    return record.exhibit_name;
}

const char* file_part(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// Resolves links and ".." so that delete_design_file compares real folders and not spellings. On
// an error the result is an empty path.
std::filesystem::path canonical_folder(const char* game_folder) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(platform::fs_host_path(game_folder), ec);
}

int32_t draw_exhibit_row(Button& row);

} // namespace

// Adds up the cost of a design. An ordinary item counts at its own price, a fence piece at width
// times height times the price of a related record whose name ends in "_P". A piece 2 wide and 3
// high with a related price of 10 adds 60. Whatever cannot be priced is named in unknown and adds
// nothing to the cost.
DesignPrice price_design(const CageData& design) {
    DesignPrice price;
    for (int32_t i = 1; i <= design.item_count; ++i) {
        const ExhibitItemEntry& e = *design.item_entry(i);
        const ItemInfo* info = item_res.get_item_info(e.info_index);
        if (!info) {
            // With no ITEM record there is no name to show, so the number itself is listed, such
            // as "#812".
            std::string number = "#";
            number += std::to_string(e.info_index);
            price.unknown.push_back(number);
            continue;
        }
        if (!fence_piece(*info)) {
            price.cost += info->price;
            continue;
        }
        std::string post = info->name;
        // The text after the last underscore is replaced: "AB_CD_X" is looked up as "AB_CD_P". A
        // name without an underscore leaves priced null and ends up in unknown.
        const size_t u = post.rfind('_');
        const ItemInfo* priced = nullptr;
        if (u != std::string::npos) {
            post.resize(u + 1);
            post += 'P';
            priced = item_res.get_item_info(item_res.find_item_info(post.c_str()));
        }
        if (!priced) {
            price.unknown.push_back(info->display_name[0] ? info->display_name : info->name);
            continue;
        }
        price.cost += float(info->width) * float(info->height) * priced->price;
    }
    return price;
}

SaveLoadExhibitPanel::~SaveLoadExhibitPanel() {
    if (initialised) deinit();
}

int32_t SaveLoadExhibitPanel::on_init() {
    sprite_set = &newslex_sprites;
    layout_index = current_display.resolution_index > 0 ? 1 : 0;
    x1 = home_x = rest_x = 146;
    y1 = home_y = rest_y = int16_t(layout_index ? 536 : 368);
    width = int16_t(layout_index ? 878 : 654);
    height = 232;
    // The corners are inclusive. The large layout gives 146 + 878 - 1 = 1023 and 536 + 232 - 1 =
    // 767, the small one 799 and 599, so the panel ends at the lower right corner of a 1024 x 768
    // or 800 x 600 screen.
    x2 = int16_t(x1 + width - 1);
    y2 = int16_t(y1 + height - 1);
    thumbnail = nullptr;
    const int32_t x = x1, y = y1;
    ok_button.init(x + 577, y + 31, &newslex_sprites, "ok_u", "ok_d", "ok_o", "ok_di", 1, 0, 0, 1, 1, 0, 0, 0);
    delete_button.init(x + 603, y + 31, &newslex_sprites, "del_u", "del_d", "del_o", "del_di", 1, 0, 0, 1, 1, 0, 0, 0);
    delete_button.set_help("DelExhi");
    delete_button.set_disabled_help("DelExhiD");
    rows.clear();
    rows.reserve(30);
    selection = -1;
    list_bar.init_slider(x + 629, y + 59, x + 639, y + 184, 5, draw_vscroll_bar, 0, 1, 1);
    // Both bars count positions from 1, so the code that uses them subtracts 1 to get the first
    // row or line. The ranges given here hold until fill_list and draw_details set the real ones.
    list_bar.configure(1, 5, 1);
    list_bar.set_wheel_area(x + 295, y + 59, x + 639, y + 184);
    list_bar.wheel_enabled = 1;
    details_bar.init_slider(x + 258, y + 138, x + 268, y + 187, 3, draw_vscroll_bar, 0, 1, 1);
    details_bar.configure(1, 3, 1);
    details_bar.set_wheel_area(x + 32, y + 220, x + 196, y + 290);
    details_bar.wheel_enabled = 1;
    return 1;
}

int32_t SaveLoadExhibitPanel::on_deinit() {
    drop_thumbnail();
    if (newslex_texture) texture_manager.release(newslex_texture);
    newslex_texture = nullptr;
    for (auto& r : rows) r->reset();
    rows.clear();
    rows.shrink_to_fit();
    ok_button.reset();
    delete_button.reset();
    list_bar.reset();
    details_bar.reset();
    return 1;
}

void SaveLoadExhibitPanel::open(int32_t mode) {
    // Any value other than load_mode opens the panel for saving. The mode must be set before
    // fill_list, which reads it to choose the rows and their help texts.
    exhibit_mode = mode == load_mode ? load_mode : save_mode;
    reset_selection();
    fill_list(0);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    Panel::open();
}

void SaveLoadExhibitPanel::close() { Panel::close(); }

// Leaves the row buttons as they are, so a pressed row stays pressed until fill_list replaces
// them; open and confirm_delete call it right after this.
void SaveLoadExhibitPanel::reset_selection() {
    selection = -1;
    delete_button.enabled = 0;
}

// Null when nothing is selected, when the place lies past the end, and for the new-file row, whose
// number is 0. Callers have to tell these cases apart by selection if it matters to them.
CageFileRecord* SaveLoadExhibitPanel::selected_record() const {
    if (selection < 0 || selection >= int32_t(rows.size())) return nullptr;
    const int32_t number = rows[size_t(selection)]->user_value;
    return number > 0 ? cage_file_array.get(number) : nullptr;
}

void SaveLoadExhibitPanel::drop_thumbnail() {
    if (!thumbnail) return;
    // The cache setting is switched off just for this release and then put back, so other textures
    // keep the behaviour they had.
    const int32_t kept = texture_manager.keep_cache;
    texture_manager.keep_cache = 0;
    texture_manager.release(thumbnail);
    texture_manager.keep_cache = kept;
    thumbnail = nullptr;
}

// Replaces the rows and selects the record numbered wanted if it is listed; 0 selects nothing. Old
// Button pointers are invalid afterwards.
void SaveLoadExhibitPanel::fill_list(int32_t wanted) {
    for (auto& r : rows) r->reset();
    rows.clear();
    selection = -1;
    auto add_row = [&](int32_t value) {
        auto row = std::make_unique<Button>();
        // Rows are stacked by their place in the list, so those past the visible ones start out
        // below the frame until draw moves them.
        const int32_t top = y1 + 61 + row_height * int32_t(rows.size());
        row->init_plain(x1 + 295, top, x1 + 627, top + row_height - 1, draw_exhibit_row, 0, 0, 0, 1, 1);
        row->user_value = value;
        row->set_help(value == 0 ? "SaveNeE" : exhibit_mode == save_mode ? "SaveExhi" : "LoadExhi");
        rows.push_back(std::move(row));
    };
    if (exhibit_mode == save_mode) add_row(0);
    for (int32_t i = 1; i <= cage_file_array.count(); ++i) {
        const CageFileRecord* record = cage_file_array.get(i);
        // Records marked unlocked are left out as targets for saving and appear in load mode
        // alone. Because of this and the new-file row, a row's place cannot be used as its record
        // number.
        if (exhibit_mode == save_mode && record->unlocked) continue;
        add_row(i);
        if (i == wanted) {
            rows.back()->pressed = 1;
            selection = int32_t(rows.size()) - 1;
        }
    }
    const int32_t count = int32_t(rows.size());
    // The range is the number of scroll positions: up to visible_rows rows give 1, and one row
    // more gives 2.
    list_bar.configure(1, count < visible_rows + 1 ? 1 : count - (visible_rows - 1), 1);
    // selection counts from 0 and the bar from 1; this asks for the selected row as the first one
    // shown.
    if (wanted != 0 && selection >= 0) list_bar.set_position(selection + 1);
    drop_thumbnail();
    if (const CageFileRecord* record = selected_record()) load_details(*record);
}

// Reads the design file in full to price it, which is why it runs on a change of selection and not
// while drawing.
void SaveLoadExhibitPanel::load_details(const CageFileRecord& record) {
    drop_thumbnail();
    thumbnail = load_texture_file(record.thumbnail_name().c_str());
    CageData design;
    CageFileRecord reader;
    // A separate record that is given just the path does the reading, so the listed record, which
    // is const here, stays unchanged.
    std::memcpy(reader.path, record.path, sizeof reader.path);
    exhibit_cost = 0.0f;
    unknown_items.clear();
    // If the file cannot be read, the cost stays 0 and no unknown names are listed; the item list
    // below still comes from the record.
    if (reader.load(design)) {
        DesignPrice price = price_design(design);
        exhibit_cost = price.cost;
        unknown_items = std::move(price.unknown);
    }
    design_items.clear();
    for (uint16_t index : record.item_types)
        if (item_res.get_item_info(index)) design_items.push_back(index);
    // One position until draw_details has counted the lines of the new text.
    details_bar.configure(1, 1, 1);
}

void SaveLoadExhibitPanel::select_row(int32_t position) {
    if (position < 0 || position >= int32_t(rows.size())) return;
    // The old row is released before the new one is pressed. In the other order, clicking the
    // selected row again would leave it released.
    if (selection >= 0 && selection < int32_t(rows.size())) rows[size_t(selection)]->pressed = 0;
    Button& row = *rows[size_t(position)];
    // The new-file row has the value 0 and no file behind it, so it cannot be deleted.
    delete_button.enabled = row.user_value >= 1;
    row.pressed = 1;
    selection = position;
    if (const CageFileRecord* record = selected_record()) load_details(*record);
}

void SaveLoadExhibitPanel::act_on_selection() {
    if (selection < 0) return;
    ViewModes& modes = zoo_view.modes();
    if (exhibit_mode == save_mode) {
        // Null for the new-file row, and handed on as it is, so the capture mode must accept a
        // null exhibit_file.
        CageFileRecord* record = selected_record();
        zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_CAPTURE, 1);
        modes.exhibit_modes().exhibit_file = record;
        terrain_editor.close_keep_mode();
        return;
    }
    CageFileRecord* record = selected_record();
    if (!record) return;
    auto design = std::make_unique<CageData>();
    // The file is read before the mode changes, so a failure shows the message and leaves the view
    // as it was.
    if (!record->load(*design)) {
        question_box().show(t_gameop.get(text_unreadable), nullptr, 1, "default");
        return;
    }
    zoo_view.set_mode(ZOOVIEW_MODE_EXHIBIT_PLACE, 0);
    ExhibitModes& exhibit = modes.exhibit_modes();
    // exhibit_design is an owning raw pointer: the former design is deleted, and release gives up
    // the new one to the mode, so it must not be freed here afterwards.
    delete exhibit.exhibit_design;
    exhibit.exhibit_design = design.release();
    terrain_editor.close_keep_mode();
}

// Removes a design and its thumbnail, and returns true once the design file itself is gone,
// whether or not a picture was removed. A path that is missing, a folder or a link is refused.
bool SaveLoadExhibitPanel::delete_design_file(const CageFileRecord& record) {
    platform::FindEntry entry;
    if (!platform::fs_stat(record.path, entry) || entry.is_dir || entry.is_link) return false;
    std::error_code ec;
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(platform::fs_host_path(record.path), ec).parent_path();
    // The file must lie directly in one of the two exhibit folders after its path is resolved; a
    // subfolder, another place or a failed resolution leaves it untouched.
    if (ec || (parent != canonical_folder("EXHIBIT") && parent != canonical_folder("EXHIBIT\\UNLOCKED"))) return false;
    if (!platform::fs_remove(record.path)) return false;
    const std::string picture = record.thumbnail_name();
    platform::FindEntry picture_entry;
    if (platform::fs_stat(picture.c_str(), picture_entry) && !picture_entry.is_dir && !picture_entry.is_link)
        platform::fs_remove(picture.c_str());
    return true;
}

// Runs when the question box is answered, and goes through the global panel because it is static.
// Any answer but 1, or a selection that has gone meanwhile, changes nothing.
int32_t SaveLoadExhibitPanel::confirm_delete(uint8_t answer) {
    SaveLoadExhibitPanel& panel = save_load_exhibit_panel;
    if (answer != 1 || panel.selection < 0) return 1;
    if (const CageFileRecord* record = panel.selected_record()) {
        // The texture made from the design's picture is let go before that picture is removed.
        panel.drop_thumbnail();
        delete_design_file(*record);
    }
    // The records are read anew even if the removal failed. The record pointer from above must not
    // be used past this point, and the rows are rebuilt at once to match the new numbers.
    cage_file_array.init();
    panel.reset_selection();
    panel.fill_list(0);
    return 1;
}

int32_t SaveLoadExhibitPanel::detect(int32_t blocked) {
    if (blocked) return 0;
    if (ok_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // The new-file row counts as a selection, so the message appears just when no row at all
        // is chosen.
        if (selection < 0) question_box().show(t_gameop.get(text_no_file), nullptr, 1, "default");
        else act_on_selection();
        return 0;
    }
    if (delete_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // Nothing is deleted yet; confirm_delete looks up the selection again when the answer
        // comes.
        if (selected_record()) question_box().show(t_gameop.get(text_delete_question), confirm_delete, 2, "i_que");
        return 0;
    }
    if (list_bar.detect_vertical()) return 0;
    if (details_bar.detect_vertical()) return 0;
    const int32_t first = list_bar.position - 1;
    for (int32_t k = 0; k < visible_rows; ++k) {
        const int32_t position = first + k;
        if (position < 0 || position >= int32_t(rows.size())) break;
        // The rectangle tested is the one draw last gave the row.
        Button& row = *rows[size_t(position)];
        if (!input.mouse_pressed_in(row.x1, row.y1, row.x2, row.y2, BUTTON_LEFT)) continue;
        // Selecting comes first, so a double click acts on the row under the mouse and not on the
        // one selected before.
        select_row(position);
        if (row.detect_double_click(0) == 1) act_on_selection();
        return 0;
    }
    return 0;
}

// Gives the cost, rounded to a whole number with halves away from zero, so 12.5 shows as 13. Below
// it stand the items not fully researched, followed by those price_design could not price.
std::string SaveLoadExhibitPanel::details_text() const {
    std::string text = t_gameop.get(text_cost, int32_t(std::lround(exhibit_cost)));
    const Zoo* zoo = zoo_view.current_zoo();
    bool first = true;
    auto add = [&](const std::string& name) {
        // The heading is written with the first name, so a design with nothing to report shows the
        // cost alone.
        if (first) {
            text += "\n";
            text += t_gameop.get(text_unresearched);
            text += "\n";
            first = false;
        } else {
            text += ", ";
        }
        text += name;
    };
    for (uint16_t index : design_items) {
        const ItemInfo* info = item_res.get_item_info(index);
        // Without a current zoo there is no research to compare with, so the unknown names are all
        // that can follow the cost.
        if (!info || fence_piece(*info) || !zoo) continue;
        if (economy_side().research_progress(*zoo, research_kind_items, index) < research_done) add(info->display_name);
    }
    for (const std::string& name : unknown_items) add(name);
    return text;
}

namespace {

int32_t draw_exhibit_row(Button& row) {
    draw_list_row(row);
    const SaveLoadExhibitPanel& panel = save_load_exhibit_panel;
    // Rows are held through pointers, so a button keeps its address while the vector grows and can
    // be recognised by it.
    const bool selected = panel.selection >= 0 && size_t(panel.selection) < panel.rows.size() &&
                          panel.rows[size_t(panel.selection)].get() == &row;
    // The text turns black under the mouse, except on the selected row, which stays white.
    const uint32_t colour = input.mouse_in(row.x1, row.y1, row.x2, row.y2) && !selected ? black : white;
    std::string title;
    if (row.user_value == 0) {
        draw_sprite(row.x1 + 8, row.y1 + 3, "SaveE_S", &newslex_sprites);
        title = t_gameop.get(text_new_row);
    } else {
        draw_sprite(row.x1 + 3, row.y1 + 2, "Exicon", &newslex_sprites);
        if (const CageFileRecord* record = cage_file_array.get(row.user_value)) title = design_title(*record);
    }
    font_verdana_10_bold.draw_text_vcentred(row.x1 + 30, row.y1, row.y2, title.c_str(), colour, row.x2 - 4);
    return 1;
}

} // namespace

void SaveLoadExhibitPanel::draw_details() {
    const CageFileRecord* record = selected_record();
    if (!record) return;
    const int32_t x = x1, y = y1;
    font_verdana_10.draw_text(x + 301, y + 36, record->exhibit_name, orange, x + 570);
    if (thumbnail) {
        draw_texture(x + 165, y + 30, thumbnail, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 165 + 98, y + 30 + 73);
        // Drawn after the thumbnail so that the border lies over its edges.
        draw_sprite(x + 163, y + 28, "ssbolder", &newslex_sprites);
    }
    font_verdana_10_bold.draw_text(x + 57, y + 26, t_gameop.get(text_file_label), orange);
    font_verdana_10.draw_text(x + 61, y + 38, file_part(record->path), orange, x + 160);
    font_verdana_10_bold.draw_text(x + 57, y + 54, t_gameop.get(text_park_date), orange);
    const int32_t month = calendar.date_part(int32_t(record->game_day), 'M');
    const int32_t year = calendar.date_part(int32_t(record->game_day), 'Y');
    font_verdana_10.draw_text(x + 61, y + 66, month_year_text(int32_t(record->base_year), month, year, false), orange,
                              x + 160);
    font_verdana_10_bold.draw_text(x + 57, y + 82, t_gameop.get(text_saved), orange);
    font_verdana_10.draw_text(x + 61, y + 94, date_text(calendar.file_date(record->saved_utc), false, 0), orange,
                              x + 160);
    char clock[32];
    time_text(clock, sizeof clock, calendar.file_time_of_day(record->saved_local), false, true);
    font_verdana_10.draw_text(x + 61, y + 106, clock, orange, x + 160);
    draw_sprite(x + 61, y + 121, "bgbar18", &newslex_sprites);
    font_verdana_10_bold.draw_text(x + 82, y + 124, t_gameop.get(text_details), orange);
    const std::string text = details_text();
    int32_t lines = 0, first = 0;
    font_verdana_10.count_lines(x + 82, y + 141, x + 253, y + 177, text.c_str(), 0, lines, first, 1.0f, 1.0f);
    // Three lines show at once: 5 lines give 5 - 2 = 3 positions, and 3 or fewer give 1.
    const int32_t wanted = lines < 4 ? 1 : lines - 2;
    // Configured just when the range changes, so on other frames the player's scroll position is
    // left alone.
    if (wanted != details_bar.range) details_bar.configure(1, wanted, 1);
    font_verdana_10.draw_wrapped(x + 82, y + 141, x + 253, y + 177, text.c_str(), orange, 0, details_bar.position - 1,
                                 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    if (details_bar.range > 1) details_bar.draw();
}

int32_t SaveLoadExhibitPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("SLEXHIBI", 1);
    if (!newslex_texture) newslex_texture = texture_manager.load("NEWSLEX", 1);
    const int32_t x = x1, y = y1;
    if (background_texture) draw_texture(x, y, background_texture, white, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2);
    font_verdana_12_bold_italic.draw_text(
        x + 32, y + 5, t_gameop.get(exhibit_mode == save_mode ? text_save_title : text_load_title), orange);
    // One button serves both modes, so its help follows the mode on each draw.
    ok_button.set_help(exhibit_mode == save_mode ? "SaveExbt" : "LoadExbt");
    draw_sprite(x + 295, y + 31, "namebg", &newslex_sprites);
    draw_sprite(x + 289, y + 56, "bolder18", &newslex_sprites);
    const int32_t first = list_bar.position - 1;
    for (int32_t k = 0; k < visible_rows; ++k) {
        const int32_t position = first + k;
        if (position < 0 || position >= int32_t(rows.size())) break;
        Button& row = *rows[size_t(position)];
        // Placed by k, the row's place on screen, and not by its place in the list. Moving the
        // rectangles here is also what makes detect find the scrolled rows.
        const int32_t top = y + 61 + row_height * k;
        row.move(x + 295, top, x + 627, top + row_height - 1, 0);
        row.set_hit_rect(x + 295, top, x + 627, top + row_height - 1, 0);
        row.draw();
    }
    draw_details();
    ok_button.draw();
    const Panel* menu = roster_panel(GamePanel::main_menu);
    // Left out while the main menu is open; a menu that does not exist counts as closed.
    if (!menu || !menu->is_open) delete_button.draw();
    if (list_bar.range >= 2) list_bar.draw();
    return 1;
}

// Before on_init there are no rows to refill, and on_init leaves the list empty until open fills
// it. A refill drops the current selection.
void refill_exhibit_rows() {
    if (save_load_exhibit_panel.initialised) save_load_exhibit_panel.fill_list(0);
}
