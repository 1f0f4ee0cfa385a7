// The zoo's step of the game tick, its daily reset, opening and closing, and the animals' reaction to an edit.
#include "engine/display_preset.h"
#include "world/animal_profile_side.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/nature/environment_system.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/rides/car_system.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

namespace {

// Advances the zoo by one game tick, settles the accounts of units that leave, and shows how an
// edit changed the animals' happiness. A tick runs hot areas, flocks, cars and arrivals first,
// then the units, the ground items and the research box. A unit that wants to go is at first just
// marked as leaving and stays in its list until remove_leaving_units() sweeps it out, which both
// process() and close() rely on. List positions count from 1, and the loops walk from the last
// entry down so that entries can go during the walk.
constexpr int expense_animal_refund = 9;
constexpr int income_admission = 1;
constexpr int research_box_width = 388;
constexpr int research_box_height = 200;

} // namespace

// The lists hold unit ids, not pointers. An id of 0 gives null without a lookup, and callers test
// the result before using it.
UnitBody* ZooGrid::unit_at(ZooIdList which, int32_t k) const {
    const auto id = static_cast<uint16_t>(id_lists[which].id_at(k));
    return id ? unit_side().get(id) : nullptr;
}

void Zoo::process() {
    if (hot_areas) hot_areas->process();
    process_flocks();
    if (car_system) {
        car_system->spawn();
        car_system->process();
    }
    visitor_arrivals();
    remove_flagged_decor();

    // Units, last first; those that decided to leave go once every unit has ticked.
    DynArray& units = id_lists[list_units];
    unit_side().units_tick_begin(*this);
    // Switched on for the tick loop alone and off before any leaving unit is removed, so the two
    // calls must stay paired around the loop.
    keep_item_counts(true);
    for (int32_t k = units.count; k >= 1; --k) {
        // A tick can shorten the list. If the count drops from 10 to 7 while entry 10 ticks,
        // positions 9 and 8 no longer exist and are passed over.
        if (k > units.count) continue;
        UnitBody* u = unit_at(list_units, k);
        if (u) u->tick();
    }
    keep_item_counts(false);
    for (int32_t k = units.count; k >= 1; --k)
        if (UnitBody* u = unit_at(list_units, k); u && u->leaving()) {
            // One sweep handles the whole list, so the search ends at the first leaving unit it
            // finds.
            remove_leaving_units();
            break;
        }
    unit_side().units_tick_end(*this);

    // Ground items, last first.
    for (int32_t k = item_count(1); k >= 1; --k)
        if (Item* it = item(k, 1)) it->process();

    // A finished research project, once no other box or report is in the way.
    ResearchNews news;
    ParkViewSide& view = park_view_side();
    // The research question stands last in the condition, so it is not asked while something else
    // is showing; a later tick asks again.
    if (!view.popup_showing() && !view.end_of_month_report_showing() && !view.scenario_panel_showing() &&
        economy_side().research_to_announce(*this, news)) {
        ResearchBox box;
        // Centres the box with inclusive edges: on a 1024 by 768 display it spans 318 to 705
        // across and 284 to 483 down.
        box.left = (current_display.width - research_box_width) / 2;
        box.top = (current_display.height - research_box_height) / 2;
        box.right = box.left + research_box_width - 1;
        box.bottom = box.top + research_box_height - 1;
        box.news = news;
        view.open_research_box(box);
    }
}

void Zoo::remove_leaving_units() {
    DynArray& units = id_lists[list_units];
    for (int32_t k = units.count; k >= 1; --k) {
        if (k > units.count) k = units.count; // a removal took more than one entry
        // The removals may have emptied the list, and there is no entry 0 to read.
        if (k < 1) break;
        UnitBody* u = unit_at(list_units, k);
        if (!u || !u->leaving()) continue;
        switch (u->unit_kind()) {
        case UnitKind::staff: economy_side().dismiss(*this, u); break;
        case UnitKind::animal: {
            float price = animal_profile_side().subspecies_price(u);
            if (ZooFirm* f = firm()) {
                f->move_asset(1, 0, price);
                f->add_expense(expense_animal_refund, price);
                if (ZooAccounts* g = f->group()) g->add_expense(expense_animal_refund, price);
            }
            // Its price is booked above: the removal must not book a sale of it as well.
            u->remove_from_zoo(*this, false);
            break;
        }
        // Every kind other than staff and animal is treated as a visitor. Both figures are read
        // before remove_from_zoo(), after which the unit is not touched again.
        default: {
            float satisfaction = visitor_side().satisfaction(u);
            float spending = visitor_side().spending(u);
            for (int which = 0; which < 2; ++which) {
                VisitorStatistics* s = economy_side().visitor_statistics(*this, which);
                if (!s) continue;
                ++s->departed;
                s->satisfaction_sum += satisfaction;
                // Updates the mean without keeping single amounts: 4 visitors averaging 10 and a
                // fifth who spent 20 give (4 * 10 + 20) / 5 = 12. The count must rise after this
                // line, not before.
                s->mean_spending = (static_cast<float>(s->spending_count) * s->mean_spending + spending) /
                                   static_cast<float>(s->spending_count + 1);
                ++s->spending_count;
            }
            // The removal folds the satisfaction into the firm's visitor rating.
            u->remove_from_zoo(*this, true);
            break;
        }
        }
    }
}

void Zoo::start_of_day() {
    if (environment) environment->new_day();
    if (car_system) car_system->release_models();
}

void Zoo::open() { open_flag = 1; }

// Marks each visitor as leaving and refunds the admission before the final sweep. That sweep
// covers the whole unit list, so other units already marked as leaving go with them.
void Zoo::close() {
    open_flag = 0;
    DynArray& visitors = id_lists[list_visitors];
    for (int32_t k = visitors.count; k >= 1; --k) {
        UnitBody* v = unit_at(list_visitors, k);
        if (!v) continue;
        v->stop_task(0);
        v->set_leaving();
        float admission = visitor_side().admission(v);
        if (ZooFirm* f = firm()) {
            f->add_income(income_admission, -admission); // a refund
            if (ZooAccounts* g = f->group()) g->add_income(income_admission, -admission);
        }
        // Done before the sweep so that the departure statistics take the net amount: 12 spent
        // with an admission of 5 counts as 7.
        visitor_side().set_spending(v, visitor_side().spending(v) - admission);
    }
    remove_leaving_units();
}

// AnimalMoodWatch

AnimalMoodWatch::AnimalMoodWatch(Zoo& z) : zoo(&z) {
    const DynArray& animals = z.list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k)
        if (UnitBody* a = z.unit_at(list_animals, k))
            remembered.push_back({static_cast<uint16_t>(animals.id_at(k)), animal_profile_side().happiness(a)});
}

// Compares the happiness noted by the constructor with the present one, so the watch must enclose
// the edit and the zoo must outlive it. Matching by id means an animal removed meanwhile is not
// looked up. Unchanged happiness shows no icon.
AnimalMoodWatch::~AnimalMoodWatch() {
    const DynArray& animals = zoo->list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k) {
        UnitBody* a = zoo->unit_at(list_animals, k);
        if (!a || !a->has_scene_model()) continue;
        const auto id = static_cast<uint16_t>(animals.id_at(k));
        // An animal that arrived during the edit has nothing to compare with.
        for (const Remembered& r : remembered) {
            if (r.id != id) continue;
            float now = animal_profile_side().happiness(a);
            if (now > r.happiness) a->show_thought_icon("ICON_HAPPY");
            else if (now < r.happiness) a->show_thought_icon("ICON_UNHAPPY");
            break;
        }
    }
}
