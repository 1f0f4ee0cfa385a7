/*
 * Turns the state of the zoos into messages for their firms. process walks the message types whose
 * period flag is up, check_condition tests each one against animals, items, ratings or cash, and
 * whatever holds goes through post or post_all into the firms' message lists. The low and high
 * values of a message type are the thresholds of its condition. Both posting paths stop for
 * scenario level 1, a running tutorial, a closed zoo and a repeated text. Due flags stay up during
 * a whole pass and are cleared at its end.
 */
#include "game/shell/message_system.h"

#include "data/living/disease_res.h"
#include "data/media/message_res.h"
#include "engine/sound/sound_man.h"
#include "game/app/panel_steps.h"
#include "game/career/animal_record.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/economy/zoo_animals.h"
#include "game/shell/game.h"
#include "game/shell/message_log.h"
#include "units/animal_state.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_field.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/animal_profile_side.h"
#include "world/park_view_side.h"

#include <cstring>
#include <string>

MessageSystem message_system;

namespace {

// Message types with built-in conditions.
enum : int {
    // Types 44 to 53, the further hunger and thirst types, have no names here and appear as plain
    // numbers in the table and switches below.
    type_all_happy = 6,
    type_sick = 9,
    type_unhappy = 12,
    type_unresearched_disease = 18,
    type_hungry = 19,
    type_very_sick = 20,
    type_thirsty = 21,
    type_miserable = 22,
    type_cash_negative = 24,
    type_damaged = 25,
    type_variety = 26,
    type_facility_variety = 27,
    type_hygiene = 28,
    type_poor_facility_variety = 29,
    type_poor_variety = 30,
    type_poor_hygiene = 31,
    type_satisfaction = 38,
    type_satisfied = 39,
    type_dissatisfied = 40,
    type_satisfaction_2 = 41,
    type_complaints = 43,
};

constexpr int health_sick = 3;
constexpr int health_very_sick = 4;
constexpr int research_kind_disease = 1;
constexpr int min_visitors = 30;
// The sample count must exceed this, while min_visitors is enough when just reached.
constexpr int min_samples = 80;

// Hunger and thirst types of a subspecies row: adult hunger, adult thirst, young hunger, young thirst.
struct HungerThirstRow {
    uint8_t types[4];
};

constexpr HungerThirstRow plain_row{{19, 21, 19, 21}};

// Every row must hold types that animal_condition lists under the matching need, or the message is
// never posted. For subspecies 14 an adult's hunger gives 47 and a young one's thirst 49.
constexpr HungerThirstRow hunger_thirst_row(int subspecies) {
    switch (subspecies) {
    case 2:
    case 3:
    case 4:
    case 18: return {{19, 21, 44, 48}};
    case 6:
    case 16:
    case 17:
    case 20:
    case 21:
    case 28:
    case 30:
    case 31:
    case 32:
    case 69: return {{19, 21, 45, 51}};
    case 9:
    case 10:
    case 11:
    case 24: return {{19, 21, 45, 49}};
    case 14: return {{47, 53, 45, 49}};
    case 15:
    case 22:
    case 33:
    case 67:
    case 68: return {{19, 21, 45, 48}};
    case 19: return {{46, 52, 45, 49}};
    case 29: return {{19, 50, 19, 50}};
    default: return plain_row;
    }
}

bool posting_allowed() {
    if (game.scenario_level == 1) return false;
    // Starting from 0 means that a view which leaves the values untouched counts as having no
    // tutorial.
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    return number == 0;
}

bool zoo_open(const Firm& firm) {
    const Zoo* zoo = firm.zoo();
    return zoo && zoo->open_flag;
}

// The formatted text, cut to the buffer and terminated.
const char* message_text(const MessageType& type, const FormatArg* args, int count) {
    // All calls share this buffer, so a returned text holds only until the next message is
    // formatted.
    static char buffer[MessageSystem::text_size];
    const char* text = format_text_va(type.text, args, count);
    // strncpy adds no terminator when the text fills the space, hence the explicit zero on the
    // last byte.
    std::strncpy(buffer, text ? text : "", sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

// Whether the firm may take a message of that type with that text.
bool firm_takes(const MessageType& type, const Firm& firm, const char* text) {
    if ((type.flags & MessageType::flag_needs_open_zoo) && !zoo_open(firm)) return false;
    // Repeats are judged by the finished text within one firm's list, so the same type about an
    // animal of another name still gets through.
    return !((type.flags & MessageType::flag_no_repeat) && message_system.find_listed_text(text, firm.id));
}

// The alarm level of an eating or drinking threshold: two thirds of the way from it to 100.
float alarm_level(float threshold) { return threshold + (100.0f - threshold) * 2.0f / 3.0f; }

// The animal's name as the park shows it: its own, else the one its name list or its number gives it.
std::string animal_name(const Unit* u) {
    AnimalState state;
    if (u->animal_state(state)) return animal_display_name(state, u->name());
    return u->name() ? u->name() : "";
}

// The sick animal's disease when the firm cannot cure it yet; null otherwise (also for a disease the
// catalogue does not hold).
const Disease* uncured_disease(const Unit* u, const Firm& firm) {
    const auto health = static_cast<int>(u->task_field(TaskField::health));
    AnimalState state;
    // The state is fetched just for a sick or very sick animal, and state.disease is read only
    // after that fetch has succeeded.
    if ((health != health_sick && health != health_very_sick) || !u->animal_state(state)) return nullptr;
    const Disease* disease = disease_res.get(state.disease);
    return disease && firm.research_progress(research_kind_disease, state.disease) < 100.0f ? disease : nullptr;
}

const char* shown_name(const Disease& disease) { return disease.title[0] ? disease.title : disease.name; }

uint16_t animal_id(const Unit* u) { return static_cast<uint16_t>(u->id); }

// The per-animal conditions (false for a type without one); theatre_counts: animals on the show stage count.
bool animal_condition(int t, const Unit* u, float a, float b, bool& theatre_counts) {
    // Set before the switch, so the caller gets a valid answer for every type; type_sick alone
    // also reports animals on stage.
    theatre_counts = t == type_sick;
    const auto health = static_cast<int>(u->task_field(TaskField::health));
    const int adult = u->task_field(TaskField::is_adult) != 0.0f ? 1 : 0;
    switch (t) {
    case type_sick: return health == health_sick;
    case type_very_sick: return health == health_very_sick;
    case type_unhappy: {
        const float h = animal_profile_side().happiness(u);
        // The low end is excluded and the high end included. With thresholds 20 and 40, a
        // happiness of 20 fails and 40 passes; 20 itself falls to type_miserable if that type's
        // low is 20.
        return a < h && h <= b;
    }
    case type_miserable: return animal_profile_side().happiness(u) <= a;
    case type_hungry:
    case 44:
    case 45:
    case 46:
    case 47:
        // The need alone is not enough: the table must also name this very type for the animal's
        // subspecies and age. A hungry adult of subspecies 14 therefore matches type 47 and not
        // 19, and gets one hunger message instead of several.
        return u->task_field(TaskField::hunger) >= alarm_level(task_constants.eat) &&
               MessageSystem::hunger_thirst_message(u->subspecies(), adult, 1) == t;
    case type_thirsty:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
        return u->task_field(TaskField::thirst) >= alarm_level(task_constants.drink) &&
               MessageSystem::hunger_thirst_message(u->subspecies(), adult, 2) == t;
    default: return false;
    }
}

// Decides whether check_condition goes through the animals or asks firm_condition. A type with a
// case in animal_condition must be listed here too, or that case is never reached.
// type_unresearched_disease has no case there because check_condition handles it itself.
bool is_animal_type(int t) {
    switch (t) {
    case type_sick:
    case type_unhappy:
    case type_hungry:
    case type_very_sick:
    case type_thirsty:
    case type_miserable:
    case type_unresearched_disease: return true;
    default: return (t >= 44 && t <= 53);
    }
}

// Items whose wear the damage message watches.
bool watched_for_damage(const ItemInfo& info) {
    switch (info.item_type) {
    case 58:
    case 59:
    case 60:
    case 114:
    case 124: return true;
    default: return info.item_class == item_class_fence;
    }
}

bool damaged_item(const Zoo& zoo, float a) {
    const DynArray& list = zoo.list(list_ground_items);
    // List positions count from 1. The search ends at the first item worn beyond the threshold, so
    // the number of damaged items makes no difference.
    for (int64_t k = 1; k <= list.count; ++k) {
        const Item* item = item_array.item(list.id_at(k));
        const ItemInfo* info = item ? item->info() : nullptr;
        if (info && watched_for_damage(*info) && item->damage > a) return true;
    }
    return false;
}

// Types 38 to 41 need a crowd and enough satisfaction samples.
bool enough_samples(const Firm& firm) {
    const Zoo* zoo = firm.zoo();
    return zoo && zoo->list(list_visitors).count >= min_visitors && firm.departures_blended > min_samples;
}

// The firm-wide conditions; false for a type without one.
bool firm_condition(int t, Firm& firm, float a, float b) {
    // Ratings use a range open below and closed above, whereas the satisfaction types 38 and 41
    // include the low end and exclude the high one. With 40 and 60, a rating of 60 holds but a
    // satisfaction of 60 does not.
    auto between = [a, b](float x) { return a < x && x <= b; };
    switch (t) {
    case type_all_happy: {
        const ZooAnimals animals(firm.zoo());
        // Without this test a zoo with no animals would count as happy, since the loop below would
        // find nobody to reject. Emptiness is judged on all animals, happiness only on those off
        // stage.
        if (animals.all.empty()) return false;
        for (const UnitBody* u : animals.off_stage)
            if (!(animal_profile_side().happiness(u) > a)) return false;
        return true;
    }
    case type_damaged: return firm.zoo() && damaged_item(*firm.zoo(), a);
    case type_variety: return between(firm.variety_rating());
    case type_facility_variety: return between(firm.facility_variety_rating());
    case type_hygiene: return between(firm.hygiene_rating());
    case type_poor_facility_variety: return firm.facility_variety_rating() <= a;
    case type_poor_variety: return firm.variety_rating() <= a;
    case type_poor_hygiene: return firm.hygiene_rating() <= a;
    case type_satisfaction:
    case type_satisfaction_2: return enough_samples(firm) && a <= firm.satisfaction() && firm.satisfaction() < b;
    case type_satisfied: return enough_samples(firm) && firm.satisfaction() >= a;
    // The exact opposite of type_satisfied at an equal threshold, but both stay silent until there
    // are enough samples.
    case type_dissatisfied: return enough_samples(firm) && firm.satisfaction() < a;
    case type_complaints: return firm.complaint_level() >= a;
    default: return false;
    }
}

} // namespace

// This also clears the enabled flag in byte 0, so enable must come after it.
void MessageSystem::init() { std::memset(state, 0, sizeof state); }

void MessageSystem::set_due(int period) {
    // The lower bound protects byte 0, the enabled flag.
    if (period >= 1 && period <= 5) state[period] = 1;
}

void MessageSystem::set_extra_due(int k) {
    // The flags sit behind the periods: k 1 is byte 7 and k 3 is byte 9, the last one.
    if (k >= 1 && k <= 3) state[periods + k] = 1;
}

void MessageSystem::process() {
    for (int t = 1; t <= message_res.count(); ++t) {
        const MessageType* type = message_res.get(t);
        if (!type) continue;
        // A repeat outside 0 to 6 becomes 0. Byte 0 is the enabled flag, so such a type follows
        // enable and disable and not a due period.
        const int p = type->repeat >= 0 && type->repeat <= periods ? type->repeat : 0;
        if (p == repeat_skip || !state[p]) continue;
        switch (type->kind) {
        // Without a firm, check_condition can post only type_cash_negative; other types return at
        // its null test.
        case message_global: check_condition(t, nullptr); break;
        case message_animal:
        case message_business:
        case message_visitor:
        case message_environ:
            for (int32_t f = firm_array.slot_count(); f >= 1; --f)
                if (Firm* firm = firm_array.get(static_cast<uint32_t>(f))) check_condition(t, firm);
            break;
        default: break;
        }
    }
    // Clearing waits until the loop is done, so that all types sharing a period see its flag. It
    // covers bytes 1 to 6 and leaves the enabled flag and the extra flags alone.
    std::memset(state + 1, 0, periods);
}

uint16_t MessageSystem::post_va(int type, uint16_t unit, uint16_t firm_id, const FormatArg* args, int count) {
    if (!posting_allowed()) return 0;
    const MessageType* kind = message_res.get(type);
    Firm* firm = firm_id ? firm_array.get(firm_id) : nullptr;
    if (!kind || !firm) return 0;
    if (unit && !unit_array.get(unit)) return 0;
    // firm_takes tests this as well; asking here first spares formatting a text that would be
    // dropped.
    if ((kind->flags & MessageType::flag_needs_open_zoo) && !zoo_open(*firm)) return 0;
    const char* text = message_text(*kind, args, count);
    if (!firm_takes(*kind, *firm, text)) return 0;
    const uint16_t id = firm->post_message(type, unit, text);
    // The sound is played only for a message that was really recorded, and not while the main menu
    // is open.
    if (id && !panel_steps().is_open(GamePanel::main_menu)) sound_man.play("I_NW_MSG", nullptr);
    return id;
}

void MessageSystem::post_all_va(int type, uint16_t unit, const FormatArg* args, int count) {
    if (!posting_allowed()) return;
    const MessageType* kind = message_res.get(type);
    if (!kind || (unit && !unit_array.get(unit))) return;
    // One formatted text serves all firms, while firm_takes is asked for each, since open zoos and
    // listed texts differ between them.
    const char* text = message_text(*kind, args, count);
    for (int32_t f = firm_array.slot_count(); f >= 1; --f) {
        Firm* firm = firm_array.get(static_cast<uint32_t>(f));
        if (firm && firm_takes(*kind, *firm, text)) firm->post_message(type, unit, text);
    }
}

void MessageSystem::check_condition(int t, Firm* firm) {
    const MessageType* type = message_res.get(t);
    if (!type) return;
    // Going through int32_t makes the thresholds signed, so 32 stored bits that are all set read
    // as -1.
    const auto a = static_cast<float>(static_cast<int32_t>(type->low));
    const auto b = static_cast<float>(static_cast<int32_t>(type->high));
    // This must come before the null test on firm, because a global type arrives without one. The
    // cash is that of group 1, yet the message goes to every firm.
    if (t == type_cash_negative) {
        const Group* player = group_array.get(1);
        if (player && player->cash() < 0) post_all(t, 0);
        return;
    }
    if (!firm) return;
    if (is_animal_type(t)) {
        const ZooAnimals animals(firm->zoo());
        for (auto it = animals.all.rbegin(); it != animals.all.rend(); ++it) {
            const Unit* u = unit_of(*it);
            // This type has its own branch because its text takes a second argument, the disease's
            // name. It also skips the stage test, so performing animals are reported.
            if (t == type_unresearched_disease) {
                if (const Disease* disease = uncured_disease(u, *firm))
                    post(t, animal_id(u), firm->id, animal_name(u).c_str(), shown_name(*disease));
                continue;
            }
            bool theatre_counts = false;
            if (!animal_condition(t, u, a, b, theatre_counts)) continue;
            if (!theatre_counts && ZooAnimals::on_stage(u)) continue;
            post(t, animal_id(u), firm->id, animal_name(u).c_str());
        }
        return;
    }
    // Unit 0 marks a message about the firm as a whole.
    if (firm_condition(t, *firm, a, b)) post(t, 0, firm->id);
}

uint16_t MessageSystem::find_listed_text(const char* text, uint16_t firm_id) const {
    const Firm* firm = firm_array.get(firm_id);
    if (!firm || !text) return 0;
    // Runs from the end of the list, so the latest of several equal texts is found.
    for (int i = firm->message_count(); i >= 1; --i)
        if (const MessageRecord* r = firm->message(i); r && r->text == text) return r->id;
    return 0;
}

int MessageSystem::hunger_thirst_message(int subspecies, int adult, int kind) {
    // Tested before kind, so a bad subspecies gives 0 even when kind is bad too.
    if (subspecies < 1 || subspecies > subspecies_rows) return 0;
    if (kind != 1 && kind != 2) return type_hungry;
    // Adults use entries 0 and 1, the young 2 and 3. For a young animal of subspecies 9 and thirst
    // the index is 2 + 1 = 3, which gives 49.
    return hunger_thirst_row(subspecies).types[(adult ? 0 : 2) + (kind - 1)];
}
