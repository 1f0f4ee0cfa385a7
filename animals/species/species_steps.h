/*
 * Gives each species task its catalogue number and ties that number to the run of step codes the
 * task goes through. The constants are the keys, the table rows attach a first and last code to
 * them, and species_steps_of finds a row by its number. Binding walks the same rows and chooses
 * the animal class by comparing numbers with the first and last constants of a species, so these
 * values also act as range limits. Tasks 163 and 328 have no row and are bound separately.
 */
#pragma once
// The species tasks' catalogue rows and the step codes each owns (first and last). Step codes are numbers of
// one sequence shared by every task and saved with the unit.
#include <cstdint>

// One task with its codes, both ends included, so it owns last - first + 1 of them. The row
// {feed_child, 276, 279} of the cheetah owns four, and equal ends mean a single step.
struct SpeciesTaskSteps {
    // The lookup key. It appears once in the table, as a second row with the same number would
    // never be found.
    uint32_t task;
    // Where the task starts. As codes are saved with the unit, renumbering would make an older
    // save resume in a different step.
    uint32_t first;
    // Where the task ends. In the frame's step machine a middle step that fails jumps here: with
    // 276..279, success at 277 leads to 278, but failure leads straight to 279.
    uint32_t last;
};

namespace cheetah_task {
// The cheetah numbers 77..88 match none of the ranges tested when binding, so they reach UCat
// through the final else.
constexpr uint32_t feed_child = 77;
// The young's side of feeding has codes of its own, 280..283 against the mother's 276..279. The
// two are never at an equal code, which is why feed_child_step is given the young's meeting and
// acting codes.
constexpr uint32_t drink_milk = 78;
constexpr uint32_t lick_children = 79;
// Being licked mirrors lick_children with the same length, 288..291 against 284..287, so each
// side's step has a counterpart four codes away.
constexpr uint32_t being_licked = 80;
constexpr uint32_t rub_mom_head = 81;
constexpr uint32_t rub_child_head = 82;
constexpr uint32_t play_fight = 83;
constexpr uint32_t stretch_body = 84;
constexpr uint32_t idle_lie = 85;
// One code, 310, serves as both first and last. The task still has an end, which releases the
// interaction points.
constexpr uint32_t lie_on_cat_rock = 86;
constexpr uint32_t play_with_scratching_post = 87;
constexpr uint32_t play_with_artificial_animal = 88;
} // namespace cheetah_task

namespace leopard_task {
// The leopard's 197..217 follow the Komodo dragon's 196 directly and go to UCat, as do the lion's
// 218..227.
constexpr uint32_t sleep_on_tree = 197;
// Seven codes, 660..666, leave five between the first and the last. The end is ULeopard's own.
constexpr uint32_t eat = 198;
constexpr uint32_t lick_children = 199;
constexpr uint32_t being_licked = 200;
constexpr uint32_t play_mom_tail = 201;
constexpr uint32_t tail_being_played = 202;
constexpr uint32_t claw_tree = 203;
constexpr uint32_t feed_child = 204;
constexpr uint32_t drink_milk = 205;
constexpr uint32_t stretch_body = 206;
constexpr uint32_t idle_lie = 207;
constexpr uint32_t idle_look_around = 208;
// The chaser uses 705..708 and the chased animal 709..712. The chase helpers take just the first
// code, so both tasks need the same layout counted from it.
constexpr uint32_t chasing = 209;
constexpr uint32_t chased = 210;
constexpr uint32_t lie_on_cat_rock = 211;
constexpr uint32_t play_with_scratching_post = 212;
constexpr uint32_t wrap_tail = 213;
constexpr uint32_t rub_mom_head = 214;
constexpr uint32_t rub_child_head = 215;
constexpr uint32_t dig_with_back_leg = 216;
// Unlike the cat rock task, this one ends by putting the animal back on the map before the points
// are released.
constexpr uint32_t sit_on_log = 217;
} // namespace leopard_task

namespace lion_task {
// A single code, 734, where the leopard's scratching post task has three. Equal activities need
// not have equal step counts, so read them from the row.
constexpr uint32_t play_scratching_post = 218;
constexpr uint32_t feed_child = 219;
constexpr uint32_t drink_milk = 220;
constexpr uint32_t lie_down = 221;
constexpr uint32_t lie_on_cat_rock = 222;
constexpr uint32_t idle_roar = 223;
constexpr uint32_t shake_water = 224;
// This task and the next two share codes 747..750. A unit at 748 could be in any of the three, so
// the task number is needed to tell them apart and a search by step code would be ambiguous.
constexpr uint32_t groom_each_other = 225;
constexpr uint32_t rub_others_head = 226;
constexpr uint32_t play_with_other = 227;
} // namespace lion_task

namespace panda_task {
// Lower limit of the range bound to UPanda. A panda task numbered below it would be bound as UCat.
constexpr uint32_t roll_head = 247;
constexpr uint32_t turn_around_and_sleep = 248;
constexpr uint32_t lie_down = 249;
constexpr uint32_t scratch_head = 250;
// Codes 817..823, with an end of its own in UPanda, separate from the leopard's eat.
constexpr uint32_t eat = 251;
constexpr uint32_t lie_on_log = 252;
constexpr uint32_t sit_on_log = 253;
constexpr uint32_t climb_rock = 254;
constexpr uint32_t wrestling = 255;
constexpr uint32_t lie_in_front_of_other = 256;
constexpr uint32_t help_clean_other = 257;
constexpr uint32_t play_with_plastic_toy = 258;
constexpr uint32_t play_with_swinging_log = 259;
constexpr uint32_t roll = 260;
constexpr uint32_t roll_on_ground = 261;
// Upper limit of the panda range. The next number, 263, is already the panther's, so the range
// can't grow upwards without renumbering.
constexpr uint32_t play_paw_with_other = 262;
} // namespace panda_task

namespace panther_task {
// The panther's 263..273 fill the space between the panda and penguin ranges, match neither, and
// so go to UCat.
constexpr uint32_t sleep_on_tree = 263;
constexpr uint32_t feed_child = 264;
constexpr uint32_t drink_milk = 265;
constexpr uint32_t stretch_body = 266;
constexpr uint32_t idle_lie = 267;
constexpr uint32_t chasing = 268;
constexpr uint32_t chased = 269;
constexpr uint32_t lie_on_cat_rock = 270;
constexpr uint32_t play_with_scratching_post = 271;
constexpr uint32_t play_with_artificial_animal = 272;
constexpr uint32_t play_boomer_ball = 273;
} // namespace panther_task

namespace penguin_task {
// Lower limit of the penguin range. Its end releases the interaction points.
constexpr uint32_t play_polar_bear_rock = 274;
constexpr uint32_t lick_flipper = 275;
constexpr uint32_t look_around = 276;
constexpr uint32_t group_look_around = 277;
// One code, 903, with an end that clears the running marks.
constexpr uint32_t run_around = 278;
constexpr uint32_t group_run_around = 279;
constexpr uint32_t swing_head = 280;
constexpr uint32_t swing_flipper = 281;
constexpr uint32_t lie_on_ice = 282;
// Nine codes, 912..920, so seven middle steps. Under the frame's step machine a failure at 914
// skips the other five and goes to 920.
constexpr uint32_t slide = 283;
constexpr uint32_t begin_asked_for_feed = 284;
constexpr uint32_t ask_for_feed = 285;
// Upper limit of the penguin range; its own codes are 929..933.
constexpr uint32_t idle_in_group = 286;
} // namespace penguin_task

namespace puma_task {
// The puma's 287..295 lie between the penguin and tiger ranges and are bound as UCat.
constexpr uint32_t feed_child = 287;
constexpr uint32_t drink_milk = 288;
constexpr uint32_t stretch_body = 289;
constexpr uint32_t idle_lie = 290;
constexpr uint32_t chasing = 291;
constexpr uint32_t chased = 292;
constexpr uint32_t lie_on_cat_rock = 293;
constexpr uint32_t play_with_scratching_post = 294;
constexpr uint32_t play_with_artificial_animal = 295;
} // namespace puma_task

namespace rhino_task {
// Lower limit of the rhino range. The tiger's 296..299 come before it in number although they are
// declared after it.
constexpr uint32_t idle_lie = 300;
constexpr uint32_t roll = 301;
constexpr uint32_t feed_child = 302;
constexpr uint32_t drink_milk = 303;
constexpr uint32_t eat_leaf = 304;
constexpr uint32_t pick_soil = 305;
constexpr uint32_t charge = 306;
constexpr uint32_t chasing = 307;
constexpr uint32_t chased = 308;
constexpr uint32_t play_with_artificial_animal = 309;
// Its codes, 1011..1013, come after those of play_boomer_ball, 1010, although its task number is
// the smaller. Step codes therefore don't rise with task numbers throughout the table.
constexpr uint32_t play_with_barrel = 310;
constexpr uint32_t play_boomer_ball = 311;
constexpr uint32_t stomp_ground = 312;
constexpr uint32_t play_fight = 313;
// Upper limit of the rhino range, directly below the tortoise's 315.
constexpr uint32_t eat_grass = 314;
} // namespace rhino_task

namespace tiger_task {
// Lower limit of a range that binds to UTiger. The tiger has its own test, so it doesn't fall to
// UCat as the other cats here do.
constexpr uint32_t lie_down = 296;
constexpr uint32_t feed_child = 297;
constexpr uint32_t drink_milk = 298;
// Both partners can run this one task through 972..975, which suits pair_meet, where the partner
// must be at the same step code.
constexpr uint32_t play_with_other = 299;
} // namespace tiger_task

namespace gtortoise_task {
constexpr uint32_t move_neck = 315;
constexpr uint32_t sleep = 316;
constexpr uint32_t open_mouth = 317;
// Needs another animal and takes four codes, 1031..1034, where open_mouth has one, 1030.
constexpr uint32_t open_mouth_at_other = 318;
constexpr uint32_t lie_down = 319;
// Upper limit of the tortoise range, with the single code 1036.
constexpr uint32_t pull_back_to_shell = 320;
} // namespace gtortoise_task

namespace zebra_task {
constexpr uint32_t lick_other_head = 321;
constexpr uint32_t put_head_on_other_back = 322;
constexpr uint32_t lick_child = 323;
constexpr uint32_t fight = 324;
// Five codes, 1053..1057, and an end of its own in UZebra.
constexpr uint32_t clean_in_mud = 325;
constexpr uint32_t play_with_scratching_post = 326;
constexpr uint32_t shake_body_n_head = 327;
// Upper limit of the zebra range, yet without a row, so species_steps_of answers null for it.
constexpr uint32_t point_ear_in_other_dir = 328; // no step codes: one order, then it ends
} // namespace zebra_task

namespace amphibious_task {
// All of this namespace, 432..450, lies inside the range tested with the fish constants, so these
// tasks are bound to UWaterSpecies together with the fish.
constexpr uint32_t sealion_run_around = 432;
constexpr uint32_t sealion_roll = 433;
constexpr uint32_t sealion_sleep = 434;
constexpr uint32_t sealion_scratch_head = 435;
constexpr uint32_t sealion_roll_land = 436;
// Owns 1375..1377, after the 1371..1374 of sealion_fight, so here too the step codes run against
// the task numbers.
constexpr uint32_t sealion_theats = 437;
constexpr uint32_t sealion_fight = 438;
constexpr uint32_t seaotter_run_around = 439;
constexpr uint32_t seaotter_lie_down = 440;
constexpr uint32_t seaotter_lie_back_scratch = 441;
constexpr uint32_t turtle_run_around = 442;
constexpr uint32_t turtle_breathe = 443;
constexpr uint32_t turtle_roll = 444;
constexpr uint32_t turtle_sleep = 445;
constexpr uint32_t walrus_run_around = 446;
constexpr uint32_t walrus_roll = 447;
constexpr uint32_t walrus_rub = 448;
constexpr uint32_t walrus_scratch_head = 449;
constexpr uint32_t walrus_fight = 450;
} // namespace amphibious_task

namespace fish_task {
// Lower limit of the UWaterSpecies range, which runs on to wshark_fight at 459.
constexpr uint32_t sailfish_walk_around = 424;
constexpr uint32_t sailfish_run_around = 425;
constexpr uint32_t sailfish_rush = 426;
constexpr uint32_t sailfish_breach = 427;
constexpr uint32_t sailfish_breach_sd = 428;
constexpr uint32_t sailfish_breach_side = 429;
constexpr uint32_t sawfish_walk_around = 430;
constexpr uint32_t sawfish_run_around = 431;
// The jump from 431 to 451 leaves room for the sea lion, sea otter, turtle and walrus numbers,
// which is why one range can cover them all.
constexpr uint32_t wshark_walk_around = 451;
constexpr uint32_t wshark_aerial_scan = 452;
constexpr uint32_t wshark_breach = 453;
constexpr uint32_t wshark_rag = 454;
constexpr uint32_t wshark_roll_full = 455;
constexpr uint32_t wshark_spy_hop = 456;
constexpr uint32_t wshark_tail_slap = 457;
constexpr uint32_t wshark_attack = 458;
// Upper limit of the UWaterSpecies range. Moving this number below 450 would drop walrus_fight out
// of the range and into UCat.
constexpr uint32_t wshark_fight = 459;
} // namespace fish_task

namespace anteater_task {
// Lower limit of the anteater range and the smallest task number in the table. Its codes are
// 131..133.
constexpr uint32_t climb_rock = 39;
constexpr uint32_t use_scratching_post = 40;
constexpr uint32_t lick_child_adult = 41;
constexpr uint32_t lick_child_baby = 42;
constexpr uint32_t load_child_adult = 43;
constexpr uint32_t load_child_baby = 44;
constexpr uint32_t unload_child_adult = 45;
// Upper limit of the anteater range; 157 is both its first and last code.
constexpr uint32_t unload_child_baby = 46; // one step: waits for its order
} // namespace anteater_task

namespace gorilla_task {
constexpr uint32_t roar = 132;
constexpr uint32_t scratch_body = 133;
constexpr uint32_t sit = 134;
constexpr uint32_t head_turn = 135;
// Getting on takes four codes, 471..474, while getting off has the single code 475.
constexpr uint32_t ride_adult = 136;
constexpr uint32_t unride_adult = 137; // one step: waits for its order
constexpr uint32_t carry_baby = 138;
constexpr uint32_t uncarry_baby = 139;
constexpr uint32_t walk_to_leader = 140;
constexpr uint32_t feed_baby = 141;
constexpr uint32_t drink_milk = 142;
constexpr uint32_t play_fight = 143;
constexpr uint32_t grooming = 144;
constexpr uint32_t jump = 145;
// Codes 502..505, with an end of its own in UGorilla. The mandrill's task of the same name has a
// different number and its own end.
constexpr uint32_t steal_and_throw_banana = 146;
constexpr uint32_t play_swinging_log = 147;
constexpr uint32_t play_swinging_tire = 148;
constexpr uint32_t use_touring_train = 149;
constexpr uint32_t use_touring_boat = 150;
// Upper limit of the gorilla range, directly below the hippo's 152.
constexpr uint32_t damage_visitor_item = 151;
} // namespace gorilla_task

namespace mandrill_task {
// Lower limit of the mandrill range, directly above the lion's last number, 227.
constexpr uint32_t scratch_body = 228;
constexpr uint32_t head_turn = 229;
constexpr uint32_t steal_and_throw_banana = 230;
constexpr uint32_t use_hollow_log = 231;
constexpr uint32_t feed_baby = 232;
constexpr uint32_t drink_milk = 233;
constexpr uint32_t use_touring_train = 234;
constexpr uint32_t use_touring_boat = 235;
constexpr uint32_t damage_visitor_item = 236;
} // namespace mandrill_task

namespace hippo_task {
// Lower limit of the hippo range, with the single code 521.
constexpr uint32_t walk_around = 152;
constexpr uint32_t eat_grass = 153;
constexpr uint32_t feed_child = 154;
constexpr uint32_t drink_milk = 155;
constexpr uint32_t lie_down = 156;
constexpr uint32_t play_fight = 157;
constexpr uint32_t fight_with_tusk = 158;
constexpr uint32_t ride_adult = 159;
constexpr uint32_t unride_adult = 160; // one step: waits for its order
constexpr uint32_t carry_baby = 161;
constexpr uint32_t uncarry_baby = 162;
// Has no row and so owns no step codes: uncarry_baby stops at 555 and group_roll takes 556. Code
// that looks up its steps must handle null.
constexpr uint32_t roll = 163; // the animals' roll under the hippo's number
constexpr uint32_t group_roll = 164;
constexpr uint32_t play_with_plastic_yard_toy = 165;
constexpr uint32_t lie_on_sunbathing_rock = 166;
} // namespace hippo_task
namespace crocodile_task {
// Lower limit of the crocodile range, directly above the cheetah's 88. The codes continue too,
// 317..322 after the cheetah's 316.
constexpr uint32_t eat = 89;
constexpr uint32_t fight_with_other = 90;
constexpr uint32_t float_or_sink = 91;
} // namespace crocodile_task

namespace kangaroo_task {
constexpr uint32_t scratch = 167;
constexpr uint32_t dig = 168;
constexpr uint32_t lick_forarm = 169;
constexpr uint32_t fight = 170;
constexpr uint32_t feed_child = 171;
constexpr uint32_t drink_milk = 172;
// Four codes, 582..585, and an end that releases the interaction points.
constexpr uint32_t play_with_boomer_ball = 173;
constexpr uint32_t look_around = 174;
} // namespace kangaroo_task

namespace koala_task {
constexpr uint32_t idle = 175;
constexpr uint32_t climb_up_tree = 176;
constexpr uint32_t climb_down_tree = 177;
constexpr uint32_t eat_leaf = 178;
// Two codes, 598 and 599, so there is no middle step between the first and the last.
constexpr uint32_t sleep = 179;
constexpr uint32_t stretch_arm = 180;
// Owns 604 alone, and the next row starts at 608. Don't take one row's last code plus one as the
// next row's first.
constexpr uint32_t ride_adult = 181;
constexpr uint32_t unride_adult = 182;
constexpr uint32_t carry_baby = 183;
constexpr uint32_t uncarry_baby = 184;
constexpr uint32_t feed_child = 185;
constexpr uint32_t drink_milk = 186;
constexpr uint32_t play_boomer_ball = 187;
// The longest run in the table: twelve codes, 625..636.
constexpr uint32_t mate = 188;
// Upper limit of the koala range, with an end of its own in UKoala.
constexpr uint32_t load = 189;
} // namespace koala_task

namespace komodo_task {
constexpr uint32_t idle_special = 190;
constexpr uint32_t look_around = 191;
constexpr uint32_t lie_on_sunbathing_rock = 192;
constexpr uint32_t lie_on_hollow_log = 193;
constexpr uint32_t lie_down = 194;
constexpr uint32_t lie_head_on_rock = 195;
// Upper limit of the Komodo range. Its last code, 656, is followed by the leopard's 657.
constexpr uint32_t climb_on_rock = 196;
} // namespace komodo_task

// Rows in catalogue order: cheetah 77..88, leopard 197..217, lion 218..227 (its three social tasks share
// their steps), panda 247..262, panther 263..273, penguin 274..286, puma 287..295, tiger
// 296..299, rhinoceros 300..314, giant tortoise 315..320, zebra 321..327, sailfish and sawfish 424..431, sea
// lion, sea otter, turtle and walrus 432..450, white shark 451..459, then anteater 39..46, gorilla 132..151, mandrill
// 228..236, hippopotamus 152..166 (its roll is the animals' own).
// lion, sea otter, turtle and walrus 432..450, white shark 451..459; then appended: crocodile 89..91, kangaroo
// 167..174, koala 175..189, Komodo dragon 190..196.
inline constexpr SpeciesTaskSteps species_task_steps[] = {
    {cheetah_task::feed_child, 276, 279},
    {cheetah_task::drink_milk, 280, 283},
    {cheetah_task::lick_children, 284, 287},
    {cheetah_task::being_licked, 288, 291},
    {cheetah_task::rub_mom_head, 292, 295},
    {cheetah_task::rub_child_head, 296, 299},
    {cheetah_task::play_fight, 300, 303},
    {cheetah_task::stretch_body, 304, 306},
    {cheetah_task::idle_lie, 307, 309},
    {cheetah_task::lie_on_cat_rock, 310, 310},
    {cheetah_task::play_with_scratching_post, 311, 313},
    {cheetah_task::play_with_artificial_animal, 314, 316},
    {leopard_task::sleep_on_tree, 657, 659},
    {leopard_task::eat, 660, 666},
    {leopard_task::lick_children, 667, 671},
    {leopard_task::being_licked, 672, 676},
    {leopard_task::play_mom_tail, 677, 681},
    {leopard_task::tail_being_played, 682, 686},
    {leopard_task::claw_tree, 687, 689},
    {leopard_task::feed_child, 690, 693},
    {leopard_task::drink_milk, 694, 697},
    {leopard_task::stretch_body, 698, 700},
    {leopard_task::idle_lie, 701, 703},
    {leopard_task::idle_look_around, 704, 704},
    {leopard_task::chasing, 705, 708},
    {leopard_task::chased, 709, 712},
    {leopard_task::lie_on_cat_rock, 713, 713},
    {leopard_task::play_with_scratching_post, 714, 716},
    {leopard_task::wrap_tail, 717, 719},
    {leopard_task::rub_mom_head, 720, 723},
    {leopard_task::rub_child_head, 724, 727},
    {leopard_task::dig_with_back_leg, 728, 730},
    {leopard_task::sit_on_log, 731, 733},
    {lion_task::play_scratching_post, 734, 734},
    {lion_task::feed_child, 735, 738},
    {lion_task::drink_milk, 739, 742},
    {lion_task::lie_down, 743, 743},
    {lion_task::lie_on_cat_rock, 744, 744},
    {lion_task::idle_roar, 745, 745},
    {lion_task::shake_water, 746, 746},
    {lion_task::groom_each_other, 747, 750},
    {lion_task::rub_others_head, 747, 750},
    {lion_task::play_with_other, 747, 750},
    {panda_task::roll_head, 802, 805},
    {panda_task::turn_around_and_sleep, 806, 809},
    {panda_task::lie_down, 810, 813},
    {panda_task::scratch_head, 814, 816},
    {panda_task::eat, 817, 823},
    {panda_task::lie_on_log, 824, 826},
    {panda_task::sit_on_log, 827, 829},
    {panda_task::climb_rock, 830, 832},
    {panda_task::wrestling, 833, 836},
    {panda_task::lie_in_front_of_other, 837, 840},
    {panda_task::help_clean_other, 841, 844},
    {panda_task::play_with_plastic_toy, 845, 847},
    {panda_task::play_with_swinging_log, 848, 850},
    {panda_task::roll, 851, 853},
    {panda_task::roll_on_ground, 854, 856},
    {panda_task::play_paw_with_other, 857, 860},
    {panther_task::sleep_on_tree, 861, 863},
    {panther_task::feed_child, 864, 867},
    {panther_task::drink_milk, 868, 871},
    {panther_task::stretch_body, 872, 874},
    {panther_task::idle_lie, 875, 877},
    {panther_task::chasing, 878, 881},
    {panther_task::chased, 882, 885},
    {panther_task::lie_on_cat_rock, 886, 886},
    {panther_task::play_with_scratching_post, 887, 889},
    {panther_task::play_with_artificial_animal, 890, 892},
    {panther_task::play_boomer_ball, 893, 893},
    {penguin_task::play_polar_bear_rock, 894, 896},
    {penguin_task::lick_flipper, 897, 897},
    {penguin_task::look_around, 898, 901},
    {penguin_task::group_look_around, 902, 902},
    {penguin_task::run_around, 903, 903},
    {penguin_task::group_run_around, 904, 904},
    {penguin_task::swing_head, 905, 905},
    {penguin_task::swing_flipper, 906, 906},
    {penguin_task::lie_on_ice, 907, 911},
    {penguin_task::slide, 912, 920},
    {penguin_task::begin_asked_for_feed, 921, 924},
    {penguin_task::ask_for_feed, 925, 928},
    {penguin_task::idle_in_group, 929, 933},
    {puma_task::feed_child, 934, 937},
    {puma_task::drink_milk, 938, 941},
    {puma_task::stretch_body, 942, 944},
    {puma_task::idle_lie, 945, 947},
    {puma_task::chasing, 948, 951},
    {puma_task::chased, 952, 955},
    {puma_task::lie_on_cat_rock, 956, 956},
    {puma_task::play_with_scratching_post, 957, 959},
    {puma_task::play_with_artificial_animal, 960, 962},
    {tiger_task::lie_down, 963, 963},
    {tiger_task::feed_child, 964, 967},
    {tiger_task::drink_milk, 968, 971},
    {tiger_task::play_with_other, 972, 975},
    {rhino_task::idle_lie, 976, 978},
    {rhino_task::roll, 979, 981},
    {rhino_task::feed_child, 982, 985},
    {rhino_task::drink_milk, 986, 989},
    {rhino_task::eat_leaf, 990, 992},
    {rhino_task::pick_soil, 993, 995},
    {rhino_task::charge, 996, 998},
    {rhino_task::chasing, 999, 1002},
    {rhino_task::chased, 1003, 1006},
    {rhino_task::play_with_artificial_animal, 1007, 1009},
    {rhino_task::play_with_barrel, 1011, 1013},
    {rhino_task::play_boomer_ball, 1010, 1010},
    {rhino_task::stomp_ground, 1014, 1016},
    {rhino_task::play_fight, 1017, 1020},
    {rhino_task::eat_grass, 1021, 1023},
    {gtortoise_task::move_neck, 1024, 1024},
    {gtortoise_task::sleep, 1025, 1029},
    {gtortoise_task::open_mouth, 1030, 1030},
    {gtortoise_task::open_mouth_at_other, 1031, 1034},
    {gtortoise_task::lie_down, 1035, 1035},
    {gtortoise_task::pull_back_to_shell, 1036, 1036},
    {zebra_task::lick_other_head, 1037, 1040},
    {zebra_task::put_head_on_other_back, 1041, 1044},
    {zebra_task::lick_child, 1045, 1048},
    {zebra_task::fight, 1049, 1052},
    {zebra_task::clean_in_mud, 1053, 1057},
    {zebra_task::play_with_scratching_post, 1058, 1060},
    {zebra_task::shake_body_n_head, 1061, 1061},
    {fish_task::sailfish_walk_around, 1338, 1340},
    {fish_task::sailfish_run_around, 1341, 1341},
    {fish_task::sailfish_rush, 1342, 1344},
    {fish_task::sailfish_breach, 1345, 1347},
    {fish_task::sailfish_breach_sd, 1348, 1350},
    {fish_task::sailfish_breach_side, 1351, 1353},
    {fish_task::sawfish_walk_around, 1354, 1356},
    {fish_task::sawfish_run_around, 1357, 1357},
    {amphibious_task::sealion_run_around, 1358, 1358},
    {amphibious_task::sealion_roll, 1359, 1361},
    {amphibious_task::sealion_sleep, 1362, 1364},
    {amphibious_task::sealion_scratch_head, 1365, 1367},
    {amphibious_task::sealion_roll_land, 1368, 1370},
    {amphibious_task::sealion_theats, 1375, 1377},
    {amphibious_task::sealion_fight, 1371, 1374},
    {amphibious_task::seaotter_run_around, 1378, 1378},
    {amphibious_task::seaotter_lie_down, 1379, 1381},
    {amphibious_task::seaotter_lie_back_scratch, 1382, 1384},
    {amphibious_task::turtle_run_around, 1385, 1385},
    {amphibious_task::turtle_breathe, 1386, 1388},
    {amphibious_task::turtle_roll, 1389, 1391},
    {amphibious_task::turtle_sleep, 1392, 1394},
    {amphibious_task::walrus_run_around, 1395, 1395},
    {amphibious_task::walrus_roll, 1396, 1398},
    {amphibious_task::walrus_rub, 1399, 1401},
    {amphibious_task::walrus_scratch_head, 1402, 1404},
    {amphibious_task::walrus_fight, 1405, 1408},
    {fish_task::wshark_walk_around, 1409, 1411},
    {fish_task::wshark_aerial_scan, 1412, 1414},
    {fish_task::wshark_breach, 1415, 1417},
    {fish_task::wshark_rag, 1418, 1420},
    {fish_task::wshark_roll_full, 1421, 1423},
    {fish_task::wshark_spy_hop, 1424, 1426},
    {fish_task::wshark_tail_slap, 1427, 1429},
    {fish_task::wshark_attack, 1430, 1432},
    {fish_task::wshark_fight, 1433, 1436},
    {anteater_task::climb_rock, 131, 133},
    {anteater_task::use_scratching_post, 134, 136},
    {anteater_task::lick_child_adult, 137, 140},
    {anteater_task::lick_child_baby, 141, 144},
    {anteater_task::load_child_adult, 145, 148},
    {anteater_task::load_child_baby, 149, 152},
    {anteater_task::unload_child_adult, 153, 156},
    {anteater_task::unload_child_baby, 157, 157},
    {gorilla_task::roar, 467, 467},
    {gorilla_task::scratch_body, 468, 468},
    {gorilla_task::sit, 469, 469},
    {gorilla_task::head_turn, 470, 470},
    {gorilla_task::ride_adult, 471, 474},
    {gorilla_task::unride_adult, 475, 475},
    {gorilla_task::carry_baby, 476, 479},
    {gorilla_task::uncarry_baby, 480, 483},
    {gorilla_task::walk_to_leader, 484, 484},
    {gorilla_task::feed_baby, 485, 488},
    {gorilla_task::drink_milk, 489, 492},
    {gorilla_task::play_fight, 493, 496},
    {gorilla_task::grooming, 497, 500},
    {gorilla_task::jump, 501, 501},
    {gorilla_task::steal_and_throw_banana, 502, 505},
    {gorilla_task::play_swinging_log, 506, 508},
    {gorilla_task::play_swinging_tire, 509, 511},
    {gorilla_task::use_touring_train, 512, 514},
    {gorilla_task::use_touring_boat, 515, 517},
    {gorilla_task::damage_visitor_item, 518, 520},
    {mandrill_task::scratch_body, 751, 751},
    {mandrill_task::head_turn, 752, 752},
    {mandrill_task::steal_and_throw_banana, 753, 756},
    {mandrill_task::use_hollow_log, 757, 757},
    {mandrill_task::feed_baby, 758, 761},
    {mandrill_task::drink_milk, 762, 765},
    {mandrill_task::use_touring_train, 766, 768},
    {mandrill_task::use_touring_boat, 769, 771},
    {mandrill_task::damage_visitor_item, 772, 774},
    {hippo_task::walk_around, 521, 521},
    {hippo_task::eat_grass, 522, 525},
    {hippo_task::feed_child, 526, 529},
    {hippo_task::drink_milk, 530, 533},
    {hippo_task::lie_down, 534, 534},
    {hippo_task::play_fight, 535, 538},
    {hippo_task::fight_with_tusk, 539, 542},
    {hippo_task::ride_adult, 543, 546},
    {hippo_task::unride_adult, 547, 547},
    {hippo_task::carry_baby, 548, 551},
    {hippo_task::uncarry_baby, 552, 555},
    {hippo_task::group_roll, 556, 556},
    {hippo_task::play_with_plastic_yard_toy, 557, 559},
    {hippo_task::lie_on_sunbathing_rock, 560, 560},
    {crocodile_task::eat, 317, 322},
    {crocodile_task::fight_with_other, 323, 326},
    {crocodile_task::float_or_sink, 327, 329},
    {kangaroo_task::scratch, 561, 563},
    {kangaroo_task::dig, 564, 566},
    {kangaroo_task::lick_forarm, 567, 569},
    {kangaroo_task::fight, 570, 573},
    {kangaroo_task::feed_child, 574, 577},
    {kangaroo_task::drink_milk, 578, 581},
    {kangaroo_task::play_with_boomer_ball, 582, 585},
    {kangaroo_task::look_around, 586, 586},
    {koala_task::idle, 587, 587},
    {koala_task::climb_up_tree, 588, 590},
    {koala_task::climb_down_tree, 591, 594},
    {koala_task::eat_leaf, 595, 597},
    {koala_task::sleep, 598, 599},
    {koala_task::stretch_arm, 601, 603},
    {koala_task::ride_adult, 604, 604},
    {koala_task::unride_adult, 608, 608},
    {koala_task::carry_baby, 609, 609},
    {koala_task::uncarry_baby, 612, 612},
    {koala_task::feed_child, 616, 619},
    {koala_task::drink_milk, 620, 623},
    {koala_task::play_boomer_ball, 624, 624},
    {koala_task::mate, 625, 636},
    {koala_task::load, 637, 639},
    {komodo_task::idle_special, 640, 640},
    {komodo_task::look_around, 641, 641},
    {komodo_task::lie_on_sunbathing_rock, 642, 644},
    {komodo_task::lie_on_hollow_log, 645, 647},
    {komodo_task::lie_down, 648, 650},
    {komodo_task::lie_head_on_rock, 651, 653},
    {komodo_task::climb_on_rock, 654, 656},
};

// The row of a task; null for a task without one.
inline const SpeciesTaskSteps* species_steps_of(uint32_t task) {
    // A linear search from the top that compares task numbers, so it doesn't depend on the order
    // of the rows. The pointer refers to the constant table itself, so it stays valid and the
    // caller must not free it.
    for (const SpeciesTaskSteps& s : species_task_steps)
        if (s.task == task) return &s;
    // Reached for other animals' tasks and also for 163 and 328, which have operations but no row.
    // Check the result before reading first or last.
    return nullptr;
}
