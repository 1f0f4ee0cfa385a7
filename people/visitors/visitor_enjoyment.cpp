// What a visitor gets out of its visit: the activity log, the count of each kind of experience, the
// enjoyment each attraction adds, and its satisfaction with its complaints taken off.
#include "people/visitors/visitor.h"

#include "data/career/education_res.h"
#include "data/game_play_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor_game_side.h"
#include "units/park_tally.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <algorithm>

// Turns what a visitor sees, uses and buys into experience points, and those points into a
// satisfaction figure. Sightings are counted first, because the count divides the value of a
// repeat, so the same thing gives less each time. The results add up in exp_point, which
// get_experience_percent scales and get_satisfaction lowers by the weight of the complaints.
// Positions in the log, the sightings and the opinion lists start at 1, which leaves 0 free to
// mean "not found".
VisitorTuning visitor_tuning;

namespace {

float animal_rating(Unit& animal) {
    const UAnimal* a = animal_side().animal(static_cast<uint16_t>(animal.id));
    return a ? animal_profile_side().animal_rating(*a) : 0.0f;
}

} // namespace

void VisitorTuning::load() {
    // The resource values are read once and then kept, so enjoy_animal can call this before every
    // use at little cost.
    if (loaded) return;
    favourite_factor = game_play_res.get_float("UVISITOR", "ISFAVA");
    other_factor = game_play_res.get_float("UVISITOR", "NOTFAVA");
    full_happiness = game_play_res.get_float("UVISITOR", "AHAPCON");
    loaded = true;
}

// The park tally only counts tasks that have a descriptor, but the record is written either way.
// The returned count serves as the position for set_log_value, since the value is often known only
// later: a purchase logs first, then works out the enjoyment and fills it in.
int16_t UVisitor::log_activity(const TaskRecord& record, uint16_t item, const char* text, const int32_t* extra) {
    if (const TaskDescriptor* d = task_table.get(record.task)) park_tally.add(d->name);
    ActivityLogRecord& r = new_log_record();
    r.task = record.task;
    r.task_start_time = record.start_minute;
    r.item = item;
    copy_log_name(r, text);
    if (extra) r.extra = *extra;
    return activity_log_count();
}

void UVisitor::set_log_value(int position, float value) {
    if (position >= 1 && position <= activity_log_count())
        activity_log[static_cast<size_t>(position) - 1].value = value;
}

// Searches from the newest sighting back and returns its position, or 0 if there is none. The flag
// picks which id field is compared, so an item and a subspecies with the same number are not
// confused.
int UVisitor::find_sighting(int sighting_id, bool by_subspecies) const {
    for (int k = sighting_count(); k >= 1; --k) {
        const Sighting& s = sightings[static_cast<size_t>(k) - 1];
        if ((by_subspecies ? s.subspecies : s.item_info) == sighting_id) return k;
    }
    return 0;
}

int UVisitor::note_seen(int sighting_id, bool by_subspecies) {
    if (int at = find_sighting(sighting_id, by_subspecies)) {
        ++sightings[static_cast<size_t>(at) - 1].count;
        return at;
    }
    Sighting& s = new_sighting();
    s.task = task.task;
    (by_subspecies ? s.subspecies : s.item_info) = static_cast<int16_t>(sighting_id);
    s.count = 1;
    return sighting_count();
}

// Position 0 from a failed find_sighting gives 0 here, which is why callers that divide by the
// count raise it to at least 1.
int32_t UVisitor::get_sighting_count(int position) const {
    return position >= 1 && position <= sighting_count() ? sightings[static_cast<size_t>(position) - 1].count : 0;
}

// Different item infos can share one item type, so the counts of all matching sightings are added
// up.
int32_t UVisitor::count_item_type_uses(int item_type) const {
    int32_t sum = 0;
    for (const Sighting& s : sightings) {
        const ItemInfo* info = s.item_info ? item_res.get_item_info(s.item_info) : nullptr;
        if (info && info->item_type == item_type) sum += s.count;
    }
    return sum;
}

int32_t UVisitor::count_species_seen(int subspecies) const {
    int32_t sum = 0;
    for (const Sighting& s : sightings)
        if (s.subspecies == subspecies) sum += s.count;
    return sum;
}

// Divides by the count already on record and adds no sighting itself, unlike enjoy_item. With a
// value of 12 and three recorded uses the visitor gains 4; an item not yet recorded counts as one
// use and gives the full 12.
float UVisitor::enjoy_use(float value, int item_info) {
    const int32_t n = std::max(get_sighting_count(find_sighting(item_info, false)), 1);
    const float e = value / static_cast<float>(n);
    exp_point += e;
    return e;
}

float UVisitor::enjoy(WorldObject* target, uint32_t animal_task) {
    const float e = enjoy_target(target, animal_task);
    // The members following their leader see what it sees, each with its own enjoyment.
    if (target && group && get_group_leader() == this)
        for (int k = 1; k < group->count; ++k) {
            UVisitor* member = ::as_UVisitor(unit_array.get(group->members[k]));
            if (member && member != this && member->in_park && member->task.task == task_follow_leader)
                member->enjoy_target(target, animal_task);
        }
    // Only this visitor's own share is returned; what the followers gained went straight into
    // their own points.
    return e;
}

float UVisitor::enjoy_target(WorldObject* target, uint32_t animal_task) {
    if (!target) return 0;
    if (Unit* u = static_cast<Unit*>(target->as_unit())) return u->is_animal() ? enjoy_animal(*u, animal_task) : 0;
    if (Item* it = target->as_item()) return enjoy_item(*it);
    return 0;
}

// The value is 0 unless the animal's task is in its subspecies' task list. For example, rating 80,
// half of full happiness, factor 1, viewing value 10 and a second sighting give 0.8 * 0.5 * 1 * 10
// / 2 = 2.
float UVisitor::enjoy_animal(Unit& animal, uint32_t animal_task) {
    const uint16_t subspecies = animal.subspecies();
    float value = 0;
    if (const AnimalTaskList* list = task_res.find_task_list(subspecies); list && list->find_task(animal_task))
        value = task_desc_res.viewing_value(static_cast<int>(animal_task));
    const float rating = animal_rating(animal);
    const float happiness = animal_profile_side().happiness(&animal);
    // The sighting is counted before the division, so a first view divides by 1. It counts even
    // when the task is worth nothing, and so lowers the value of later views.
    const int32_t n = std::max(get_sighting_count(note_seen(subspecies, true)), 1);
    visitor_tuning.load();
    const float factor =
        is_favourite_species(subspecies) ? visitor_tuning.favourite_factor : visitor_tuning.other_factor;
    const float happy =
        visitor_tuning.full_happiness > 0 ? std::min(1.0f, happiness / visitor_tuning.full_happiness) : 1.0f;
    const float e = rating * 0.01f * happy * factor * value / static_cast<float>(n);
    if (e != 0) {
        exp_point += e;
        // The animal gains the same amount as the visitor, once for each group member who watches.
        watched_animal_side().add_reputation(animal, e);
    }
    return e;
}

// An experience of 6 gives 6, then 3, then 2 on repeated visits. An item without info gives 0 but
// is still counted.
float UVisitor::enjoy_item(Item& item) {
    const int32_t n = std::max(get_sighting_count(note_seen(item.info_index, false)), 1);
    const ItemInfo* info = item.info();
    const float e = (info ? info->experience : 0.0f) / static_cast<float>(n);
    exp_point += e;
    return e;
}

float UVisitor::enjoy_topic(Item& centre, int topic) {
    const EducationProgramme* p = education_res.get_programme(topic);
    return enjoy_use(p ? p->enjoyment : 0.0f, centre.info_index);
}

float UVisitor::enjoy_performance(Item& stage, uint16_t performer) {
    Unit* animal = unit_array.get(performer);
    const float rating = animal && animal->is_animal() ? animal_rating(*animal) : 0.0f;
    const float e = enjoy_use(rating, stage.info_index);
    // The guide bonus is added whole, not divided by the use count, and is left out of the
    // returned value. It is then cleared so that it pays out once, even if the performer was no
    // animal and the rating was 0.
    exp_point += uvisitor_tguidsaf * tour_guide_bonus;
    tour_guide_bonus = 0;
    return e;
}

float UVisitor::enjoy_goods(Item& shop, int goods_type) {
    const GoodsInfo* g = goods_res.get_goods(goods_type);
    return enjoy_use(g ? g->enjoyment : 0.0f, shop.info_index);
}

// A visitor who has listened to a tour guide is keener to shop (within 100) and carries the guide's skill as a
// bonus to its next enjoyment.
void UVisitor::tour_guide_effect(Unit& guide) {
    const UStaff* staff = ::as_UStaff(&guide);
    if (!staff) return;
    const float skill = staff->get_skill();
    shopping_desire = std::min(shopping_desire + uvisitor_tguidspf * skill, 100.0f);
    // Skills from several guides add up until enjoy_performance spends them.
    tour_guide_bonus += skill;
}

void UVisitor::add_opinion(uint16_t opinion_id, int list) { opinion_ids(list).push_back(opinion_id); }

// A position out of range is ignored. Erasing moves later entries down by one, so positions
// obtained earlier no longer fit.
void UVisitor::remove_opinion(int position, int list) {
    std::vector<uint16_t>& ids = opinion_ids(list);
    if (position >= 1 && position <= static_cast<int>(ids.size())) ids.erase(ids.begin() + (position - 1));
}

int UVisitor::get_opinion_count(int list) const { return static_cast<int>((list == 1 ? complaints : opinions).size()); }

// List 1 is the complaints, any other number the opinions. Callers must allow for a null result.
Opinion* UVisitor::get_opinion(int n, int list) const {
    const std::vector<uint16_t>& ids = list == 1 ? complaints : opinions;
    return n >= 1 && n <= static_cast<int>(ids.size()) ? opinion_list.get(ids[static_cast<size_t>(n) - 1]) : nullptr;
}

// Seriousness is read as a signed byte, so a stored 255 counts as -1 and lowers the sum. The clamp
// applies to the total, not to single entries.
int UVisitor::get_complaint_weight(int list) const {
    int sum = 0;
    for (int n = get_opinion_count(list); n >= 1; --n)
        if (const Opinion* o = get_opinion(n, list))
            if (const OpinionLevel* level = o->get_level_info()) sum += static_cast<int8_t>(level->seriousness);
    return std::clamp(sum, 0, 100);
}

// 30 points out of a maximum of 40 give 75 percent. More than the maximum stays at 100, and a
// maximum of 0 or less gives 0 instead of a division by zero.
float UVisitor::get_experience_percent() const {
    return uvisitor_maxexp > 0 ? std::min(1.0f, exp_point / uvisitor_maxexp) * 100.0f : 0.0f;
}

// With 75 percent experience, a complaint weight of 40 and a factor of 0.5, satisfaction is 75 -
// 20 = 55.
float UVisitor::get_satisfaction() const {
    return std::clamp(get_experience_percent() -
                          visitor_game_side().complaint_weight_factor() * static_cast<float>(get_complaint_weight(1)),
                      0.0f, 100.0f);
}
