// The zoo's step of the game tick, its daily reset, opening and closing, and the animals' reaction to an edit.
#include "engine/display_preset.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/nature/environment_system.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/rides/car_system.h"
#include "world/zoo_services.h"

#include <cstring>

namespace {

constexpr int expense_animal_refund = 9;
constexpr int income_admission = 1;
constexpr int research_box_width = 388;
constexpr int research_box_height = 200;

uint16_t id_at(const DynArray& list, int32_t k) {
    uint16_t id = 0;
    if (const void* e = list.get(k)) std::memcpy(&id, e, sizeof id);
    return id;
}

bool is_leaving(const Unit* u) { return u && unit_hooks.leaving && unit_hooks.leaving(u); }

UnitKind kind_of(const Unit* u) { return unit_hooks.kind ? unit_hooks.kind(u) : UnitKind::other; }

} // namespace

Unit* Zoo::unit_at(ZooIdList which, int32_t k) const {
    if (!unit_hooks.get) return nullptr;
    uint16_t id = id_at(id_lists[which], k);
    return id ? unit_hooks.get(id) : nullptr;
}

void Zoo::process() {
    if (hot_areas) hot_areas->process();
    process_flocks();
    if (car_system) car_system->process();
    remove_flagged_decor();

    // Units, last first; those that decided to leave go once every unit has ticked.
    DynArray& units = id_lists[list_units];
    for (int32_t k = units.count; k >= 1; --k) {
        if (k > units.count) continue;
        Unit* u = unit_at(list_units, k);
        if (u && unit_hooks.tick) unit_hooks.tick(u);
    }
    for (int32_t k = units.count; k >= 1; --k)
        if (is_leaving(unit_at(list_units, k))) {
            remove_leaving_units();
            break;
        }

    // Ground items, last first.
    for (int32_t k = item_count(1); k >= 1; --k)
        if (Item* it = item(k, 1)) it->process();

    // A finished research project, once no other box or report is in the way.
    ResearchNews news;
    ParkViewSide& view = park_view_side();
    if (!view.popup_showing() && !view.end_of_month_report_showing() && !view.scenario_panel_showing() &&
        economy_side().research_to_announce(*this, news)) {
        ResearchBox box;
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
        if (k < 1) break;
        Unit* u = unit_at(list_units, k);
        if (!is_leaving(u)) continue;
        switch (kind_of(u)) {
        case UnitKind::staff: economy_side().dismiss(*this, u); break;
        case UnitKind::animal: {
            float price = unit_hooks.subspecies_price ? unit_hooks.subspecies_price(u) : 0.0f;
            if (ZooFirm* f = firm()) {
                f->move_asset(1, 0, price);
                f->add_expense(expense_animal_refund, price);
                if (ZooAccounts* g = f->group()) g->add_expense(expense_animal_refund, price);
            }
            if (unit_hooks.remove_unit) unit_hooks.remove_unit(*this, u, true);
            break;
        }
        default: {
            float satisfaction = unit_hooks.satisfaction ? unit_hooks.satisfaction(u) : 0.0f;
            float spending = unit_hooks.spending ? unit_hooks.spending(u) : 0.0f;
            for (int which = 0; which < 2; ++which) {
                VisitorStatistics* s = economy_side().visitor_statistics(*this, which);
                if (!s) continue;
                ++s->departed;
                s->satisfaction_sum += satisfaction;
                s->mean_spending = (static_cast<float>(s->spending_count) * s->mean_spending + spending) /
                                   static_cast<float>(s->spending_count + 1);
                ++s->spending_count;
            }
            if (unit_hooks.remove_unit) unit_hooks.remove_unit(*this, u, true);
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

void Zoo::close() {
    open_flag = 0;
    DynArray& visitors = id_lists[list_visitors];
    for (int32_t k = visitors.count; k >= 1; --k) {
        Unit* v = unit_at(list_visitors, k);
        if (!v) continue;
        if (unit_hooks.stop_task) unit_hooks.stop_task(v);
        if (unit_hooks.set_leaving) unit_hooks.set_leaving(v);
        float admission = unit_hooks.admission ? unit_hooks.admission(v) : 0.0f;
        if (ZooFirm* f = firm()) {
            f->add_income(income_admission, -admission); // a refund
            if (ZooAccounts* g = f->group()) g->add_income(income_admission, -admission);
        }
        if (unit_hooks.spending && unit_hooks.set_spending)
            unit_hooks.set_spending(v, unit_hooks.spending(v) - admission);
    }
    remove_leaving_units();
}

// AnimalMoodWatch

AnimalMoodWatch::AnimalMoodWatch(Zoo& z) : zoo(&z) {
    if (!unit_hooks.happiness) return;
    const DynArray& animals = z.list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k)
        if (Unit* a = z.unit_at(list_animals, k)) remembered.push_back({id_at(animals, k), unit_hooks.happiness(a)});
}

AnimalMoodWatch::~AnimalMoodWatch() {
    if (!unit_hooks.happiness || !unit_hooks.show_thought_icon) return;
    const DynArray& animals = zoo->list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k) {
        Unit* a = zoo->unit_at(list_animals, k);
        if (!a || !unit_hooks.has_scene_model || !unit_hooks.has_scene_model(a)) continue;
        uint16_t id = id_at(animals, k);
        // An animal that arrived during the edit has nothing to compare with.
        for (const Remembered& r : remembered) {
            if (r.id != id) continue;
            float now = unit_hooks.happiness(a);
            if (now > r.happiness) unit_hooks.show_thought_icon(a, "ICON_HAPPY");
            else if (now < r.happiness) unit_hooks.show_thought_icon(a, "ICON_UNHAPPY");
            break;
        }
    }
}
