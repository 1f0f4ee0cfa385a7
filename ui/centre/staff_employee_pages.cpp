// The employee page's sub-pages beside the portrait: the skill charts (also the hire tab's candidate
// details), the salary with its raise and cut buttons, the training figure, the tasks a worker may be set
// to and a manager's running research.
#include "data/living/human_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/economy/staff_applicant.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "people/staff/staff.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The drawing methods paint at fixed x positions with y measured from layout_y, and register hover
// help as they go. The employee's pages look the unit up again from the selection on each call, so
// a unit that has gone is met as null; the page then draws nothing or changes tab or
// employee_page. The detect methods return 1 when they acted on a click and 0 otherwise. The task
// page depends on build_task_rows having filled task_rows, which both its drawing and its input
// walk through. The charts and the research list share one way of turning a percentage into a bar
// width.
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t ink = pale_area_ink;
constexpr int32_t bar_width = 26;
// Added as a last row after the type's own tasks, because its number lies outside the consecutive
// runs that build_task_rows counts through.
constexpr uint32_t task_walk_around = 517;

// A skill of the charts: its label text, hover key and where each of them reads it.
enum class ChartSkill : uint8_t { subdue, care, feed, cure, communication, technical, cleaning, management, knowledge };

// text is a number in t_stafin and help a hover key; neither depends on the employee, so one table
// serves the employee chart and the candidate list.
struct ChartSkillLook {
    int text;
    const char* help;
};
// Indexed by the value of ChartSkill, so the entries must stay in the enum's order: subdue is 0
// and gets text 20, management is 7 and gets text 18.
const ChartSkillLook chart_looks[] = {{20, "SSubd"}, {21, "SCare"}, {22, "SFeed"}, {23, "SCure"}, {24, "SComm"},
                                      {25, "STech"}, {26, "SClea"}, {18, "SMana"}, {19, "SKnow"}};
const ChartSkillLook& look_of(ChartSkill s) { return chart_looks[int(s)]; }

// The type's skills, in the order of the employee's chart (employee) or of the candidate list.
std::vector<ChartSkill> chart_skills(int human_type, bool employee) {
    using S = ChartSkill;
    // The two orders hold the same skills and differ only in sequence: for types 2 and 12, cure is
    // second on the employee's chart but last for a candidate. A type without a case gives an
    // empty list, so no skill rows are drawn below the general ones.
    switch (human_type) {
    case 2:
    case 12:
        return employee ? std::vector<S>{S::feed, S::cure, S::care, S::subdue}
                        : std::vector<S>{S::subdue, S::care, S::feed, S::cure};
    case 3:
    case 13:
        return employee ? std::vector<S>{S::feed, S::cure, S::subdue} : std::vector<S>{S::subdue, S::feed, S::cure};
    case 4: return {S::cleaning};
    case 5: return {S::technical};
    case 6:
    case 7:
    case 8:
    case 10:
    case 11: return {S::management, S::knowledge};
    case 9: return {S::communication};
    default: return {};
    }
}

float employee_skill(UStaff& s, ChartSkill which) {
    // Managers keep their two skills in fields of their own and are answered here; any other skill
    // asked of a manager is 0.
    if (UManager* m = s.as_UManager())
        return which == ChartSkill::management ? m->management : which == ChartSkill::knowledge ? m->knowledge : 0.0f;
    // Maps the first seven ChartSkill values to StaffSkill, so it must follow the enum's order.
    // management and knowledge are 7 and 8, beyond the table, and the test below turns them into 0
    // for a worker instead of reading past its end.
    static const StaffSkill worker[] = {StaffSkill::subdue,  StaffSkill::animal_care,   StaffSkill::feed,
                                        StaffSkill::cure,    StaffSkill::communication, StaffSkill::technical,
                                        StaffSkill::cleaning};
    return int(which) < 7 ? s.staff_skill(worker[int(which)]) : 0.0f;
}

float candidate_skill(const StaffApplicant& a, ChartSkill which) {
    // The same order as ChartSkill again: a new skill has to be put at the same place in the enum,
    // in chart_looks and here.
    const float values[] = {a.subdue,    a.animal_care, a.feed,       a.cure,     a.communication,
                            a.technical, a.cleaning,    a.management, a.knowledge};
    return values[int(which)];
}

UStaff* shown_employee(const StaffPanel& p) {
    // The selection is checked before the lookup, and a unit that is not staff also ends as null,
    // so callers have one test to make.
    return p.selection_valid() ? as_UStaff(unit_array.get(p.selected_unit)) : nullptr;
}

// The three-part field both the salary and the training page put their figure on.
void draw_figure_field(int32_t y) {
    draw_sprite(434, y, "28lU", &commonis_sprites);
    draw_stretched(452, y, "28cU", &commonis_sprites, 609);
    draw_sprite(610, y, "28rU", &commonis_sprites);
}

} // namespace

// --- skill charts ----------------------------------------------------------------------------------------

void StaffPanel::draw_skill_bar(int32_t bx, int32_t by, float value, bool clamp, int32_t bottom, int32_t hx1,
                                int32_t hy1, int32_t hx2, int32_t hy2) const {
    float f = value * 0.01f;
    // Without the clamp a value above 100 would make the fill wider than the 26 pixels meant for
    // it.
    if (clamp) f = std::clamp(f, 0.0f, 1.0f);
    draw_sprite(bx, by, "pillbar", &commonis_sprites);
    // The cast drops the fraction: 65 gives 26 * 0.65 = 16.9, so 16 pixels, and 3 gives 0.78, so 0
    // and no fill is drawn at all.
    const int32_t w = int32_t(float(bar_width) * f);
    if (w > 0)
        draw_sprite(bx + 2, by + 2, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, w, 11, 0,
                    int32_t(float(bx) + float(bar_width) * f), bottom);
    // The hover text takes the value itself, not the clamped fraction: 120 fills the bar just as
    // 100 does, but the text is made from 120.
    help_text.hover_text(hx1, hy1, hx2, hy2, Misc::number_text(int32_t(value), 1), "");
}

void StaffPanel::draw_staff_skills() {
    if (selected_unit == 0) return;
    UStaff* s = shown_employee(*this);
    // A selected unit that no longer yields a staff member sends the panel back to the list. With
    // nothing selected the method has already left, and the tab stays as it is.
    if (!s) {
        tab = list_tab;
        return;
    }
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(16), ink);
    font_verdana_10_bold.draw_text(439, Y + 165, t_stafin.get(33), ink);
    font_verdana_10.draw_text(501, Y + 165, s->get_activity_text(), ink, wide(779, 989));
    // One framed cell with its label and bar. The label's help covers only the measured size of
    // the words, while the number's hover area lies over the bar.
    auto cell = [&](int32_t cx, int32_t cy, int text, const char* help, float value) {
        draw_title_frame(cx, cy, cx + 165);
        const char* label = t_stafin.get(text);
        font_verdana_10_bold.draw_text(cx + 6, cy + 4, label, ink);
        help_text.hover_key(cx + 6, cy + 4, cx + 6 + font_verdana_10_bold.text_width(label, -1, 0, 0, 1.0f),
                            cy + 4 + font_verdana_10_bold.line_height(1.0f), help);
        draw_skill_bar(cx + 134, cy + 4, value, true, cy + 4 + 13, cx + 134, cy + 6, cx + 174, cy + 17);
    };
    cell(433, Y + 59, 7, "SDili", s->diligence);
    cell(608, Y + 59, 8, "SOver", s->get_skill());
    const std::vector<ChartSkill> skills = chart_skills(s->type, true);
    for (size_t k = 0; k < skills.size(); ++k) {
        const ChartSkillLook& l = look_of(skills[k]);
        // Fills two columns row by row from k: 0 and 1 share the first row, k = 2 goes to x 433
        // and k = 3 to x 608, both at Y + 134.
        cell(433 + 175 * int32_t(k % 2), Y + 109 + 25 * int32_t(k / 2), l.text, l.help, employee_skill(*s, skills[k]));
    }
}

void StaffPanel::draw_candidate_skills() {
    // The three values name an applicant only together, so one that is zero means no candidate is
    // shown.
    if (!shown_candidate_type || !shown_candidate_index || !shown_candidate_firm) return;
    HireRow row;
    // The lookup takes a row, so a temporary one is made from the stored values. It can still find
    // nobody, and then the details stay blank.
    row.staff_type = shown_candidate_type, row.applicant_index = shown_candidate_index;
    row.firm_id = shown_candidate_firm;
    const StaffApplicant* a = row_applicant(row);
    if (!a) return;
    const int32_t Y = layout_y;
    const int32_t label_right = 367;
    // Labels end at label_right, just left of the bars at 372, so the hover area starts at the
    // measured width before it: a label 60 pixels wide covers 307 to 367. hover_y is passed
    // separately because the general rows shift it by 4 and the skill rows by 2.
    auto label = [&](int32_t y, int32_t hover_y, const Font& font, int text, const char* help) {
        const char* words = t_stafin.get(text);
        font.draw_text_right(label_right, y, words, ink);
        const int32_t w = font.text_width(words, -1, 0, 0, 1.0f);
        help_text.hover_key(label_right - w, hover_y, label_right, hover_y + 16, help);
    };
    const float general[2] = {a->diligence, a->skill()};
    const char* general_help[2] = {"SDili", "SOver"};
    for (int i = 0; i < 2; ++i) {
        const int32_t y = Y + 52 + 16 * i;
        label(y, y + 4, font_verdana_10_bold_italic, i == 0 ? 7 : 8, general_help[i]);
        draw_skill_bar(372, y + 2, general[i], true, y + 2 + 12, 372, y + 4, 402, y + 20);
    }
    const std::vector<ChartSkill> skills = chart_skills(shown_candidate_type, false);
    // Type 9 has a single skill row, which sits 5 pixels lower, at Y + 91 instead of Y + 86.
    const int32_t lower = shown_candidate_type == 9 ? 5 : 0;
    for (size_t k = 0; k < skills.size(); ++k) {
        const int32_t y = Y + 86 + 16 * int32_t(k) + lower;
        const ChartSkillLook& l = look_of(skills[k]);
        label(y, y + 2, font_verdana_10_italic, l.text, l.help);
        draw_skill_bar(372, y, candidate_skill(*a, skills[k]), true, y + 12, 372, y + 2, 402, y + 18);
    }
}

// --- salary and training -----------------------------------------------------------------------------------

float StaffPanel::stepped_salary(float salary, bool manager, int sign, int32_t answer) {
    // Managers and workers have separate limits, so the caller must pass the right manager flag or
    // the salary is held to the wrong range.
    const float low = manager ? umanager_mminsalc : uworker_wminsalc;
    const float high = manager ? umanager_mmaxsalc : uworker_wmaxsalc;
    // An answer of 2 or -2 goes straight to the limit in the direction of sign; any other answer
    // moves the salary by 10.
    const bool right = answer == 2 || answer == -2;
    if (right) return sign > 0 ? high : low;
    // The step is cut at the limit: with high at 1000, a raise from 995 gives 1005 and returns
    // 1000.
    const float stepped = salary + (sign > 0 ? 10.0f : -10.0f);
    if (sign > 0) return stepped > high ? high : stepped;
    return stepped < low ? low : stepped;
}

void StaffPanel::draw_salary_page() {
    if (selected_unit == 0) return;
    const Unit* u = unit_array.get(selected_unit);
    // These player characters get no salary page. The page is switched and nothing is painted in
    // this call.
    if (u && (u->is_player_zoo_keeper() || u->is_player_marine_specialist())) {
        employee_page = skills_page;
        return;
    }
    UStaff* s = shown_employee(*this);
    if (!s) {
        tab = list_tab;
        return;
    }
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(14), ink);
    font_verdana_10_bold.draw_text(434, Y + 66, t_stafin.get(15), ink);
    draw_figure_field(Y + 88);
    // The cast cuts the salary to a whole number for display only; the stored value keeps its
    // fraction.
    if (selected_index)
        font_verdana_10_bold.draw_text_centred(444, Y + 88, 618, Y + 108, Misc::number_text(int32_t(s->salary), 2),
                                               ink);
    // Both buttons are enabled on every draw, even at a limit, where stepped_salary simply returns
    // the limit again.
    salary_plus_button.enabled = salary_minus_button.enabled = 1;
    salary_plus_button.draw();
    salary_minus_button.draw();
}

int32_t StaffPanel::detect_salary_page() {
    UStaff* s = selected_index ? shown_employee(*this) : nullptr;
    if (!s) return 0;
    const bool manager = s->as_UManager() != nullptr;
    // Any answer other than 0 counts, negative ones too, and is passed on because it decides
    // between a step and a jump. A hit returns at once, so one call changes the salary once at
    // most.
    if (const int32_t a = salary_plus_button.detect(0, 0, -1, 1, 0, 1); a != 0) {
        s->salary = stepped_salary(s->salary, manager, 1, a);
        return 1;
    }
    if (const int32_t a = salary_minus_button.detect(0, 0, -1, 1, 0, 1); a != 0) {
        s->salary = stepped_salary(s->salary, manager, -1, a);
        return 1;
    }
    return 0;
}

void StaffPanel::draw_training_page() {
    UStaff* s = selected_index ? shown_employee(*this) : nullptr;
    // Only workers have a training figure: managers, player characters and an empty selection are
    // all turned to the skills page.
    if (!s || s->is_player_character() || s->as_UManager()) {
        employee_page = skills_page;
        return;
    }
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(77), ink);
    font_verdana_10_bold.draw_text(434, Y + 66, t_stafin.get(78), ink);
    draw_figure_field(Y + 88);
    // The skill is a figure, not money.
    font_verdana_10_bold.draw_text_centred(444, Y + 88, 618, Y + 108, Misc::number_text(int32_t(s->get_skill()), 1),
                                           ink);
}

// --- tasks and research -----------------------------------------------------------------------------------

void StaffPanel::free_task_rows() {
    // The buttons are reset while they still exist; after clear() there would be nothing left to
    // reset.
    for (Button& b : task_rows) b.reset();
    task_rows.clear();
}

void StaffPanel::build_task_rows() {
    // Old rows go first, so building again for another employee does not add to them. It also
    // means that a manager or a missing employee ends with no rows.
    free_task_rows();
    UStaff* s = shown_employee(*this);
    if (!s || s->as_UManager()) return;
    // A run of consecutive task numbers and the text section naming them, whose entries count from
    // 1: type 3 gets tasks 550, 551 and 552 with entries 1 to 3 of MARINES.
    struct TaskList {
        uint32_t first;
        int count;
        const char* section;
    };
    TaskList list{0, 0, ""};
    // A type without a case keeps a count of 0 and so gets only the walk-around row, in the first
    // place.
    switch (s->type) {
    case 2:
    case 12: list = {529, 4, "ZKEEPER"}; break;
    case 3:
    case 13: list = {550, 3, "MARINES"}; break;
    case 4: list = {536, 2, "GKEEPER"}; break;
    case 5: list = {534, 1, "MWORKER"}; break;
    default: break;
    }
    const int32_t top = layout_y + 24;
    auto add_row = [&](int32_t x1, int32_t y1, uint32_t task, const char* label) {
        Button& b = task_rows.emplace_back();
        b.init_plain(x1, y1, x1 + 170, y1 + 25, draw_row_frame, 0, 0, 0, 1, 1);
        // The row frame draws the button; the page writes the label on it.
        std::snprintf(b.label, sizeof b.label, "%s", label);
        // The task number travels with the button; drawing and input both read it back from here.
        b.user_value = int32_t(task);
    };
    for (int i = 0; i < list.count; ++i)
        add_row(434, top + 62 + 25 * i, list.first + uint32_t(i), t_stafin.get_in_section(list.section, i + 1));
    // Four tasks fill the column, so the extra row starts a second one at x 606, level with the
    // first task. Otherwise it goes below the last: with two tasks it lies at top + 112.
    if (list.count == 4) add_row(606, top + 62, task_walk_around, t_stafin.get(65));
    else add_row(434, top + 62 + 25 * list.count, task_walk_around, t_stafin.get(65));
}

void StaffPanel::draw_task_page() {
    UStaff* s = shown_employee(*this);
    if (!s) return;
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(42), ink);
    font_verdana_10_bold.draw_text(434, Y + 56, t_stafin.get(33), ink);
    font_verdana_10.draw_text(496, Y + 56, s->get_activity_text(), ink, wide(779, 989));
    for (Button& b : task_rows) {
        // This only releases buttons. A row stays down no longer than its task is the current one,
        // so a task that ended or changed elsewhere lets its button up on the next draw.
        if (s->current_task() != uint32_t(b.user_value)) b.pressed = 0;
        b.draw();
        font_verdana_10.draw_text(b.x1 + 6, b.y1 + 3, b.label, ink, b.x2 - 4);
    }
}

int32_t StaffPanel::detect_task_page() {
    UStaff* s = shown_employee(*this);
    if (!s) return 0;
    for (Button& b : task_rows) {
        if (b.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The old task is stopped whichever way the button went. A new one starts only if the
        // click left the button down and the worker can do the task, so releasing the pressed row
        // just ends the work.
        s->stop_task(0);
        if (b.pressed && s->can_do_task(uint32_t(b.user_value))) s->set_task(uint32_t(b.user_value), 0);
        // Releasing the other rows leaves one pressed at most.
        for (Button& other : task_rows)
            if (&other != &b) other.pressed = 0;
        return 1;
    }
    return 0;
}

namespace {

// The research category icon of a topic; null when its kind has none.
const char* research_icon(const ResearchTopic& t) {
    switch (t.kind) {
    case 0: return "Animal";
    case 1: return "Medical";
    case 2: return "Study";
    case 3: {
        // Goods that are not found, or whose kind is not 1, 2 or 3, give null, and the row is then
        // drawn without an icon.
        const GoodsInfo* g = goods_res.get_goods(t.index);
        if (!g) return nullptr;
        return g->kind == 1 ? "Food" : g->kind == 2 ? "Drink" : g->kind == 3 ? "Goods" : nullptr;
    }
    case 4: {
        const ItemInfo* info = item_res.get_item_info(t.index);
        if (!info) return nullptr;
        // The class is tested before the item type, so these two classes show the fence icon
        // whatever the type's flags say.
        if (info->item_class == 5 || info->item_class == 41) return "Fence";
        const ItemType* type = item_res.get_item_type(info->item_type);
        return type && (type->flags & 2) ? "VItems" : "Items";
    }
    default: return nullptr;
    }
}

} // namespace

void StaffPanel::draw_research_page() {
    UStaff* s = selected_index ? shown_employee(*this) : nullptr;
    UManager* m = s ? s->as_UManager() : nullptr;
    if (!m) return;
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(433, Y + 34, t_stafin.get(17), ink);
    int k = 0;
    for (const ResearchSlot& slot : m->research_slots) {
        if (!slot.active) continue;
        const int line = k++ - task_scroll.position;
        if (line < 0 || line > 4) continue;
        const int32_t y = Y + 59 + 25 * line;
        draw_sprite(433, y, "24lU", &commonis_sprites);
        draw_stretched(451, y, "24cU", &commonis_sprites, 749);
        draw_sprite(740, y, "24rU", &commonis_sprites);
        if (const char* icon = research_icon(slot.topic)) draw_sprite(441, y, icon, &stafhire_sprites);
        draw_sprite(696, y + 1, "reseperc", &stafhire_sprites);
        // The same scale as the skill bars: a progress of 40 gives 10.4 and so 10 pixels. The
        // hover text again takes the unclamped progress.
        const float v = std::clamp(slot.progress * 0.01f, 0.0f, 1.0f);
        draw_sprite(724, y + 4, "pillbar", &commonis_sprites);
        const int32_t w = int32_t(float(bar_width) * v);
        if (w > 0) draw_sprite(726, y + 6, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, w, -1);
        help_text.hover_text(724, y + 4, 764, y + 21, Misc::number_text(int32_t(slot.progress), 1), "");
        const std::string name = slot.topic.get_name();
        font_verdana_10.draw_text(473, y + 4, name.c_str(), ink, 690);
        help_text.hover_text(473, y + 4, 729, y + 21, name.c_str(), "");
    }
    if (k == 0) font_verdana_12.draw_text(473, Y + 109, t_stafin.get(79), ink);
    // Five lines fit, so 7 active slots give a range of 2, and at position 2 the last five are
    // shown. With five or fewer the range is 0 and no scroll bar appears.
    task_scroll.set_range(k > 5 ? k - 5 : 0);
    if (task_scroll.range > 0) task_scroll.draw();
}
