#include "animals/animals_install.h"

#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "animals/animal_task_ops.h"
#include "animals/animal_task_states.h"
#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/komodo.h"
#include "animals/birds_reptiles/ostrich.h"
#include "animals/birds_reptiles/penguin.h"
#include "animals/birds_reptiles/tortoise.h"
#include "animals/cats/big_cats.h"
#include "animals/cats/cheetah.h"
#include "animals/cats/leopard.h"
#include "animals/cats/lion.h"
#include "animals/cats/tiger.h"
#include "animals/sea/eel_fish.h"
#include "animals/sea/fish_sharks.h"
#include "animals/sea/manta_ray.h"
#include "animals/sea/octopus.h"
#include "animals/sea/sea_mammal.h"
#include "animals/sea/sea_species.h"
#include "animals/species/amphibious.h"
#include "animals/species/anteater.h"
#include "animals/species/bear.h"
#include "animals/species/camel.h"
#include "animals/species/deer.h"
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"
#include "animals/species/gorilla.h"
#include "animals/species/hippo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/koala.h"
#include "animals/species/mandrill.h"
#include "animals/species/panda.h"
#include "animals/species/rhino.h"
#include "animals/species/zebra.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_array.h"

#include <array>
#include <utility>

namespace {

// Until a species has its own class, its animals are plain animals of its species class.
template <int N>
Unit* make_animal() {
    switch (N) {
    case UAnteater::factory_id: return new UAnteater();
    case UBear::factory_id: return new UBear();
    case UCamel::factory_id: return new UCamel();
    case UDeer::factory_id: return new UDeer();
    case UElephan::factory_id: return new UElephan();
    case UGiraffe::factory_id: return new UGiraffe();
    case UGorilla::factory_id: return new UGorilla();
    case UHippo::factory_id: return new UHippo();
    case UOstrich::factory_id: return new UOstrich();
    case UCanth::factory_id: return new UCanth();
    case USpecies19::factory_id: return new USpecies19();
    case UDolphin::factory_id: return new UDolphin();
    case UOrca::factory_id: return new UOrca();
    case UNarwhal::factory_id: return new UNarwhal();
    case UManatee::factory_id: return new UManatee();
    case UDugong::factory_id: return new UDugong();
    case UPanda::factory_id: return new UPanda();
    case UCheetah::factory_id: return new UCheetah();
    case ULeopard::factory_id: return new ULeopard();
    case ULion::factory_id: return new ULion();
    case UMandril::factory_id: return new UMandril();
    case UPanther::factory_id: return new UPanther(UPanther::factory_id);
    case UPanther::factory_id2: return new UPanther(UPanther::factory_id2);
    case UPuma::factory_id: return new UPuma();
    case URhino::factory_id: return new URhino();
    case UTiger::factory_id: return new UTiger();
    case UGTortoise::factory_id: return new UGTortoise();
    case USpecies40::factory_id: return new USpecies40();
    case USpecies43::factory_id: return new USpecies43();
    case UZebra::factory_id: return new UZebra();
    case UPenguin::factory_id: return new UPenguin();
    case USeaLion::factory_id: return new USeaLion();
    case USeaOtter::factory_id: return new USeaOtter();
    case UTurtle::factory_id: return new UTurtle();
    case UWalrus::factory_id: return new UWalrus();
    case UWShark::factory_id: return new UWShark();
    case USailfish::factory_id: return new USailfish();
    case USawfish::factory_id: return new USawfish();
    case UMantaRay::factory_id: return new UMantaRay();
    case UBShark::factory_id: return new UBShark();
    case UHShark::factory_id: return new UHShark();
    case UEel::factory_id: return new UEel();
    case UOarfish::factory_id: return new UOarfish();
    case UOceanF::factory_id: return new UOceanF();
    case UGOctopus::factory_id: return new UGOctopus();
    case UKangaro::factory_id: return new UKangaro();
    case UKoala::factory_id: return new UKoala();
    case UCrocodile::factory_id: return new UCrocodile();
    case UKomodo::factory_id: return new UKomodo();
    default: return new UAnimal(species_class(N));
    }
}

template <size_t... N>
constexpr std::array<UnitMaker, sizeof...(N)> animal_makers(std::index_sequence<N...>) {
    return {make_animal<static_cast<int>(N) + 1>...};
}

// The fish classes that run the sea machines.
void bind_fish_tasks(bool bind) {
    for (const auto& rows :
         {UMantaRay::rows(), UBShark::rows(), UHShark::rows(), UEel::rows(), UOarfish::rows(), UOceanF::rows()})
        bind_sea_rows(rows, bind);
}

AnimalAnswers animal_answers;
AnimalProfileAnswers profile_answers;

constexpr auto species_makers = animal_makers(std::make_index_sequence<unit_species_count>());

constexpr uint32_t animal_tasks_bound[] = {animal_task::sleep,
                                           animal_task::group_sleep,
                                           animal_task::drink,
                                           animal_task::group_drink,
                                           animal_task::eat,
                                           animal_task::go_river,
                                           animal_task::go_water_tank,
                                           animal_task::fishing,
                                           animal_task::live_in_shelter,
                                           animal_task::attack_fence,
                                           animal_task::frighten_stand,
                                           animal_task::use_water_container,
                                           animal_task::climb_tree,
                                           animal_task::walk_around,
                                           animal_task::run_around,
                                           animal_task::mate,
                                           animal_task::new_born,
                                           animal_task::grow_up,
                                           17,
                                           21,
                                           22,
                                           23,
                                           24,
                                           26,
                                           animal_task::being_cured,
                                           animal_task::tranquilized,
                                           30,
                                           34,
                                           35,
                                           36,
                                           37,
                                           38,
                                           12,
                                           13,
                                           14,
                                           15,
                                           16,
                                           74,
                                           75,
                                           76,
                                           92,
                                           93,
                                           94,
                                           95,
                                           96,
                                           97,
                                           98,
                                           99,
                                           100,
                                           101,
                                           102,
                                           103,
                                           104,
                                           105,
                                           106,
                                           107,
                                           108,
                                           109,
                                           110,
                                           111,
                                           112,
                                           113,
                                           114,
                                           115,
                                           116,
                                           117,
                                           118,
                                           119,
                                           120,
                                           121,
                                           122,
                                           123,
                                           124,
                                           125,
                                           126,
                                           127,
                                           128,
                                           129,
                                           130,
                                           131,
                                           237,
                                           238,
                                           239,
                                           240,
                                           241,
                                           242,
                                           243,
                                           244,
                                           245,
                                           246,
                                           334};

void bind_deer_tasks() {
    using D = UDeer;
    const auto release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;
    bind_task_operations(92,
                         animal_task_operations<D, &D::begin_lie_down, &D::process_lie_down, &D::lie_down_finished>());
    bind_task_operations(93, animal_task_operations<D, &D::begin_leap, &D::process_leap, &D::leap_finished>());
    bind_task_operations(94, animal_task_operations<D, &D::begin_graze, &D::process_graze, &D::graze_finished>());
    bind_task_operations(
        95,
        animal_task_operations<D, &D::begin_scratching_post, &D::process_scratching_post, &D::scratching_post_finished>(
            release_end));
    bind_task_operations(
        96, animal_task_operations<D, &D::begin_swinging_log, &D::process_swinging_log, &D::swinging_log_finished>(
                release_end));
    bind_task_operations(
        97, animal_task_operations<D, &D::begin_yard_toy, &D::process_yard_toy, &D::yard_toy_finished>(release_end));
    bind_task_operations(
        98, animal_task_operations<D, &D::begin_feed_fawn, &D::process_feed_fawn, &D::feed_fawn_finished>());
    bind_task_operations(
        99, animal_task_operations<D, &D::begin_drink_milk, &D::process_drink_milk, &D::drink_milk_finished>());
    bind_task_operations(100, animal_task_operations<D, &D::begin_fight, &D::process_fight, &D::fight_finished>());
    bind_task_operations(
        101, animal_task_operations<D, &D::begin_lick_fawn, &D::process_lick_fawn, &D::lick_fawn_finished>());
    bind_task_operations(
        102, animal_task_operations<D, &D::begin_being_licked, &D::process_being_licked, &D::being_licked_finished>());
    bind_task_operations(103,
                         animal_task_operations<D, &D::begin_lick_leg, &D::process_lick_leg, &D::lick_leg_finished>());
    bind_task_operations(
        104, animal_task_operations<D, &D::begin_lick_body, &D::process_lick_body, &D::lick_body_finished>());
    bind_task_operations(
        105, animal_task_operations<D, &D::begin_look_around, &D::process_look_around, &D::look_around_finished>());
}

void bind_elephant_tasks() {
    using E = UElephan;
    const auto herd_end = &animal_call<E, &E::end_herd_task>;
    const auto release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;
    bind_task_operations(
        106, animal_task_operations<E, &E::begin_herd_walk, &E::process_herd_walk, &E::herd_walk_finished>(herd_end));
    bind_task_operations(107, animal_task_operations<E, &E::begin_bathing, &E::process_bathing, &E::bathing_finished>(
                                  &animal_call<E, &E::end_bathing>));
    bind_task_operations(108, animal_task_operations<E, &E::begin_mud, &E::process_mud, &E::mud_finished>(herd_end));
    bind_task_operations(
        109, animal_task_operations<E, &E::begin_touch_heads, &E::process_touch_heads, &E::touch_heads_finished>());
    bind_task_operations(
        110, animal_task_operations<E, &E::begin_trunk_idle, &E::process_trunk_idle, &E::trunk_idle_finished>());
    bind_task_operations(
        111, animal_task_operations<E, &E::begin_play_fight, &E::process_play_fight, &E::play_fight_finished>());
    bind_task_operations(
        112,
        animal_task_operations<E, &E::begin_play_with_calf, &E::process_play_with_calf, &E::play_with_calf_finished>());
    bind_task_operations(
        113, animal_task_operations<E, &E::begin_calf_play, &E::process_calf_play, &E::calf_play_finished>());
    bind_task_operations(
        114,
        animal_task_operations<E, &E::begin_eat_with_mouth, &E::process_eat_with_mouth, &E::eat_with_mouth_finished>(
            release_end));
    bind_task_operations(115, animal_task_operations<E, &E::begin_sand, &E::process_sand, &E::sand_finished>(
                                  &animal_call<E, &E::end_sand>));
    bind_task_operations(
        116,
        animal_task_operations<E, &E::begin_swing_log, &E::process_swing_log, &E::swing_log_finished>(release_end));
    bind_task_operations(
        117,
        animal_task_operations<E, &E::begin_swing_tire, &E::process_swing_tire, &E::swing_tire_finished>(release_end));
    bind_task_operations(
        118, animal_task_operations<E, &E::begin_flap_ears, &E::process_flap_ears, &E::flap_ears_finished>());
    bind_task_operations(
        119, animal_task_operations<E, &E::begin_pick_up, &E::process_pick_up, &E::pick_up_finished>(release_end));
    bind_task_operations(120, animal_task_operations<E, &E::begin_spray, &E::process_spray, &E::spray_finished>(
                                  &animal_call<E, &E::end_spray>));
}

void bind_giraffe_tasks() {
    using G = UGiraffe;
    const auto release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;
    bind_task_operations(121,
                         animal_task_operations<G, &G::begin_eat_tree, &G::process_eat_tree, &G::eat_tree_finished>(
                             &animal_call<G, &G::end_eat_tree>));
    bind_task_operations(122, animal_task_operations<G, &G::begin_fan, &G::process_fan, &G::fan_finished>(release_end));
    bind_task_operations(
        123,
        animal_task_operations<G, &G::begin_eat_ground, &G::process_eat_ground, &G::eat_ground_finished>(release_end));
    bind_task_operations(
        124, animal_task_operations<G, &G::begin_kick_bird, &G::process_kick_bird, &G::kick_bird_finished>());
    bind_task_operations(
        125, animal_task_operations<G, &G::begin_calf_laps, &G::process_calf_laps, &G::calf_laps_finished>());
    bind_task_operations(
        126, animal_task_operations<G, &G::begin_neck_fight, &G::process_neck_fight, &G::neck_fight_finished>());
    bind_task_operations(
        127, animal_task_operations<G, &G::begin_feed_calf, &G::process_feed_calf, &G::feed_calf_finished>());
    bind_task_operations(
        128, animal_task_operations<G, &G::begin_drink_milk, &G::process_drink_milk, &G::drink_milk_finished>());
    bind_task_operations(
        129, animal_task_operations<G, &G::begin_move_neck, &G::process_move_neck, &G::move_neck_finished>());
    bind_task_operations(
        130, animal_task_operations<G, &G::begin_jump_around, &G::process_jump_around, &G::jump_around_finished>());
    bind_task_operations(
        131, animal_task_operations<G, &G::begin_look_about, &G::process_look_about, &G::look_about_finished>());
}

void bind_ostrich_tasks() {
    using O = UOstrich;
    bind_task_operations(
        237, animal_task_operations<O, &O::begin_rest_head, &O::process_rest_head, &O::rest_head_finished>());
    bind_task_operations(
        238, animal_task_operations<O, &O::begin_keep_cool, &O::process_keep_cool, &O::keep_cool_finished>());
    bind_task_operations(
        239, animal_task_operations<O, &O::begin_keep_warm, &O::process_keep_warm, &O::keep_warm_finished>());
    bind_task_operations(240, animal_task_operations<O, &O::begin_bath, &O::process_bath, &O::bath_finished>());
    bind_task_operations(241,
                         animal_task_operations<O, &O::begin_pebbles, &O::process_pebbles, &O::pebbles_finished>());
    bind_task_operations(
        242,
        animal_task_operations<O, &O::begin_walk_to_mother, &O::process_walk_to_mother, &O::walk_to_mother_finished>());
    bind_task_operations(243,
                         animal_task_operations<O, &O::begin_group_walk_to_mother, &O::process_group_walk_to_mother,
                                                &O::group_walk_to_mother_finished>());
    bind_task_operations(244, animal_task_operations<O, &O::begin_artificial_animal, &O::process_artificial_animal,
                                                     &O::artificial_animal_finished>(
                                  &animal_call<UAnimal, &UAnimal::release_points_end>));
    bind_task_operations(
        245, animal_task_operations<O, &O::begin_flap_wings, &O::process_flap_wings, &O::flap_wings_finished>());
    bind_task_operations(246, animal_task_operations<O, &O::begin_walk_to_visitor, &O::process_walk_to_visitor,
                                                     &O::walk_to_visitor_finished>());
}

void bind_animal_tasks() {
    const auto release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;
    bind_task_operations(
        animal_task::sleep,
        animal_task_operations<UAnimal, &UAnimal::begin_sleep, &UAnimal::process_sleep, &UAnimal::sleep_finished>());
    bind_task_operations(animal_task::group_sleep,
                         animal_task_operations<UAnimal, &UAnimal::begin_group_sleep, &UAnimal::process_group_sleep,
                                                &UAnimal::group_sleep_finished>());
    bind_task_operations(
        animal_task::drink,
        animal_task_operations<UAnimal, &UAnimal::begin_drink, &UAnimal::process_drink, &UAnimal::drink_finished>());
    bind_task_operations(animal_task::group_drink,
                         animal_task_operations<UAnimal, &UAnimal::begin_group_drink, &UAnimal::process_group_drink,
                                                &UAnimal::group_drink_finished>());
    bind_task_operations(animal_task::go_river,
                         animal_task_operations<UAnimal, &UAnimal::begin_go_river, &UAnimal::process_go_river,
                                                &UAnimal::go_river_finished>());
    bind_task_operations(animal_task::go_water_tank,
                         animal_task_operations<UAnimal, &UAnimal::begin_go_water_tank, &UAnimal::process_go_water_tank,
                                                &UAnimal::go_water_tank_finished>());
    bind_task_operations(
        animal_task::fishing,
        animal_task_operations<UAnimal, &UAnimal::begin_fishing, &UAnimal::process_fishing, &UAnimal::fishing_finished>(
            release_end));
    bind_task_operations(
        animal_task::live_in_shelter,
        animal_task_operations<UAnimal, &UAnimal::begin_live_in_shelter, &UAnimal::process_live_in_shelter,
                               &UAnimal::live_in_shelter_finished>(&animal_call<UAnimal, &UAnimal::leave_shelter_end>));
    bind_task_operations(animal_task::attack_fence,
                         animal_task_operations<UAnimal, &UAnimal::begin_attack_fence, &UAnimal::process_attack_fence,
                                                &UAnimal::attack_fence_finished>());
    bind_task_operations(
        animal_task::frighten_stand,
        animal_task_operations<UAnimal, &UAnimal::begin_frighten_stand, &UAnimal::process_frighten_stand,
                               &UAnimal::frighten_stand_finished>(release_end));
    bind_task_operations(
        animal_task::use_water_container,
        animal_task_operations<UAnimal, &UAnimal::begin_use_water_container, &UAnimal::process_use_water_container,
                               &UAnimal::use_water_container_finished>(release_end));
    bind_task_operations(
        animal_task::eat,
        animal_task_operations<UAnimal, &UAnimal::begin_eat, &UAnimal::process_eat, &UAnimal::eat_finished>(
            &animal_call<UAnimal, &UAnimal::eat_end>));
    bind_task_operations(
        6, animal_task_operations<UAnimal, &UAnimal::begin_climb_tree, &UAnimal::process_climb_tree,
                                  &UAnimal::climb_tree_finished>(&animal_call<UAnimal, &UAnimal::release_points_end>));
    bind_task_operations(
        7, animal_task_operations<UAnimal, &UAnimal::begin_walk_around, &UAnimal::process_walk_around,
                                  &UAnimal::walk_around_finished>(&animal_call<UAnimal, &UAnimal::end_walk_around>));
    bind_task_operations(
        8, animal_task_operations<UAnimal, &UAnimal::begin_run_around, &UAnimal::process_run_around,
                                  &UAnimal::run_around_finished>(&animal_call<UAnimal, &UAnimal::run_style_end>));
    bind_task_operations(
        animal_task::mate,
        animal_task_operations<UAnimal, &UAnimal::begin_mate, &UAnimal::process_mate, &UAnimal::mate_finished>());
    bind_task_operations(animal_task::new_born,
                         animal_task_operations<UAnimal, &UAnimal::begin_new_born, &UAnimal::process_new_born,
                                                &UAnimal::new_born_finished>());
    bind_task_operations(animal_task::grow_up,
                         animal_task_operations<UAnimal, &UAnimal::begin_grow_up, &UAnimal::process_grow_up,
                                                &UAnimal::grow_up_finished>());
    for (uint32_t t = animal_task::first_death; t <= animal_task::last_death; ++t)
        bind_task_operations(t, animal_task_operations<UAnimal, &UAnimal::begin_death, &UAnimal::process_death,
                                                       &UAnimal::death_finished>());
    bind_task_operations(
        17, animal_task_operations<UAnimal, &UAnimal::begin_sit, &UAnimal::process_sit, &UAnimal::sit_finished>());
    bind_task_operations(
        21,
        animal_task_operations<UAnimal, &UAnimal::begin_clean, &UAnimal::process_clean, &UAnimal::clean_finished>());
    bind_task_operations(
        22, animal_task_operations<UAnimal, &UAnimal::begin_roar, &UAnimal::process_roar, &UAnimal::roar_finished>());
    bind_task_operations(
        23, animal_task_operations<UAnimal, &UAnimal::begin_yawn, &UAnimal::process_yawn, &UAnimal::yawn_finished>());
    bind_task_operations(
        24, animal_task_operations<UAnimal, &UAnimal::begin_pose, &UAnimal::process_pose, &UAnimal::pose_finished>());
    bind_task_operations(
        26, animal_task_operations<UAnimal, &UAnimal::begin_roll, &UAnimal::process_roll, &UAnimal::roll_finished>());
    bind_task_operations(
        30, animal_task_operations<UAnimal, &UAnimal::begin_idle_look_around, &UAnimal::process_idle_look_around,
                                   &UAnimal::idle_look_around_finished>());
    bind_task_operations(animal_task::being_cured,
                         animal_task_operations<UAnimal, &UAnimal::begin_being_cured, &UAnimal::process_being_cured,
                                                &UAnimal::being_cured_finished>());
    bind_task_operations(
        animal_task::tranquilized,
        animal_task_operations<UAnimal, &UAnimal::begin_being_tranquilized, &UAnimal::process_being_tranquilized,
                               &UAnimal::being_tranquilized_finished>());
    bind_task_operations(34,
                         animal_task_operations<UAnimal, &UAnimal::begin_colour_change, &UAnimal::process_colour_change,
                                                &UAnimal::colour_change_finished>());
    bind_task_operations(35,
                         animal_task_operations<UAnimal, &UAnimal::begin_search_seabed, &UAnimal::process_search_seabed,
                                                &UAnimal::search_seabed_finished>());
    bind_task_operations(36, animal_task_operations<UAnimal, &UAnimal::begin_jet_move, &UAnimal::process_jet_move,
                                                    &UAnimal::jet_move_finished>());
    bind_task_operations(
        37, animal_task_operations<UAnimal, &UAnimal::begin_play_with_child, &UAnimal::process_play_with_child,
                                   &UAnimal::play_with_child_finished>());
    bind_task_operations(
        38, animal_task_operations<UAnimal, &UAnimal::begin_play_with_mother, &UAnimal::process_play_with_mother,
                                   &UAnimal::play_with_mother_finished>());
    bind_task_operations(74, animal_task_operations<UCamel, &UCamel::begin_lie_down, &UCamel::process_lie_down,
                                                    &UCamel::lie_down_finished>());
    bind_task_operations(
        75, animal_task_operations<UCamel, &UCamel::begin_play_with_swinging_log,
                                   &UCamel::process_play_with_swinging_log, &UCamel::play_with_swinging_log_finished>(
                &animal_call<UAnimal, &UAnimal::release_points_end>));
    bind_task_operations(76, animal_task_operations<UCamel, &UCamel::begin_look_around, &UCamel::process_look_around,
                                                    &UCamel::look_around_finished>());
    bind_deer_tasks();
    bind_elephant_tasks();
    bind_giraffe_tasks();
    bind_ostrich_tasks();
    bind_task_operations(334, animal_task_operations<UCanth, &UCanth::begin_head_stand, &UCanth::process_head_stand,
                                                     &UCanth::head_stand_finished>());
    bind_sea_mammal_tasks();
    bind_fish_tasks(true);
    bind_octopus_tasks(true);
}

} // namespace

void install_animals() {
    install_animal_side(&animal_answers);
    install_animal_profile_side(&profile_answers);
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = species_makers[static_cast<size_t>(s - 1)];
    bind_animal_tasks();
    bind_species_tasks();
    bind_bear_tasks();
}

void uninstall_animals() {
    install_animal_side(nullptr);
    install_animal_profile_side(nullptr);
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = nullptr;
    for (uint32_t t : animal_tasks_bound) bind_task_operations(t, TaskOperations());
    for (uint32_t t : sea_mammal_task_numbers()) bind_task_operations(t, TaskOperations());
    bind_fish_tasks(false);
    bind_octopus_tasks(false);
    unbind_species_tasks();
    unbind_bear_tasks();
}
