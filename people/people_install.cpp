/*
 * Plugs the people classes into the rest of the program through three kinds of shared state: the
 * answer objects handed to the visitor, people and human sides, the makers in unit_makers.human,
 * and the operations bound to task ids. Once installed, a person is made through its human type,
 * and its tasks run through the member functions bound to their ids. Uninstalling puts nulls and
 * empty TaskOperations in the same places. The two functions are a pair: a side, maker or task id
 * added to the first needs its clearing in the second, by name, through a shared id list or inside
 * a cleared range.
 */
#include "people/people_install.h"

#include "people/human.h"
#include "people/player_character.h"
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff_answers.h"
#include "people/staff/tour_guide.h"
#include "people/staff/zoo_keeper.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_answers.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_array.h"

namespace {

// Binding and clearing both go through these three names, so the two lists agree on the ids. The
// tasks are bound with member functions of UHuman, the base that visitors and staff share, so one
// binding serves both.
constexpr uint32_t task_human_walk_around = UHuman::task_walk_around;
constexpr uint32_t task_human_talk = UHuman::task_talk;
constexpr uint32_t task_human_idle_special = UHuman::task_idle_special;
// The visitors' facility tasks: used at a point, and gone into.
constexpr uint32_t visitor_point_tasks[] = {472, 473, 483, 484, 485, 486, 487, 492, 493};
// The numbers of the two lists interleave: 471 is here, 472 and 473 are above, 476 to 482 are here
// again. That is why the ids are listed and not given as a range. No id stands in both lists; keep
// it so, because installation binds the point tasks first and these after them, and an id in both
// would be bound twice.
constexpr uint32_t visitor_inside_tasks[] = {464, 468, 471, 476, 477, 478, 479, 480, 481, 482, 495};

// A function of its own because the table of makers holds function pointers and a constructor has
// no address to put there. Each call allocates a new visitor, and nothing here keeps or deletes
// it, so it is the caller's to own.
Unit* make_visitor() { return new UVisitor(); }

// Gives every staff class its maker. Staff must have a constructor without arguments and must
// convert to Unit*. The class alone settles what is made: make_staff<UVet> runs UVet(), which
// passes UnitClass::vet on to UManager. Position, gender and looks are not known at this point;
// they are parameters of init, which is a separate call.
template <class Staff>
Unit* make_staff() {
    return new Staff();
}

// The keeper's and the specialist's tasks.
void bind_carer_tasks() {
    // The four template arguments are the begin, process, finished and end functions of the task,
    // in that order. A nullptr in the last place means the task has no end function, as for both
    // main tasks here; capture, cure, feed and pick-up each name one.
    bind_task_operations(UZooKeeper::task_main,
                         member_task_operations<&UZooKeeper::begin_main, &UZooKeeper::process_main,
                                                &UZooKeeper::main_finished, nullptr>());
    bind_task_operations(UZooKeeper::task_capture,
                         member_task_operations<&UZooKeeper::begin_capture, &UZooKeeper::process_capture,
                                                &UZooKeeper::capture_finished, &UZooKeeper::end_capture>());
    bind_task_operations(UZooKeeper::task_cure,
                         member_task_operations<&UZooKeeper::begin_cure, &UZooKeeper::process_cure,
                                                &UZooKeeper::cure_finished, &UZooKeeper::end_cure>());
    bind_task_operations(UZooKeeper::task_feed,
                         member_task_operations<&UZooKeeper::begin_feed, &UZooKeeper::process_feed,
                                                &UZooKeeper::feed_finished, &UZooKeeper::end_feed>());
    bind_task_operations(UZooKeeper::task_pick_up,
                         member_task_operations<&UZooKeeper::begin_pick_up, &UZooKeeper::process_pick_up,
                                                &UZooKeeper::pick_up_finished, &UZooKeeper::end_pick_up>());
    // The specialist's tasks are bound under constants of its own class, even where the names
    // match the keeper's, and there is no pick-up among them. Uninstalling clears them as the span
    // from task_main to task_capture, so a further specialist task must be numbered inside that
    // span or the span must be widened.
    bind_task_operations(UMarineSpec::task_main,
                         member_task_operations<&UMarineSpec::begin_main, &UMarineSpec::process_main,
                                                &UMarineSpec::main_finished, nullptr>());
    bind_task_operations(UMarineSpec::task_feed,
                         member_task_operations<&UMarineSpec::begin_feed, &UMarineSpec::process_feed,
                                                &UMarineSpec::feed_finished, &UMarineSpec::end_feed>());
    bind_task_operations(UMarineSpec::task_cure,
                         member_task_operations<&UMarineSpec::begin_cure, &UMarineSpec::process_cure,
                                                &UMarineSpec::cure_finished, &UMarineSpec::end_cure>());
    bind_task_operations(UMarineSpec::task_capture,
                         member_task_operations<&UMarineSpec::begin_capture, &UMarineSpec::process_capture,
                                                &UMarineSpec::capture_finished, &UMarineSpec::end_capture>());
}

// The visitor object answers for two sides, the visitor side and the people side, while the staff
// object answers for the human side. Both have static storage, so the addresses handed over at
// installation stay valid until uninstalling replaces them with null, and there is nothing to
// allocate or delete.
VisitorAnswers visitor_answers;
StaffAnswers staff_answers;

// Indexed by human type, so the order of the lines is the numbering: 1 is the visitor, 2 the
// keeper, 8 the veterinarian, 9 the tour guide between the managers, 13 the player's marine
// specialist. Type 0 has no maker. A line inserted in the middle would shift the types after it
// and make the wrong class for them. With more entries than human_type_count + 1 the table does
// not compile; with fewer, the last types silently get null makers.
constexpr UnitMaker human_makers[human_type_count + 1] = {
    nullptr,
    make_visitor,
    make_staff<UZooKeeper>,
    make_staff<UMarineSpec>,
    make_staff<UGroundsKeeper>,
    make_staff<UMaintWorker>,
    make_staff<UFaciMan>,
    make_staff<UCurator>,
    make_staff<UVet>,
    make_staff<UTourGuide>,
    make_staff<UVisServ>,
    make_staff<UEducDir>,
    make_staff<UPlayerZooKeeper>,
    make_staff<UPlayerMarineSpec>,
};

} // namespace

void install_people() {
    install_visitor_side(&visitor_answers);
    install_people_side(&visitor_answers);
    install_human_side(&staff_answers);
    // Starts at 1, so slot 0 of the factory's table is left as it was, here and when uninstalling.
    // After the loop unit_makers.human[8], for example, makes a UVet.
    for (int t = 1; t <= human_type_count; ++t) unit_makers.human[t] = human_makers[t];
    bind_task_operations(task_human_walk_around,
                         member_task_operations<&UHuman::begin_walk_around, &UHuman::process_walk_around,
                                                &UHuman::walk_around_finished, nullptr>());
    bind_task_operations(
        task_human_talk,
        member_task_operations<&UHuman::begin_talk, &UHuman::process_talk, &UHuman::talk_finished, nullptr>());
    bind_task_operations(UVisitor::task_enter_zoo,
                         member_task_operations<&UVisitor::begin_enter_zoo, &UVisitor::process_enter_zoo,
                                                &UVisitor::enter_zoo_finished, &UVisitor::end_enter_zoo>());
    bind_task_operations(UVisitor::task_main, member_task_operations<&UVisitor::begin_main, &UVisitor::process_main,
                                                                     &UVisitor::main_finished, &UVisitor::end_main>());
    bind_task_operations(task_human_idle_special,
                         member_task_operations<&UHuman::begin_idle_special, &UHuman::process_idle_special,
                                                &UHuman::idle_special_finished, nullptr>());
    // Four tasks use functions named through UManager; the four after them use those of the class
    // that does the inspecting: UVisServ, UEducDir and, twice, UFaciMan. UCurator and UVet get no
    // binding of their own. Uninstalling clears all eight as one span of numbers, from
    // task_office_stay to task_inspect_fence.
    bind_task_operations(UManager::task_office_stay,
                         member_task_operations<&UManager::begin_office_stay, &UManager::process_office_stay,
                                                &UManager::office_stay_finished, &UManager::end_office_stay>());
    bind_task_operations(UManager::task_walk_about,
                         member_task_operations<&UManager::begin_walk_about, &UManager::process_walk_about,
                                                &UManager::walk_about_finished, nullptr>());
    bind_task_operations(UManager::task_jot_note,
                         member_task_operations<&UManager::begin_jot_note, &UManager::process_jot_note,
                                                &UManager::jot_note_finished, &UManager::end_jot_note>());
    bind_task_operations(UManager::task_inspect_animal,
                         member_task_operations<&UManager::begin_inspect_animal, &UManager::process_inspect_animal,
                                                &UManager::inspect_animal_finished, nullptr>());
    bind_task_operations(UVisServ::task_inspect_shop,
                         member_task_operations<&UVisServ::begin_inspect_shop, &UVisServ::process_inspect_shop,
                                                &UVisServ::inspect_shop_finished, nullptr>());
    bind_task_operations(UEducDir::task_inspect_centre,
                         member_task_operations<&UEducDir::begin_inspect_centre, &UEducDir::process_inspect_centre,
                                                &UEducDir::inspect_centre_finished, nullptr>());
    bind_task_operations(UFaciMan::task_inspect_road,
                         member_task_operations<&UFaciMan::begin_inspect_road, &UFaciMan::process_inspect_road,
                                                &UFaciMan::inspect_road_finished, nullptr>());
    bind_task_operations(UFaciMan::task_inspect_fence,
                         member_task_operations<&UFaciMan::begin_inspect_fence, &UFaciMan::process_inspect_fence,
                                                &UFaciMan::inspect_fence_finished, nullptr>());
    // The player's keeper and specialist classes get makers but no task bindings of their own;
    // what is bound here is named through UZooKeeper and UMarineSpec.
    bind_carer_tasks();
    bind_task_operations(UMaintWorker::task_repair,
                         member_task_operations<&UMaintWorker::begin_repair, &UMaintWorker::process_repair,
                                                &UMaintWorker::repair_finished, &UMaintWorker::end_repair>());
    bind_task_operations(UTourGuide::task_do_nothing,
                         member_task_operations<&UTourGuide::begin_do_nothing, &UTourGuide::process_do_nothing,
                                                &UTourGuide::do_nothing_finished, nullptr>());
    // None of the groundskeeper's three tasks has an end function. That includes its pick-up,
    // which is bound apart from the keeper's pick-up, a task that does have one.
    bind_task_operations(UGroundsKeeper::task_main,
                         member_task_operations<&UGroundsKeeper::begin_main, &UGroundsKeeper::process_main,
                                                &UGroundsKeeper::main_finished, nullptr>());
    bind_task_operations(UGroundsKeeper::task_pick_up,
                         member_task_operations<&UGroundsKeeper::begin_pick_up, &UGroundsKeeper::process_pick_up,
                                                &UGroundsKeeper::pick_up_finished, nullptr>());
    bind_task_operations(UGroundsKeeper::task_wash_road,
                         member_task_operations<&UGroundsKeeper::begin_wash_road, &UGroundsKeeper::process_wash_road,
                                                &UGroundsKeeper::wash_road_finished, nullptr>());
    // All nine point tasks run the same four functions, so whatever differs between, say, 472 and
    // 493 cannot come from the binding. Their end function, end_release_points, also closes meals,
    // resting, the stand tasks, the binocular stand, the petting pool, breaking a machine and the
    // mechanical ride; a change to it reaches all of these.
    for (uint32_t t : visitor_point_tasks)
        bind_task_operations(t, member_task_operations<&UVisitor::begin_point_use, &UVisitor::process_point_use,
                                                       &UVisitor::point_use_finished, &UVisitor::end_release_points>());
    // The tasks gone into end through end_inside_task instead, which the animal show and the
    // lesson below share.
    for (uint32_t t : visitor_inside_tasks)
        bind_task_operations(t, member_task_operations<&UVisitor::begin_inside_use, &UVisitor::process_inside_use,
                                                       &UVisitor::inside_use_finished, &UVisitor::end_inside_task>());
    bind_task_operations(UVisitor::task_leave_zoo,
                         member_task_operations<&UVisitor::begin_leave_zoo, &UVisitor::process_leave_zoo,
                                                &UVisitor::leave_zoo_finished, nullptr>());
    for (uint32_t t : {UVisitor::task_eat, UVisitor::task_drink})
        bind_task_operations(t, member_task_operations<&UVisitor::begin_buy_meal, &UVisitor::process_buy_meal,
                                                       &UVisitor::buy_meal_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_rest,
                         member_task_operations<&UVisitor::begin_rest, &UVisitor::process_rest,
                                                &UVisitor::rest_finished, &UVisitor::end_release_points>());
    // The ids come from UVisitor, and uninstalling asks the same function again. It has to give
    // the same ids both times, or a task bound here would stay bound; the same holds for
    // stand_tasks.
    for (uint32_t t : UVisitor::walk_in_tasks())
        bind_task_operations(t, member_task_operations<&UVisitor::begin_walk_in, &UVisitor::process_walk_in,
                                                       &UVisitor::walk_in_finished, &UVisitor::end_walk_in>());
    for (uint32_t t : UVisitor::stand_tasks())
        bind_task_operations(t, member_task_operations<&UVisitor::begin_stand, &UVisitor::process_stand,
                                                       &UVisitor::stand_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_binocular_stand,
                         member_task_operations<&UVisitor::begin_binocular_stand, &UVisitor::process_binocular_stand,
                                                &UVisitor::binocular_stand_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_petting_pool,
                         member_task_operations<&UVisitor::begin_petting_pool, &UVisitor::process_petting_pool,
                                                &UVisitor::petting_pool_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_break_machine,
                         member_task_operations<&UVisitor::begin_break_machine, &UVisitor::process_break_machine,
                                                &UVisitor::break_machine_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_steal,
                         member_task_operations<&UVisitor::begin_steal, &UVisitor::process_steal,
                                                &UVisitor::steal_finished, &UVisitor::end_steal>());
    bind_task_operations(UVisitor::task_throw_rubbish,
                         member_task_operations<&UVisitor::begin_throw_rubbish, &UVisitor::process_throw_rubbish,
                                                &UVisitor::throw_rubbish_finished, &UVisitor::end_throw_rubbish>());
    bind_task_operations(UVisitor::task_mechanical_ride,
                         member_task_operations<&UVisitor::begin_mechanical_ride, &UVisitor::process_mechanical_ride,
                                                &UVisitor::mechanical_ride_finished, &UVisitor::end_release_points>());
    bind_task_operations(UVisitor::task_animal_show,
                         member_task_operations<&UVisitor::begin_animal_show, &UVisitor::process_animal_show,
                                                &UVisitor::animal_show_finished, &UVisitor::end_inside_task>());
    bind_task_operations(UVisitor::task_lesson,
                         member_task_operations<&UVisitor::begin_lesson, &UVisitor::process_lesson,
                                                &UVisitor::lesson_finished, &UVisitor::end_inside_task>());
    bind_task_operations(UVisitor::task_run_from_shot,
                         member_task_operations<&UVisitor::begin_run_from_shot, &UVisitor::process_run_from_shot,
                                                &UVisitor::run_from_shot_finished, &UVisitor::end_run_from_shot>());
    // Raising and lowering share one set of functions, so these cannot learn from the binding
    // which of the two is running.
    for (uint32_t t : {UVisitor::task_umbrella_up, UVisitor::task_umbrella_down})
        bind_task_operations(t, member_task_operations<&UVisitor::begin_umbrella, &UVisitor::process_umbrella,
                                                       &UVisitor::umbrella_finished, nullptr>());
    bind_task_operations(UVisitor::task_see_animal,
                         member_task_operations<&UVisitor::begin_see_animal, &UVisitor::process_see_animal,
                                                &UVisitor::see_animal_finished, &UVisitor::end_see_animal>());
    bind_task_operations(UVisitor::task_follow_leader,
                         member_task_operations<&UVisitor::begin_follow_leader, &UVisitor::process_follow_leader,
                                                &UVisitor::follow_leader_finished, nullptr>());
}

// Clearing a task is another bind into the task catalogue, so this has to run while the catalogue
// still exists.
void uninstall_people() {
    install_visitor_side(nullptr);
    install_people_side(nullptr);
    install_human_side(nullptr);
    for (int t = 1; t <= human_type_count; ++t) unit_makers.human[t] = nullptr;
    for (uint32_t t : {task_human_walk_around, task_human_talk, task_human_idle_special, UVisitor::task_enter_zoo,
                       UVisitor::task_main})
        bind_task_operations(t, TaskOperations());
    // Clears by number, both ends included. This relies on the managers' ids lying together: a
    // manager task numbered after task_inspect_fence would stay bound, and a foreign task numbered
    // inside the span would lose its operations.
    for (uint32_t t = UManager::task_office_stay; t <= UFaciMan::task_inspect_fence; ++t)
        bind_task_operations(t, TaskOperations());
    for (uint32_t t = UZooKeeper::task_main; t <= UZooKeeper::task_pick_up; ++t)
        bind_task_operations(t, TaskOperations());
    // The last task differs between the two carers: the keeper's span ends at task_pick_up, the
    // specialist's at task_capture. Each loop must end at the highest id of its class.
    for (uint32_t t = UMarineSpec::task_main; t <= UMarineSpec::task_capture; ++t)
        bind_task_operations(t, TaskOperations());
    for (uint32_t t = UGroundsKeeper::task_main; t <= UGroundsKeeper::task_wash_road; ++t)
        bind_task_operations(t, TaskOperations());
    bind_task_operations(UMaintWorker::task_repair, TaskOperations());
    bind_task_operations(UTourGuide::task_do_nothing, TaskOperations());
    for (uint32_t t : visitor_point_tasks) bind_task_operations(t, TaskOperations());
    for (uint32_t t : visitor_inside_tasks) bind_task_operations(t, TaskOperations());
    for (uint32_t t : UVisitor::walk_in_tasks()) bind_task_operations(t, TaskOperations());
    for (uint32_t t : UVisitor::stand_tasks()) bind_task_operations(t, TaskOperations());
    // The remaining visitor tasks are cleared by name in this list and the next, with no reliance
    // on their numbering. A visitor task bound singly during installation must be added to one of
    // them.
    for (uint32_t t : {UVisitor::task_binocular_stand, UVisitor::task_petting_pool, UVisitor::task_break_machine,
                       UVisitor::task_steal, UVisitor::task_throw_rubbish, UVisitor::task_run_from_shot,
                       UVisitor::task_umbrella_up, UVisitor::task_umbrella_down, UVisitor::task_mechanical_ride,
                       UVisitor::task_animal_show, UVisitor::task_lesson})
        bind_task_operations(t, TaskOperations());
    for (uint32_t t : {UVisitor::task_leave_zoo, UVisitor::task_follow_leader, UVisitor::task_rest, UVisitor::task_eat,
                       UVisitor::task_drink, UVisitor::task_see_animal})
        bind_task_operations(t, TaskOperations());
}
