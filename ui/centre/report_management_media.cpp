// The management page's advertising by medium: a budget per medium of the report firm, stepped by 50 up to
// the medium's highest budget, the animals' total on the row below with the button to their own view, and
// the grand total.
#include "data/media/media_res.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_management_tools.h"
#include "ui/centre/report_panel.h"

using namespace management;

namespace {

// x and y are offsets from the panel's corner and place both the sprite and its hover area; right
// and bottom close the hover area alone, so changing them does not resize the picture.
struct MediumIcon {
    const char* sprite;
    int16_t x, y, right, bottom;
    const char* help;
};

// Television, radio, online, print, then the animals' row.
const MediumIcon medium_icons[] = {
    {"a_tv", 84, 105, 111, 135, "RATv"},     {"a_radio", 83, 142, 134, 184, "RARa"},
    {"a_online", 84, 205, 113, 237, "RAOn"}, {"a_print", 75, 252, 113, 298, "RAMa"},
    {"a_anim", 80, 305, 119, 329, "RAAn"},
};

} // namespace

// Medium ids count from 1 and rows from 0, hence the i + 1. A medium for which the firm has no
// slot leaves its row's budget as it was.
void ReportManagementPanel::load_media_budgets() {
    if (report_panel.report_firm == 0) return;
    Firm* firm = selected_firm();
    if (!firm) return;
    for (size_t i = 0; i < media_rows.size(); ++i)
        if (const float* slot = firm->advertising_budget(int(i) + 1)) media_rows[i].budget = *slot;
}

// Writes back the whole table, not just the row that was stepped, so media_rows must already hold
// this firm's figures. The advertising tab and draw_media reload them for that reason.
void ReportManagementPanel::store_media_budgets() {
    const Group* group = first_group();
    Firm* firm = selected_firm();
    if (!group || group->firm_count() == 0 || !firm) return;
    for (size_t i = 0; i < media_rows.size(); ++i)
        if (float* slot = firm->advertising_budget(int(i) + 1)) *slot = media_rows[i].budget;
}

// Returns true once a control has taken the input, which ends the search in detect(). The animal
// view has its own handler, so this one stands aside while that view is open.
bool ReportManagementPanel::detect_media() {
    if (section != advertising_section || animal_view) return false;
    if (clicked(animal_list_button)) {
        animal_view = 1;
        return true;
    }
    for (size_t i = 0; i < media_rows.size() && i < size_t(media_rows_shown); ++i) {
        MediaBudgetRow& row = media_rows[i];
        for (bool up : {true, false}) {
            const int s = step_of(up ? row.plus : row.minus);
            if (!s) continue;
            // With a maximum of 200, a left click on plus takes 120 to 170 and the next one to
            // 200, not 220. A right click goes straight to 200 on plus or to 0 on minus.
            row.budget = stepped(row.budget, s, up, media_step, row.maximum);
            store_media_budgets();
            return true;
        }
    }
    return false;
}

void ReportManagementPanel::draw_media() {
    // The rows are copies, so they are read again when the frame shows another firm. Passing false
    // leaves the shown open state of the zoo alone.
    if (refresh_from_frame(false)) load_media_budgets();
    const SpriteSet* set = &repomana_sprites;
    // Five fields, 50 pixels apart from 105 to 305; the fifth belongs to the animals' total and
    // has no entry in media_rows.
    for (int k = 0; k < 5; ++k) {
        const int32_t y = y1 + 105 + 50 * k;
        draw_sprite(x1 + 81, y, "28l", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 98, y + 27);
        draw_sprite(x1 + 99, y, "28c", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 272, y + 27);
        draw_sprite(x1 + 273, y, "28r", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 296, y + 27);
    }
    for (const MediumIcon& icon : medium_icons) {
        draw_sprite(x1 + icon.x, y1 + icon.y, icon.sprite, set);
        help_text.hover_key(x1 + icon.x, y1 + icon.y, x1 + icon.right, y1 + icon.bottom, icon.help);
    }
    draw_sprite(x1 + 354, y1 + 109, "bgbar14", set);
    // The table may hold more media than the page has room for. detect_media stops at the same
    // limit, so a row that is not drawn cannot be clicked.
    for (size_t i = 0; i < media_rows.size() && i < size_t(media_rows_shown); ++i) {
        media_rows[i].plus.draw();
        media_rows[i].minus.draw();
    }
    animal_list_button.enabled = game.scenario_level == no_animal_advertising_level ? 0 : 1;
    animal_list_button.draw();
}

// draw() calls this in both advertising views, so the animal view has to be turned away here.
void ReportManagementPanel::draw_media_texts() {
    if (animal_view) return;
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(33), white);
    bold.draw_text(x1 + 81, y1 + 71, t_report.get(192), white);
    for (int k = 0; k < 5; ++k) bold.draw_text(x1 + 121, y1 + 92 + 50 * k, t_report.get(193 + k), white);
    for (size_t i = 0; i < media_rows.size() && i < size_t(media_rows_shown); ++i)
        bold.draw_text_right(x1 + 277, y1 + 112 + 50 * int32_t(i), Misc::number_text(int32_t(media_rows[i].budget), 2),
                             white);
    bold.draw_text_right(x1 + 277, y1 + 312, Misc::number_text(int32_t(total_animal_budget), 2), white);
    bold.draw_text(x1 + 370, y1 + 112, t_report.get(35), white);
    // A negative total means there is no firm to add up, and the figure is left blank; a real
    // total of 0 is still printed.
    const float total = media_grand_total();
    if (total >= 0) bold.draw_text_right(x1 + 620, y1 + 112, Misc::number_text(int32_t(total), 2), white);
}

// Adds the firm's stored slots, not media_rows, so media beyond the shown rows count too. With 300
// for animals and slots of 100 and 50 the result is 450. total_animal_budget must be up to date,
// which process() sees to.
float ReportManagementPanel::media_grand_total() {
    const Group* group = first_group();
    Firm* firm = selected_firm();
    if (!group || group->firm_count() == 0 || report_panel.report_firm == 0 || !firm) return -1.0f;
    float total = total_animal_budget;
    for (int m = 1; m <= media_res.count; ++m)
        if (const float* slot = firm->advertising_budget(m)) total += *slot;
    return total;
}
