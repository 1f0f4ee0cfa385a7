// Three uses that are more than one order or one stay: the coin ride (the visitor rides while the ride
// plays its motion), the animal show (half an hour watching one performer) and the lesson at the
// education centre (one researched topic for the topic's length).
#include "people/visitors/visitor.h"

#include "data/career/education_res.h"
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"

#include <strings.h>

namespace {

// Runs each activity as a chain of steps held in task.state: the process method acts on the
// current step and reports through notify_task, and the matching finished method takes a result
// and picks the next step. A result of 1 with no reservation held means a failed try for a point,
// so reservation_count is what tells arrival from waiting. The show and the lesson reuse
// task.parameter: it holds the building's id until the visitor is inside, then the performer or
// the topic, and the building is reached through inside_item from there on.
constexpr uint32_t ride_start = 1574, ride_approach = 1575, ride_riding = 1576, ride_done = 1577;
constexpr uint32_t show_start = 1509, show_approach = 1510, show_enter = 1512, show_watch = 1513, show_leave = 1514,
                   show_done = 1516;
constexpr uint32_t lesson_start = 1517, lesson_approach = 1518, lesson_enter = 1519, lesson_sit = 1520,
                   lesson_leave = 1521, lesson_done = 1522;
// The third miss ends the coin ride, while the show and the lesson allow a hundred.
constexpr int ride_point_tries = 3;
constexpr int show_point_tries = 100;
constexpr float show_minutes = 30.0f;
constexpr float ride_tiredness_kept = 0.5f;
constexpr int opinion_lesson = 17;

// The ride's motion order by its catalogue name; null for a ride that does not move.
const char* ride_motion_order(const Item& ride) {
    struct Motion {
        const char* ride;
        const char* order;
    };
    static constexpr Motion motions[] = {
        {"MECHANICALRIDE1", "ORDER_MECHANICAL_RIDE_MOVE1"},
        {"MECHANICALRIDE2", "ORDER_MECHANICAL_RIDE_MOVE2"},
        {"MECHANICALRIDE3", "ORDER_MECHANICAL_RIDE_MOVE3"},
        {"MECHANICALRIDE4", "ORDER_MECHANICAL_RIDE_MOVE4"},
    };
    const ItemInfo* info = ride.info();
    if (!info) return nullptr;
    // The whole name must match, in either letter case, so a name with anything added finds no
    // motion.
    for (const Motion& m : motions)
        if (strcasecmp(info->name, m.ride) == 0) return m.order;
    return nullptr;
}

// A missing item and an item of another kind both come out as null, so callers need one test for
// the two.
AnimalTheater* show_stage(Item* it) { return it ? it->as_animal_theater() : nullptr; }
EducationCenter* lesson_centre(Item* it) { return it ? it->as_education_center() : nullptr; }

} // namespace

const char* UVisitor::mechanical_ride_motion(const Item& ride) { return ride_motion_order(ride); }

// ---- the coin ride ---------------------------------------------------------------------------------------

void UVisitor::begin_mechanical_ride() { task.state = task.result_state = ride_start; }

void UVisitor::process_mechanical_ride() {
    switch (task.state) {
    case ride_start:
    case ride_done: notify_task(1); break;
    case ride_approach: {
        Item* it = usable_item(task.parameter);
        // An unusable ride is reported as 0 and ends the use, but a taken point is reported as 1,
        // which the finished method counts as one more try. Once the order is accepted nothing is
        // reported from here.
        if (!it) notify_task(0);
        else if (!claim_use_point(*it, "USE_MECHRIDE")) notify_task(1);
        else if (!give_task_order("ORDER_USE_MECHANICAL_RIDE", it->id, 0, 0)) notify_task(0);
        break;
    }
    case ride_riding: {
        Item* it = usable_item(task.parameter);
        if (!it) {
            notify_task(0);
            return;
        }
        // The ride and the visitor get the same cycle count, so changing it for one order alone
        // would put their motions out of step. A ride with no entry in the motion table still gets
        // the visitor's order.
        const uint16_t cycles = static_cast<uint16_t>(uvisitor_mrcount);
        if (const char* motion = ride_motion_order(*it)) it->start_order(motion, cycles, -1, 0);
        if (!give_task_order("ORDER_USE_MECHANICAL_RIDE_START", it->id, cycles, 0)) notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::mechanical_ride_finished(int16_t result) {
    switch (task.state) {
    case ride_start: task.state = ride_approach; break;
    case ride_approach:
        if (result != 1) {
            release_interact_points();
            task.state = ride_done;
        } else if (reservation_count > 0) {
            task.state = ride_riding;
        } else if (++task.counter >= ride_point_tries) {
            task.state = ride_done;
        }
        break;
    case ride_riding:
        // The ride is found through the reservation, so this lookup has to come before the points
        // are released below. A failed ride, or one whose item is gone, skips the visit, the rest
        // and the fee but still frees the point.
        if (Item* it = result == 1 && reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr) {
            count_visit(*it, 0);
            // Half of the tiredness stays: a level of 40 becomes 20.
            tired_level *= ride_tiredness_kept;
            pay_fee(*it);
        }
        release_interact_points();
        task.state = ride_done;
        break;
    case ride_done: end_task(1); break;
    default: break;
    }
}

// ---- the animal show -------------------------------------------------------------------------------------

void UVisitor::begin_animal_show() { task.state = task.result_state = show_start; }

void UVisitor::process_animal_show() {
    switch (task.state) {
    case show_start:
    case show_done: notify_task(1); break;
    case show_approach:
        if (!show_stage(usable_item(task.parameter))) notify_task(0);
        else approach_use_point("USE_ANIMAL_THEATER");
        break;
    case show_enter: {
        AnimalTheater* stage = show_stage(item_array.item(static_cast<uint32_t>(task.parameter)));
        // Entry needs a stage that admits this visitor and has a performer, with 0 meaning there
        // is none. The point is freed only after these tests, just before the visitor goes in.
        if (!stage || !stage->can_enter(static_cast<uint16_t>(id)) || stage->pick_performer() == 0) {
            notify_task(0);
            return;
        }
        release_interact_points();
        enter_item(*stage);
        notify_task(1);
        break;
    }
    case show_watch:
        // The limit must be passed, not just reached: with a start at minute 600, minute 630 is
        // still watching and the next later reading ends it. Nothing is reported before then, so
        // the step simply repeats.
        if (minutes_since(game_side().minute_of_day(), show_start_time) > show_minutes) notify_task(1);
        break;
    case show_leave:
        // No cell is asked for. If the visitor cannot get out now, nothing is reported and the
        // same step tries again.
        if (leave_item(-1, -1)) notify_task(1);
        break;
    default: break;
    }
}

void UVisitor::animal_show_finished(int16_t result) {
    switch (task.state) {
    case show_start: task.state = show_approach; break;
    case show_approach:
        if (result != 1) task.state = show_done;
        else if (reservation_count > 0) {
            // The same counter serves different steps, so it is cleared once a point is held.
            task.counter = 0;
            task.state = show_enter;
        } else if (++task.counter >= show_point_tries) {
            task.state = show_done;
        }
        break;
    case show_enter: {
        AnimalTheater* stage = show_stage(item_array.item(static_cast<uint32_t>(task.parameter)));
        if (result != 1 || !stage) {
            task.state = show_done;
            break;
        }
        // The use is counted on entry, whereas the fee and the performance wait until the watch
        // has ended.
        ++stage->use_count;
        show_start_time = game_side().minute_of_day();
        // This overwrites the stage's id, so anything that needs the stage from the parameter must
        // come before this line.
        task.parameter = stage->pick_performer();
        task.state = show_watch;
        break;
    }
    case show_watch: {
        Item* stage = item_array.item(inside_item); // the parameter names the performer now
        Unit* performer = task.parameter > 0 ? unit_array.get(static_cast<int16_t>(task.parameter)) : nullptr;
        if (!stage || !performer || !performer->is_animal()) {
            // The performer left before the end: nothing paid, nothing logged.
            task.state = show_done;
            break;
        }
        pay_fee(*stage);
        // The log entry is made first and its index is then used to store the value: the enjoyment
        // of the stage plus that of the performance.
        const int16_t entry = log_activity(task, static_cast<uint16_t>(stage->id), stage->display_name(), nullptr);
        set_log_value(entry, enjoy(stage, 0) + enjoy_performance(*stage, static_cast<uint16_t>(performer->id)));
        performer->add_performance(1);
        task.state = show_leave;
        break;
    }
    case show_leave: task.state = show_done; break;
    case show_done: end_task(1); break;
    default: break;
    }
}

// ---- the lesson ------------------------------------------------------------------------------------------

void UVisitor::begin_lesson() { task.state = task.result_state = lesson_start; }

void UVisitor::process_lesson() {
    switch (task.state) {
    case lesson_start:
    case lesson_done: notify_task(1); break;
    case lesson_approach:
        if (!lesson_centre(usable_item(task.parameter))) notify_task(0);
        else approach_use_point("USE_EDU_CENTER");
        break;
    case lesson_enter: {
        EducationCenter* centre = lesson_centre(item_array.item(static_cast<uint32_t>(task.parameter)));
        // A full centre or one without a programme refuses entry. The reservation is kept in that
        // case, because the release comes after this test.
        if (!centre || centre->inside_count >= centre->max_inside_count() || centre->pick_programme() == 0) {
            notify_task(0);
            return;
        }
        release_interact_points();
        enter_item(*centre);
        notify_task(1);
        break;
    }
    case lesson_sit: {
        const EducationProgramme* topic = education_res.get_programme(task.parameter);
        // The topic's panel value serves as its length in minutes. An unknown topic has length 0
        // and ends as soon as some time has passed.
        const float length = topic ? static_cast<float>(topic->panel_value) : 0.0f;
        if (minutes_since(game_side().minute_of_day(), edu_start_time) > length) notify_task(1);
        break;
    }
    case lesson_leave:
        if (leave_item(-1, -1)) notify_task(1);
        break;
    default: break;
    }
}

void UVisitor::lesson_finished(int16_t result) {
    switch (task.state) {
    case lesson_start: task.state = lesson_approach; break;
    case lesson_approach:
        if (result != 1) task.state = lesson_done;
        else if (reservation_count > 0) {
            task.counter = 0;
            task.state = lesson_enter;
        } else if (++task.counter >= show_point_tries) {
            task.state = lesson_done;
        }
        break;
    case lesson_enter: {
        EducationCenter* centre = lesson_centre(item_array.item(static_cast<uint32_t>(task.parameter)));
        if (result != 1 || !centre) {
            // Unlike the show, a refused entry does not end the lesson at once. The step stays the
            // same and entry is tried again; with the counter cleared at the approach, the
            // hundredth refusal gives up.
            if (++task.counter >= show_point_tries) task.state = lesson_done;
            break;
        }
        edu_start_time = game_side().minute_of_day();
        // The parameter changes from the centre's id to the topic's, which the sitting step needs
        // for the length, the enjoyment and the topic counter.
        task.parameter = centre->pick_programme();
        task.state = lesson_sit;
        break;
    }
    case lesson_sit: {
        Item* it = item_array.item(inside_item);
        EducationCenter* centre = lesson_centre(it);
        // The step is set before the centre is tested, so a visitor whose centre cannot be found
        // still goes through leaving, only without a log entry or a fee.
        task.state = lesson_leave;
        if (!centre) break;
        ++it->use_count; // the item's count of uses, not the centre's topic counters
        const int16_t entry = log_activity(task, static_cast<uint16_t>(centre->id), centre->display_name(), nullptr);
        set_log_value(entry, enjoy(centre, 0) + enjoy_topic(*centre, task.parameter));
        // Each topic has its own counter, and a topic without a slot is passed over.
        if (uint32_t* uses = centre->slot(task.parameter)) ++*uses;
        pay_fee(*centre);
        break;
    }
    case lesson_leave:
        if (result == 1) record_opinion(opinion_lesson);
        task.state = lesson_done;
        break;
    case lesson_done: end_task(1); break;
    default: break;
    }
}
