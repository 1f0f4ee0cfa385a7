// The species classes' tasks on their catalogue rows, each with its end.
#include "animals/animal_task_ops.h"
#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/komodo.h"
#include "animals/birds_reptiles/penguin.h"
#include "animals/birds_reptiles/tortoise.h"
#include "animals/cats/big_cats.h"
#include "animals/cats/leopard.h"
#include "animals/cats/tiger.h"
#include "animals/species/amphibious.h"
#include "animals/species/anteater.h"
#include "animals/species/gorilla.h"
#include "animals/species/hippo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/koala.h"
#include "animals/species/mandrill.h"
#include "animals/species/panda.h"
#include "animals/species/rhino.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"

namespace {

// Packs a class's three step methods and an optional end into the operations that a catalogue row
// runs. Binding walks the step table: for each row species_end_of picks the end from the task
// number, a chain of number ranges picks the class, and this template joins the two before
// bind_task_operations stores the result. Two tasks without a table row are bound by hand
// afterwards, and unbinding has to clear both groups.
template <class C>
TaskOperations species_operations(void (*end)(Unit&)) {
    // The methods are template arguments fixed at compile time, while the end is a run-time value,
    // so one instantiation per class serves all its tasks whatever their ends.
    return animal_task_operations<C, &C::begin_task_steps, &C::process_task_steps, &C::task_steps_finished>(end);
}

// Returns a plain function pointer, with animal_call turning a member function into one that takes
// a Unit&. The task number alone decides, so two species can use the same constant name and still
// get different ends. Null means the task has no end of its own.
void (*species_end_of(uint32_t task))(Unit&) {
    switch (task) {
    case panda_task::eat: return &animal_call<UPanda, &UPanda::end_eat>;
    case crocodile_task::eat: return &animal_call<UCrocodile, &UCrocodile::end_eat>;
    case koala_task::eat_leaf: return &animal_call<UKoala, &UKoala::end_eat_leaf>;
    case koala_task::load: return &animal_call<UKoala, &UKoala::end_load>;
    // The leopard's steps are bound through UCat, but this end is ULeopard's own. The end's class
    // and the class of the steps are chosen separately and need not match.
    case leopard_task::eat: return &animal_call<ULeopard, &ULeopard::end_eat>;
    case gorilla_task::steal_and_throw_banana: return &animal_call<UGorilla, &UGorilla::end_steal>;
    case mandrill_task::steal_and_throw_banana: return &animal_call<UMandril, &UMandril::end_steal>;
    case leopard_task::sit_on_log:
    case panda_task::lie_on_log:
    case panda_task::sit_on_log:
    // These four share the end that puts the animal back on the map before its points are
    // released. The panda's climb_rock belongs here, while the anteater's climb_rock is in the
    // release group below.
    case panda_task::climb_rock: return &animal_call<USpecies, &USpecies::end_sit_on_log>;
    case panda_task::play_with_plastic_toy:
    case panda_task::play_with_swinging_log:
    case cheetah_task::lie_on_cat_rock:
    case cheetah_task::play_with_scratching_post:
    case cheetah_task::play_with_artificial_animal:
    case leopard_task::sleep_on_tree:
    case leopard_task::claw_tree:
    case leopard_task::lie_on_cat_rock:
    case leopard_task::play_with_scratching_post:
    case lion_task::play_scratching_post:
    case lion_task::lie_on_cat_rock:
    case panther_task::sleep_on_tree:
    case panther_task::lie_on_cat_rock:
    case panther_task::play_with_scratching_post:
    case panther_task::play_with_artificial_animal:
    case panther_task::play_boomer_ball:
    case penguin_task::play_polar_bear_rock:
    case puma_task::lie_on_cat_rock:
    case puma_task::play_with_scratching_post:
    case puma_task::play_with_artificial_animal:
    case rhino_task::eat_leaf:
    case rhino_task::play_with_artificial_animal:
    case rhino_task::play_with_barrel:
    case rhino_task::play_boomer_ball:
    case hippo_task::play_with_plastic_yard_toy:
    case hippo_task::lie_on_sunbathing_rock:
    case mandrill_task::use_hollow_log:
    case mandrill_task::damage_visitor_item:
    case gorilla_task::play_swinging_log:
    case gorilla_task::play_swinging_tire:
    case gorilla_task::damage_visitor_item:
    case anteater_task::climb_rock:
    case anteater_task::use_scratching_post:
    case zebra_task::play_with_scratching_post:
    case kangaroo_task::play_with_boomer_ball:
    case komodo_task::lie_on_sunbathing_rock:
    case komodo_task::lie_on_hollow_log:
    case komodo_task::lie_head_on_rock:
    // Everything from play_with_plastic_toy down to here reserves nothing more to undo than
    // interaction points. A new task that holds a point needs a label in this group, or it falls
    // to the default and gets no end.
    case komodo_task::climb_on_rock: return &animal_call<USpecies, &USpecies::end_release_points>;
    case leopard_task::chasing:
    case leopard_task::chased:
    case panther_task::chasing:
    case panther_task::chased:
    case puma_task::chasing:
    case puma_task::chased:
    case rhino_task::chasing:
    case rhino_task::chased:
    case penguin_task::run_around:
    case amphibious_task::sealion_run_around:
    case amphibious_task::seaotter_run_around:
    case amphibious_task::turtle_run_around:
    case amphibious_task::walrus_run_around:
    case fish_task::sailfish_run_around:
    // Both sides of a chase are listed, since chaser and chased each run and each carry running
    // marks to clear.
    case fish_task::sawfish_run_around: return &animal_call<USpecies, &USpecies::end_stop_running>;
    case zebra_task::clean_in_mud: return &animal_call<UZebra, &UZebra::end_clean_in_mud>;
    default: return nullptr;
    }
}

} // namespace

// Rows are visited in table order, but the class comes from the task number, so reordering the
// table changes nothing here.
void bind_species_tasks() {
    for (const SpeciesTaskSteps& s : species_task_steps) {
        const auto end = species_end_of(s.task);
        // Each test is an inclusive range between two named constants, so a task added beyond a
        // range's last constant misses it and lands in the final else as a UCat task. For example
        // 255 lies in 247..262 and gets UPanda, while 268 (panther chasing) matches no range and
        // gets UCat.
        if (s.task >= panda_task::roll_head && s.task <= panda_task::play_paw_with_other)
            bind_task_operations(s.task, species_operations<UPanda>(end));
        else if (s.task >= penguin_task::play_polar_bear_rock && s.task <= penguin_task::idle_in_group)
            bind_task_operations(s.task, species_operations<UPenguin>(end));
        else if (s.task >= tiger_task::lie_down && s.task <= tiger_task::play_with_other)
            bind_task_operations(s.task, species_operations<UTiger>(end));
        else if (s.task >= rhino_task::idle_lie && s.task <= rhino_task::eat_grass)
            bind_task_operations(s.task, species_operations<URhino>(end));
        else if (s.task >= gtortoise_task::move_neck && s.task <= gtortoise_task::pull_back_to_shell)
            bind_task_operations(s.task, species_operations<UGTortoise>(end));
        else if (s.task >= zebra_task::lick_other_head && s.task <= zebra_task::point_ear_in_other_dir)
            bind_task_operations(s.task, species_operations<UZebra>(end));
        else if (s.task >= crocodile_task::eat && s.task <= crocodile_task::float_or_sink)
            bind_task_operations(s.task, species_operations<UCrocodile>(end));
        else if (s.task >= kangaroo_task::scratch && s.task <= kangaroo_task::look_around)
            bind_task_operations(s.task, species_operations<UKangaro>(end));
        else if (s.task >= koala_task::idle && s.task <= koala_task::load)
            bind_task_operations(s.task, species_operations<UKoala>(end));
        else if (s.task >= komodo_task::idle_special && s.task <= komodo_task::climb_on_rock)
            bind_task_operations(s.task, species_operations<UKomodo>(end));
        else if (s.task >= fish_task::sailfish_walk_around && s.task <= fish_task::wshark_fight)
            bind_task_operations(s.task, species_operations<UWaterSpecies>(end)); // sea lion to white shark
        else if (s.task >= anteater_task::climb_rock && s.task <= anteater_task::unload_child_baby)
            bind_task_operations(s.task, species_operations<UAnteater>(end));
        else if (s.task >= gorilla_task::roar && s.task <= gorilla_task::damage_visitor_item)
            bind_task_operations(s.task, species_operations<UGorilla>(end));
        else if (s.task >= mandrill_task::scratch_body && s.task <= mandrill_task::damage_visitor_item)
            bind_task_operations(s.task, species_operations<UMandril>(end));
        else if (s.task >= hippo_task::walk_around && s.task <= hippo_task::lie_on_sunbathing_rock)
            bind_task_operations(s.task, species_operations<UHippo>(end));
        else bind_task_operations(s.task, species_operations<UCat>(end)); // cheetah, leopard, lion, panther, puma
    }
    // The hippo's roll, 163, lies inside the hippo range but has no table row, so the loop never
    // binds it. It runs UAnimal's roll methods instead of UHippo's steps, and no end is passed.
    bind_task_operations(
        hippo_task::roll,
        animal_task_operations<UAnimal, &UAnimal::begin_roll, &UAnimal::process_roll, &UAnimal::roll_finished>());
    // Task 328 also has no row. It gets three methods of its own because it has no step codes for
    // the step machine to run over.
    bind_task_operations(zebra_task::point_ear_in_other_dir,
                         animal_task_operations<UZebra, &UZebra::begin_point_ear, &UZebra::process_point_ear,
                                                &UZebra::point_ear_finished>());
}

void unbind_species_tasks() {
    // Default-constructed operations replace the bound ones. Walking the same table as the binding
    // keeps the two in step when rows are added.
    for (const SpeciesTaskSteps& s : species_task_steps) bind_task_operations(s.task, TaskOperations());
    // This task and the next were bound outside the loop, so they must be cleared outside it too.
    // Any further task bound by hand needs its own line here.
    bind_task_operations(zebra_task::point_ear_in_other_dir, TaskOperations());
    bind_task_operations(hippo_task::roll, TaskOperations());
}
