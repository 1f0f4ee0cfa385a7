/*
 * Shows the park's cash beside the career's award money and lets the player set an amount to move
 * across. The less and more buttons change transfer_amount, and confirm spends it from the profile
 * and clears it. Cancel leaves the amount as it is, so it can outlive a change of the award money,
 * and confirm has to check it once more.
 */
#include "ui/career/career_cash_page.h"

#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/economy/group.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"

#include <algorithm>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// One button: its offset from the page's corner, the stem of its sprite names and its help key.
// on_init picks the entry by button number.
struct CashLook {
    int16_t dx, dy;
    const char* stem;
    const char* help;
};

// In the order of CareerCashPage::ButtonId.
const CashLook looks[CareerCashPage::button_count] = {
    {330, 157, "can_", "CloseD"},
    {169, 124, "left_", "CaSubCas"},
    {338, 124, "right_", "CaAddCas"},
    {292, 157, "con_", "CaTrFund"},
};

// The award money there is to move, never below nothing.
float award_money() { return std::max(0.0f, player_profile.cash); }

} // namespace

CareerCashPage::~CareerCashPage() {
    if (initialised) deinit();
}

int32_t CareerCashPage::on_init() {
    centre_career_page(*this, page_width, page_height);
    const int32_t x = x1, y = y1;
    sprite_set = &career2_sprites;
    for (int i = 0; i < button_count; ++i)
        init_state_button(buttons[i], x + looks[i].dx, y + looks[i].dy, &career2_sprites, looks[i].stem, looks[i].help);
    return 1;
}

int32_t CareerCashPage::on_deinit() {
    for (Button& b : buttons) b.reset();
    return 1;
}

void CareerCashPage::close() {
    career_panel.buttons[CareerPanel::cash_tab].pressed = 0;
    Panel::close();
}

void CareerCashPage::confirm() {
    // The amount was set against an earlier award money: it moves no more than there is now.
    const float amount = std::min(transfer_amount, award_money());
    // With 5000 set and 3200 left, 3200 is spent; an amount of zero makes no call.
    if (amount > 0) player_profile.spend_cash(amount);
    transfer_amount = 0;
}

int32_t CareerCashPage::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (buttons[cancel_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    // A left click or its repeat steps by 1000; a right click or a right hold goes to the bound.
    const int32_t less = buttons[less_button].detect(0, 0, -1, 1, 0, 1);
    // Repeats of a held button come back as negative values, so the plain > 0 test used for the
    // other buttons would miss them.
    if (less == Button::left_click || less == -1) {
        transfer_amount = std::max(0.0f, transfer_amount - step);
        return 1;
    }
    if (less == Button::right_click || less == -2) {
        transfer_amount = 0;
        return 1;
    }
    const int32_t more = buttons[more_button].detect(0, 0, -1, 1, 0, 1);
    if (more == Button::left_click || more == -1) {
        // The last step is cut to what there is: 2000 with 2500 to spend goes to 2500, not 3000.
        // One step down from there gives 1500, so the amount need not be a multiple of 1000.
        transfer_amount = std::min(transfer_amount + step, award_money());
        return 1;
    }
    if (more == Button::right_click || more == -2) {
        transfer_amount = award_money();
        return 1;
    }
    if (buttons[confirm_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        confirm();
        close();
        return 1;
    }
    return 0;
}

int32_t CareerCashPage::draw() {
    if (!background_texture) background_texture = texture_manager.load("CAREER2", 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "cashpanL", &career2_sprites);
    draw_stretched(x + 176, y, "cashpanC", &career2_sprites, x + 357);
    draw_sprite(x + 358, y, "cashpanR", &career2_sprites);
    font_verdana_12_bold_italic.draw_text(x + 6, y + 10, t_career.get(23), white);
    const Font& label = font_verdana_10_bold;
    // Without a group 1 the park's cash is shown as 0. The figures are cut to whole numbers for
    // display, while the stored values keep their fractions.
    const Group* group = group_array.get(1);
    label.draw_text(x + 38, y + 52, t_career.get(24), white);
    label.draw_text_right(x + 349, y + 52, Misc::number_text(group ? int32_t(group->cash()) : 0, 2), white);
    label.draw_text(x + 38, y + 72, t_career.get(27), white);
    label.draw_text_right(x + 349, y + 72, Misc::number_text(int32_t(player_profile.cash), 2), white);
    label.draw_text(x + 38, y + 126, t_career.get(28), white);
    draw_career_field(x + 194, y + 120, x + 335, y + 147);
    const char* amount = Misc::number_text(int32_t(transfer_amount), 2);
    const int32_t amount_width = font_verdana_10.text_width(amount, -1, 0, 0, 1.0f);
    // Centres the amount in the 130 pixels from x + 200: a text 50 wide starts at x + 240.
    font_verdana_10.draw_text(x + 200 + (130 - amount_width) / 2, y + 129, amount, white);
    for (Button& b : buttons) b.draw();
    return 1;
}
