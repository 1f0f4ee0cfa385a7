/*
 * Runs the business side of a zoo: its accounts and ledger, advertising, satisfaction, applicants,
 * messages, opinions and research notices. The hourly step gathers advertising cost and eases
 * satisfaction along, and the monthly step books what has gathered and closes the ledger. Expenses
 * are often booked twice, for the firm and for its group. A firm refers to its zoo, group,
 * messages and opinions by number, and these numbers count from 1. FirmArray holds the firms, ties
 * them to zoo and group and passes the clock steps on. The image methods fix the byte order of a
 * saved firm.
 */
#include "game/economy/firm.h"

#include "data/living/opinion_res.h"
#include "data/media/media_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "game/economy/economy_constants.h"
#include "game/interface_side.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "people/visitors/visitor.h"
#include "platform/byte_stream.h"
#include "units/unit_array.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/park/zoo_grid.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>
#include <limits>

FirmArray firm_array;

namespace {

constexpr int item_pays_maintenance = 1 << 0;

// Reads the id from the first two bytes of the list element; a place without an element gives 0.
// Places count from 1.
uint16_t id_at(const DynArray& list, int k) {
    uint16_t id = 0;
    if (const void* p = list.get(k)) std::memcpy(&id, p, sizeof id);
    return id;
}

// Months between two day numbers, by year and month.
int months_between(uint32_t from, uint32_t to) {
    // Days within the month play no part: from November to the following February is 12 + 2 - 11 =
    // 3, and from the last of January to the first of February is 1.
    const auto f = static_cast<int32_t>(from), t = static_cast<int32_t>(to);
    return (calendar.date_part(t, 'Y') - calendar.date_part(f, 'Y')) * 12 + calendar.date_part(t, 'M') -
           calendar.date_part(f, 'M');
}

// The buffer is zeroed first and at most room - 1 characters are copied, so the text always ends
// in a 0 and no old bytes remain behind it. A null text gives an empty one.
void copy_text(char* out, size_t room, const char* text) {
    std::memset(out, 0, room);
    if (text) std::strncpy(out, text, room - 1);
}

} // namespace

// Sets up a firm that has no id and no group yet; FirmArray::add fills those in afterwards.
void Firm::init(int16_t zoo_idx, const char* firm_name, uint8_t unlimited) {
    zoo_index = zoo_idx;
    unlimited_cash = unlimited;
    set_name(firm_name);
    founded = game_clock.day;
    fee = firm_constants.standard_fee;
    state |= new_firm_dirty_a;
    dirty_b |= dirty_fee;
    // One budget for each medium, so media_res must be loaded by now. A negative count is taken as
    // none.
    advertising_budgets.assign(static_cast<size_t>(std::max<int>(media_res.count, 0)), 0.0f);
    applicant_table = true;
    for (int k = 0; k < staff_types; ++k) {
        applicant_lists[k].init();
        applicant_lists[k].set_type(first_staff_type + k);
    }
    allocate_tables();
}

// Empties the firm's own lists and tables. The message and opinion records behind the ids are not
// touched here.
void Firm::release() {
    free_tables();
    advertising_budgets.clear();
    applicant_table = false;
    for (StaffApplicantList& list : applicant_lists) list.clear();
    message_ids.clear();
    opinion_ids.clear();
    opinion_stamp = fresh_opinion_stamp();
}

// Null for a human type outside the staff range, so callers may ask with other types.
StaffApplicantList* Firm::applicants(int human_type) {
    const int k = human_type - first_staff_type;
    return k >= 0 && k < staff_types ? &applicant_lists[k] : nullptr;
}

// Nothing happens until more than applicant_renewal minutes have passed since the last renewal;
// then all the lists are refreshed together and the time is noted.
void Firm::renew_applicants(bool staff_panel_open) {
    // Across midnight too: the minutes of the day start again at 0.
    if (!(game_clock.minutes_since(applicants_renewed) > static_cast<float>(firm_constants.applicant_renewal))) return;
    for (StaffApplicantList& list : applicant_lists) list.refresh(staff_panel_open);
    applicants_renewed = game_clock.minutes;
}

void Firm::set_name(const char* text) { copy_text(name, sizeof name, text); }

// An index below 1 means that the firm has no zoo.
Zoo* Firm::zoo() const { return zoo_index >= 1 ? zoo_list.zoo(zoo_index) : nullptr; }

Group* Firm::group() { return group_index >= 1 ? group_array.get(static_cast<uint32_t>(group_index)) : nullptr; }
Group* Firm::group() const { return group_index >= 1 ? group_array.get(static_cast<uint32_t>(group_index)) : nullptr; }

// Media count from 1, so medium 1 is element 0; a number out of range gives null. The pointer
// leads into the vector and lasts only until that is resized or cleared.
float* Firm::advertising_budget(int m) {
    return m >= 1 && static_cast<size_t>(m) <= advertising_budgets.size()
               ? &advertising_budgets[static_cast<size_t>(m) - 1]
               : nullptr;
}

void Firm::add_income(int category, float amount) {
    if (amount != 0.0f) book(income_history, category, amount);
}

void Firm::add_expense(int category, float amount) {
    if (amount != 0.0f) book(expense_history, category, amount);
}

// Only accounts 0 and 1 exist, other numbers are ignored. With unlimited cash the balance of
// account 0 still moves, but the amount is taken out of asset_total again, so that money does not
// count as wealth.
void Firm::add_asset(int account, float amount) {
    if (amount == 0.0f || account < 0 || account > 1) return;
    accounts[account] += amount;
    asset_total.current() += amount;
    if (account == 0 && unlimited_cash) asset_total.current() -= amount;
}

// The total stays the same because the two halves cancel out. With unlimited cash they do not:
// moving 100 from account 0 to 1 raises asset_total by 100.
void Firm::move_asset(int from, int to, float amount) {
    add_asset(from, -amount);
    add_asset(to, amount);
}

// Summed afresh from the zoo's staff list at each call; nothing is booked. Wages of 0 or less are
// left out.
float Firm::monthly_wages() const {
    const Zoo* z = zoo();
    if (!z) return 0.0f;
    float sum = 0;
    const DynArray& staff = z->list(list_staff);
    for (int k = 1; k <= staff.count; ++k) {
        const float w = human_side().wage(id_at(staff, k));
        if (w > 0) sum += w;
    }
    return sum;
}

// Only works out the sum. monthly() books it, and projected_month_expense uses it as a forecast.
float Firm::maintenance_due() const {
    const Zoo* z = zoo();
    if (!z) return 0.0f;
    const EconomyConstants& k = economy_constants;
    float sum = 0;
    for (int i = 1; i <= z->item_count(1); ++i) {
        Item* item = z->item(i, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        // Items count only with the maintenance flag and a price, and that holds for the train and
        // boat surcharges below as well.
        if (!info || !(info->flags & item_pays_maintenance) || info->price == 0.0f) continue;
        sum += k.item_maintenance * info->price;
        if (TrainStation* station = item->as_train_station())
            sum += k.train_maintenance * (station->train ? 1.0f : 0.0f);
        if (BoatLake* lake = item->as_boat_lake())
            sum += k.small_boat_maintenance * lake->small_boats + k.large_boat_maintenance * lake->big_boats;
    }
    return sum;
}

float Firm::projected_month_expense() const {
    // Mixes lines already in the ledger with costs that are worked out now: wages, maintenance and
    // the advertising gathered since the last month close.
    return this_month[ledger_goods_cost] + this_month[ledger_running_costs] + monthly_wages() + advertising_spend +
           maintenance_due() + this_month[ledger_building] + this_month[ledger_written_off] + this_month[ledger_other];
}

void Firm::hourly() {
    const FirmConstants& k = firm_constants;
    // Advertising: the hour is paid when the group has its cost; the spend is booked at the month close.
    float budget = 0, reference = 0;
    for (float b : advertising_budgets) budget += b;
    for (int m = 1; m <= media_res.count; ++m)
        if (const MediaEntry* e = media_res.get(m)) reference += e->value;
    // The budget as a share of the summed media values. 500 against 1000 gives 0.5, which also
    // limits awareness to 50 further down. Without media values the share is 0, and awareness
    // falls to 0.
    const float r = reference != 0.0f ? budget / reference : 0.0f;
    // The budgets are monthly sums. 7200 over 30 accrual days is 7200 / 720 = 10 an hour.
    const float cost = budget / (static_cast<float>(accrual_days_per_month()) * 24.0f);
    Group* g = group();
    // A firm without a group, or with too little cash in it, gains no awareness this hour and owes
    // nothing, but the decay still applies.
    const bool paid = g && g->cash() >= cost;
    if (paid) awareness += r * k.advertising_gain;
    awareness -= k.advertising_decay;
    // The cap comes before the floor, so the result is never negative.
    awareness = std::max(std::min(awareness, r * 100.0f), 0.0f);
    if (paid) advertising_spend += cost;

    complaints = std::max(complaints - k.complaint_decay, 0.0f);

    // Opinions nobody holds any more go, and so do those a game day old.
    for (int i = opinion_count(); i >= 1; --i) {
        // drop_opinion shortens the list during the walk, so the place is checked again. Going
        // downwards means that a removal at this place shifts only entries already looked at.
        if (i > opinion_count()) continue;
        const uint16_t opinion_id = opinion_ids[static_cast<size_t>(i) - 1];
        Opinion* o = opinion_list.get(opinion_id);
        if (!o) continue;
        bool drop = o->visitor == 0;
        if (!drop && o->clock1 != 0) {
            // The minutes start again each day, so a month change adds 24 hours to make up for it.
            // An opinion from minute 600 of the month before is 24 - 1 = 23 hours old at minute
            // 540 and stays; at minute 600 it goes.
            const float age = 24.0f * static_cast<float>(months_between(o->clock1, game_clock.day)) +
                              (game_clock.minutes - static_cast<float>(o->clock2)) / 60.0f;
            drop = age >= 24.0f;
        }
        if (drop) drop_opinion(o, opinion_id);
    }

    // Satisfaction: the visitors in the park and the departed ones, the departed weighted.
    float visitors = 0, sum = 0;
    if (const Zoo* z = zoo()) {
        const DynArray& list = z->list(list_visitors);
        for (int i = 1; i <= list.count; ++i)
            if (Unit* u = unit_array.get(id_at(list, i))) {
                ++visitors;
                const UVisitor* v = as_UVisitor(u);
                sum += v ? v->get_satisfaction() : 0.0f;
            }
    }
    const auto departed = static_cast<float>(departures.departed);
    float target = 0;
    if (departed + visitors >= 1.0f) {
        // A weighted mean. Ten departed at 40 with weight 0.5 and five visitors summing to 350
        // give (200 + 350) / (5 + 5) = 55. With nobody to ask, the target stays 0.
        const float denominator = departed * k.departed_weight + visitors;
        if (denominator != 0.0f) target = (departed * departed_satisfaction * k.departed_weight + sum) / denominator;
    }
    target = std::clamp(target, 0.0f, 100.0f);
    // Moves only part of the way each hour, so a sudden crowd does not make the rating jump: with
    // a tendency of 0.1, going from 50 towards 70 gives 52.
    smoothed_satisfaction += (target - smoothed_satisfaction) * k.satisfaction_tendency;
    ratings[rating_satisfaction].current() = smoothed_satisfaction;
    if (g) g->share_rating(rating_satisfaction);
}

// The order matters: maintenance is booked and the ratings worked out before close_month, so that
// the closing month includes both.
void Firm::monthly() {
    if (Zoo* z = zoo()) z->start_of_day();
    const float m = maintenance_due();
    add_expense(ledger_maintenance, m);
    Group* g = group();
    if (g) g->add_expense(ledger_maintenance, m);
    month_word = 0;
    // The closing month keeps the ratings as they stand at its end.
    calc_rating();
    close_month();
    // Booked after close_month for the firm and its group. The counter then starts again at 0, or
    // the same spend would be booked once more next month.
    if (advertising_spend > 0) {
        add_expense(ledger_advertising, advertising_spend);
        if (g) g->add_expense(ledger_advertising, advertising_spend);
    }
    advertising_spend = 0;
}

void Firm::yearly() { close_year(); }

// Returns the new message's id, or 0 if the log did not take it. When the list grows past
// max_messages, the oldest go first, from the front.
uint16_t Firm::post_message(int type, uint16_t unit, const char* text) {
    const uint16_t message_id = message_log.add(type, unit, text, id);
    if (!message_id) return 0;
    message_ids.push_back(message_id);
    while (message_count() > firm_constants.max_messages && message_count() > 0) remove_message(1);
    // With the panel closed a flag marks the news; an open panel is refreshed at once instead.
    if (!interface_side().message_panel_open()) new_message = 1;
    else interface_side().refresh_message_panel(id);
    return message_id;
}

// Takes the record out of the log as well as the id out of the list. The panel is refreshed last,
// when the list is already shorter.
void Firm::remove_message(int i) {
    if (i < 1 || i > message_count()) return;
    message_log.remove(message_ids[static_cast<size_t>(i) - 1]);
    message_ids.erase(message_ids.begin() + (i - 1));
    interface_side().refresh_message_panel(id);
}

MessageRecord* Firm::message(int i) const {
    return i >= 1 && i <= message_count() ? message_log.get(message_ids[static_cast<size_t>(i) - 1]) : nullptr;
}

// Ids the log has no record for are not counted.
int Firm::unread_message_count() const {
    int n = 0;
    for (uint16_t m : message_ids)
        if (const MessageRecord* r = message_log.get(m); r && r->read == 0) ++n;
    return n;
}

void Firm::add_opinion(uint16_t opinion_id) {
    opinion_ids.push_back(opinion_id);
    dirty_b |= dirty_opinions;
}

// A removal moves the later opinions down one place, hence the new stamp; add_opinion appends,
// shifts nothing and keeps the old one.
void Firm::remove_opinion(int i) {
    if (i < 1 || i > opinion_count()) return;
    opinion_ids.erase(opinion_ids.begin() + (i - 1));
    opinion_stamp = fresh_opinion_stamp();
    dirty_b |= dirty_opinions;
}

// The counter is shared by the firms, so two of them do not get the same stamp. It starts at 1.
uint32_t Firm::fresh_opinion_stamp() {
    static uint32_t last = 0;
    return ++last;
}

Opinion* Firm::opinion(int i) const {
    return i >= 1 && i <= opinion_count() ? opinion_list.get(opinion_ids[static_cast<size_t>(i) - 1]) : nullptr;
}

// The criticism is both condition and amount: 0 adds no complaint.
void Firm::report_opinion(uint16_t opinion_id, int criticism) {
    add_opinion(opinion_id);
    if (criticism) add_complaint(static_cast<float>(criticism));
}

// Takes only the id from this firm and leaves the opinion record in place; drop_opinion removes
// both. An id that is not listed changes nothing.
void Firm::withdraw_opinion(uint16_t opinion_id) {
    const auto at = std::find(opinion_ids.begin(), opinion_ids.end(), opinion_id);
    if (at != opinion_ids.end()) remove_opinion(static_cast<int>(at - opinion_ids.begin()) + 1);
}

void Firm::drop_opinion(Opinion* o, uint16_t opinion_id) {
    withdraw_opinion(opinion_id);
    opinion_list.remove(o);
}

namespace {

bool slot_complete(uint16_t unit, uint16_t slot) { return human_side().research_slot_progress(unit, slot) >= 100.0f; }

} // namespace

// Returns the new number of notices, or 0 if the queue is full or the research stands below 100.
int Firm::add_research_notice(uint16_t unit, uint16_t slot, uint8_t flag) {
    if (notice_count >= max_notices || !slot_complete(unit, slot)) return 0;
    notices[notice_count] = {unit, slot, flag};
    return ++notice_count;
}

// Completeness is checked again here, and leading notices that no longer pass are removed for
// good. The pointer leads into the array, so removing a notice changes what it points at.
ResearchNotice* Firm::next_research_notice() {
    while (notice_count > 0) {
        if (slot_complete(notices[0].unit, notices[0].slot)) return &notices[0];
        remove_research_notice(1);
    }
    return nullptr;
}

void Firm::remove_research_notice(int i) {
    if (i < 1 || i > notice_count) return;
    // Closes the gap so that the order is kept: removing the first of three moves the other two
    // down and clears the third place.
    for (int k = i; k < notice_count; ++k) notices[k - 1] = notices[k];
    notices[notice_count - 1] = {};
    --notice_count;
}

// Order and widths must match load_image field by field, since nothing in the image names a field.
void Firm::write_image(ByteWriter& out) const {
    out.u16(id);
    out.i16(zoo_index);
    out.i16(group_index);
    out.u8(unlimited_cash);
    for (char c : name) out.u8(static_cast<uint8_t>(c));
    out.u32(founded);
    out.u32(entrance_item);
    for (uint32_t gate : gate_items) out.u32(gate);
    out.i8(static_cast<int8_t>(gate_count));
    out.u8(reserved_97);
    out.u8(new_message);
    out.f32(applicants_renewed);
    out.f32(rating_cache);
    out.f32(happiness_cache);
    out.f32(reputation_cache);
    out.i32(animal_count_cache);
    out.i32(staff_count_cache);
    out.f32(variety_cache);
    out.f32(facility_variety_cache);
    out.f32(decor_cache);
    out.f32(hygiene_cache);
    out.f32(opinion_count_cache);
    out.f32(fee);
    out.f32(fee_rating_cache);
    out.f32(departed_satisfaction);
    out.u8(reserved_155);
    out.f32(complaints);
    out.u32(month_word);
    // Only a word saying whether there are budgets; Firm::write puts the amounts after the image.
    write_presence(out, !advertising_budgets.empty());
    out.f32(advertising_spend);
    out.f32(awareness);
    out.u8(state);
    out.u8(dirty_b);
    for (uint8_t b : reserved_178) out.u8(b);
    write_ratings_part(out);
    write_statistics_part(out);
    write_totals_part(out);
    for (float a : accounts) out.f32(a);
    write_presence(out, applicant_table);
    out.f32(smoothed_satisfaction);
    out.i32(departures_blended);
    for (const ResearchNotice& n : notices) {
        out.u16(n.unit);
        out.u16(n.slot);
        out.u8(n.flag);
    }
    out.i16(notice_count);
}

bool Firm::read_image(ByteReader& in, uint16_t slot) { return read_fitting_image(in, slot, *this); }

// The group array has to be loaded already, as the group index is checked against its slots. The
// id must equal the slot the firm is read for.
bool Firm::image_fits(uint16_t slot) const {
    return id == slot && zoo_index >= 1 && group_index >= 1 && group_index <= group_array.slot_count() &&
           gate_count <= max_gates && notice_count >= 0 && notice_count <= max_notices;
}

void Firm::load_image(ByteReader& in) {
    id = in.u16();
    zoo_index = in.i16();
    group_index = in.i16();
    unlimited_cash = in.u8();
    for (char& c : name) c = static_cast<char>(in.u8());
    // The last byte is forced to 0, so the name ends inside its buffer whatever was stored.
    name[name_size - 1] = 0;
    founded = in.u32();
    entrance_item = in.u32();
    for (uint32_t& gate : gate_items) gate = in.u32();
    // A negative stored byte turns into a large number here, -1 into 255, and image_fits compares
    // that with max_gates.
    gate_count = static_cast<uint8_t>(in.i8());
    reserved_97 = in.u8();
    new_message = in.u8();
    applicants_renewed = in.f32();
    rating_cache = in.f32();
    happiness_cache = in.f32();
    reputation_cache = in.f32();
    animal_count_cache = in.i32();
    staff_count_cache = in.i32();
    variety_cache = in.f32();
    facility_variety_cache = in.f32();
    decor_cache = in.f32();
    hygiene_cache = in.f32();
    opinion_count_cache = in.f32();
    fee = in.f32();
    fee_rating_cache = in.f32();
    departed_satisfaction = in.f32();
    reserved_155 = in.u8();
    complaints = in.f32();
    month_word = in.u32();
    advertising_budgets.clear();
    // Only sizes the vector, by the media loaded now; Firm::read fills in the amounts through
    // get_table.
    if (in.u32() != 0) advertising_budgets.assign(static_cast<size_t>(std::max<int>(media_res.count, 0)), 0.0f);
    advertising_spend = in.f32();
    awareness = in.f32();
    state = in.u8();
    dirty_b = in.u8();
    for (uint8_t& b : reserved_178) b = in.u8();
    read_ratings_part(in);
    read_statistics_part(in);
    read_totals_part(in);
    for (float& a : accounts) a = in.f32();
    applicant_table = in.u32() != 0;
    smoothed_satisfaction = in.f32();
    departures_blended = in.i32();
    for (ResearchNotice& n : notices) {
        n.unit = in.u16();
        n.slot = in.u16();
        n.flag = in.u8();
    }
    notice_count = in.i16();
}

Firm* FirmArray::of_zoo(const Zoo& zoo) const { return firms.get(grid_of(&zoo)->firm_id); }

// Without a firm or group the answer is the largest float, so a check whether something can be
// paid for succeeds.
float FirmArray::group_cash(const Zoo& zoo) const {
    const Firm* f = of_zoo(zoo);
    const Group* g = f ? f->group() : nullptr;
    return g ? g->cash() : std::numeric_limits<float>::max();
}

Firm* FirmArray::add(int16_t zoo, const char* name) {
    auto* firm = new Firm;
    firm->init(zoo, name, 0);
    // The id is the slot number, so it exists only after the firm has been added. The zoo and the
    // group are given it afterwards.
    firm->id = static_cast<uint16_t>(firms.add(firm));
    if (Zoo* z = firm->zoo()) {
        z->firm_id = firm->id;
        firm->group_index = static_cast<int16_t>(z->group_id);
        if (Group* g = firm->group()) g->add_firm(firm->id);
    }
    return firm;
}

// The group and the zoo forget the id before the firm goes, so neither is left naming an empty
// slot. A zoo that already belongs to a different firm keeps its link.
void FirmArray::remove(uint16_t firm_id) {
    Firm* firm = firms.get(firm_id);
    if (!firm) return;
    if (Group* g = firm->group()) {
        auto& ids = g->firm_ids;
        ids.erase(std::remove(ids.begin(), ids.end(), firm_id), ids.end());
    }
    if (Zoo* z = firm->zoo(); z && z->firm_id == firm_id) z->firm_id = 0;
    firms.remove(firm_id);
}

// Runs from the last slot to the first and passes over empty ones, as do the monthly and yearly
// steps.
void FirmArray::hourly() {
    for (int32_t k = firms.slot_count(); k >= 1; --k)
        if (Firm* f = firms.get(static_cast<uint32_t>(k))) f->hourly();
}

void FirmArray::monthly() {
    for (int32_t k = firms.slot_count(); k >= 1; --k)
        if (Firm* f = firms.get(static_cast<uint32_t>(k))) f->monthly();
}

void FirmArray::yearly() {
    for (int32_t k = firms.slot_count(); k >= 1; --k)
        if (Firm* f = firms.get(static_cast<uint32_t>(k))) f->yearly();
}
