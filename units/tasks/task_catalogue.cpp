/*
 * Builds one descriptor per task id, pairing the task's name with the unit class that performs it,
 * and publishes each in the shared task table. The names come from an array indexed by id and the
 * classes from a list of id ranges. Operations are bound afterwards by task id, and a descriptor
 * runs them only for a unit of its performing class. The catalogue owns the descriptors while the
 * table merely points to them, so building comes before binding, and clearing empties the table's
 * slots before it frees the objects.
 */
#include "units/tasks/task_catalogue.h"

#include "units/unit.h"

#include <memory>
#include <vector>

namespace {

// A run of consecutive task ids performed by one class. The rows of task_runs join without gaps
// from 1 to 552: one ends at 46 and the next starts at 47. A name inserted into task_names shifts
// the ids after it, so the runs behind it have to move by the same amount, or tasks near each
// border would go to the neighbouring class. The fixed ids in units/tasks/generic_tasks.h, such as
// 538 for idle, depend on the same numbering.
struct TaskRun {
    // The lowest id of the run, counted from 1 like the task ids and not from 0 like the entries
    // of task_names. The run that starts at 47 therefore has its first name in entry 46.
    uint32_t first;
    // The highest id, itself part of the run, so a run holds last - first + 1 tasks: 47 to 73 is
    // 27 tasks, and 334 to 334 is a single one. Read as one past the end, it would leave id 334
    // without a row.
    uint32_t last;
    // The class a unit is tested against before an operation of these tasks runs on it. One class
    // may own several runs, as the visitor does with 460 to 516 and 547 to 548. The numbers given
    // to species_class don't follow the order of the ids, 18 for 263 to 273 and 35 for the next
    // run, so they can't be worked out from a row's place.
    UnitClass performer;
};

// Every task name in id order: entry k - 1 names task k.
constexpr const char* task_names[task_count] = {
    "UNIT_TASK_ANIMAL_SLEEP",                            // 1
    "UNIT_TASK_ANIMAL_GROUP_SLEEP",                      // 2
    "UNIT_TASK_ANIMAL_DRINK",                            // 3
    "UNIT_TASK_ANIMAL_GROUP_DRINK",                      // 4
    "UNIT_TASK_ANIMAL_EAT",                              // 5
    "UNIT_TASK_ANIMAL_CLIMB_TREE",                       // 6
    "UNIT_TASK_ANIMAL_WALK_AROUND",                      // 7
    "UNIT_TASK_ANIMAL_RUN_AROUND",                       // 8
    "UNIT_TASK_ANIMAL_MATE",                             // 9
    "UNIT_TASK_ANIMAL_NEW_BORN",                         // 10
    "UNIT_TASK_ANIMAL_GROW_UP",                          // 11
    "UNIT_TASK_ANIMAL_DIE_HEALTH_DEATH",                 // 12
    "UNIT_TASK_ANIMAL_DIE_INJURY",                       // 13
    "UNIT_TASK_ANIMAL_DIE_TOO_OLD",                      // 14
    "UNIT_TASK_ANIMAL_DIE_TOO_HUNGRY",                   // 15
    "UNIT_TASK_ANIMAL_DIE_TOO_THIRSTY",                  // 16
    "UNIT_TASK_ANIMAL_SIT",                              // 17
    "UNIT_TASK_ANIMAL_GO_RIVER",                         // 18
    "UNIT_TASK_ANIMAL_GO_WATER_TANK",                    // 19
    "UNIT_TASK_ANIMAL_FISHING",                          // 20
    "UNIT_TASK_ANIMAL_CLEAN",                            // 21
    "UNIT_TASK_ANIMAL_IDLE_ROAR",                        // 22
    "UNIT_TASK_ANIMAL_IDLE_YAWN",                        // 23
    "UNIT_TASK_ANIMAL_OR_C",                             // 24
    "UNIT_TASK_ANIMAL_BREATHE_HEAVILY",                  // 25
    "UNIT_TASK_ANIMAL_ROLL",                             // 26
    "UNIT_TASK_ANIMAL_BEING_CURED",                      // 27
    "UNIT_TASK_ANIMAL_BEING_TRANQUILIZED",               // 28
    "UNIT_TASK_ANIMAL_LIVE_INSIDE_SHELTER",              // 29
    "UNIT_TASK_ANIMAL_IDLE_STAND_LOOK_AROUND",           // 30
    "UNIT_TASK_ANIMAL_ATTACK_FENCE",                     // 31
    "UNIT_TASK_ANIMAL_FRIGHTEN_STANDARD_SERVER",         // 32
    "UNIT_TASK_ANIMAL_USE_WATER_CONTAINER",              // 33
    "UNIT_TASK_ANIMAL_COLOR_CHANGE",                     // 34
    "UNIT_TASK_ANIMAL_SEARCH_SEABED",                    // 35
    "UNIT_TASK_ANIMAL_JET_MOVE",                         // 36
    "UNIT_TASK_ANIMAL_PLAY_WITH_CHILD",                  // 37
    "UNIT_TASK_ANIMAL_PLAY_WITH_MOTHER",                 // 38
    "UNIT_TASK_ANTEATER_CLIMB_ROCK",                     // 39
    "UNIT_TASK_ANTEATER_USE_SCRATCHING_POST",            // 40
    "UNIT_TASK_ANTEATER_LICK_CHILD_ADULT",               // 41
    "UNIT_TASK_ANTEATER_LICK_CHILD_BABY",                // 42
    "UNIT_TASK_ANTEATER_LOAD_CHILD_ADULT",               // 43
    "UNIT_TASK_ANTEATER_LOAD_CHILD_BABY",                // 44
    "UNIT_TASK_ANTEATER_UNLOAD_CHILD_ADULT",             // 45
    "UNIT_TASK_ANTEATER_UNLOAD_CHILD_BABY",              // 46
    "UNIT_TASK_BEAR_SCRATCH",                            // 47
    "UNIT_TASK_BEAR_DIG",                                // 48
    "UNIT_TASK_BEAR_CLAW_TREE",                          // 49
    "UNIT_TASK_BEAR_BITE_TREE",                          // 50
    "UNIT_TASK_BEAR_TOUCH_OTHER_WITH_HEAD",              // 51
    "UNIT_TASK_BEAR_PLAY_WITH_OTHER",                    // 52
    "UNIT_TASK_BEAR_FEED_CHILD",                         // 53
    "UNIT_TASK_BEAR_DRINK_MILK",                         // 54
    "UNIT_TASK_BEAR_IDLE_LIE",                           // 55
    "UNIT_TASK_BEAR_IDLE_SCARED",                        // 56
    "UNIT_TASK_BEAR_PLAY_WITH_TOE",                      // 57
    "UNIT_TASK_BEAR_PLAY_WITH_BRANCHES",                 // 58
    "UNIT_TASK_BEAR_PLAY_FIGHT",                         // 59
    "UNIT_TASK_BEAR_PLAY_WITH_BARREL",                   // 60
    "UNIT_TASK_BEAR_PLAY_WITH_SCRATCHING_POST",          // 61
    "UNIT_TASK_BEAR_PLAY_WITH_POLAR_BEAR_ROCK",          // 62
    "UNIT_TASK_BEAR_PACE_BACK_N_FORTH_SWING_HEAD",       // 63
    "UNIT_TASK_BEAR_EAT",                                // 64
    "UNIT_TASK_BEAR_ROLL",                               // 65
    "UNIT_TASK_BEAR_FISHING",                            // 66
    "UNIT_TASK_BEAR_SICK_LIE",                           // 67
    "UNIT_TASK_BEAR_LIE_ON_LOG",                         // 68
    "UNIT_TASK_BEAR_SCRATCH_USE_LEG",                    // 69
    "UNIT_TASK_POLAR_BEAR_LIE_ON_ICE",                   // 70
    "UNIT_TASK_POLAR_BEAR_LIE_ON_ITS_BACK",              // 71
    "UNIT_TASK_POLAR_BEAR_SHAKE_HEAD",                   // 72
    "UNIT_TASK_POLAR_BEAR_STEAL_SODA",                   // 73
    "UNIT_TASK_CAMEL_LIE_DOWN",                          // 74
    "UNIT_TASK_CAMEL_PLAY_WITH_SWINGING_LOG",            // 75
    "UNIT_TASK_CAMEL_LOOK_AROUND",                       // 76
    "UNIT_TASK_CHEETAH_FEED_CHILD",                      // 77
    "UNIT_TASK_CHEETAH_DRINK_MILK",                      // 78
    "UNIT_TASK_CHEETAH_LICK_CHILDREN",                   // 79
    "UNIT_TASK_CHEETAH_BEING_LICKED",                    // 80
    "UNIT_TASK_CHEETAH_RUB_MOM_HEAD",                    // 81
    "UNIT_TASK_CHEETAH_RUB_CHILD_HEAD",                  // 82
    "UNIT_TASK_CHEETAH_PLAY_FIGHT",                      // 83
    "UNIT_TASK_CHEETAH_STRETCH_BODY",                    // 84
    "UNIT_TASK_CHEETAH_IDLE_LIE",                        // 85
    "UNIT_TASK_CHEETAH_LIE_ON_CAT_ROCK",                 // 86
    "UNIT_TASK_CHEETAH_PLAY_WITH_SCRATCHING_POST",       // 87
    "UNIT_TASK_CHEETAH_PLAY_WITH_ARTIFICIAL_ANIMAL",     // 88
    "UNIT_TASK_CROCODILE_EAT",                           // 89
    "UNIT_TASK_CROCODILE_FIGHT_WITH_OTHER",              // 90
    "UNIT_TASK_CROCODILE_FLOAT_OR_SINK",                 // 91
    "UNIT_TASK_DEER_LIE_DOWN",                           // 92
    "UNIT_TASK_DEER_LEAP",                               // 93
    "UNIT_TASK_DEER_EAT_GRASS",                          // 94
    "UNIT_TASK_DEER_PLAY_WITH_SCRATCHING_POST",          // 95
    "UNIT_TASK_DEER_PLAY_WITH_SWINGING_LOG",             // 96
    "UNIT_TASK_DEER_PLAY_WITH_PASTIC_YARD_TOY",          // 97
    "UNIT_TASK_DEER_FEED_CHILD",                         // 98
    "UNIT_TASK_DEER_DRINK_MILK",                         // 99
    "UNIT_TASK_DEER_FIGHT",                              // 100
    "UNIT_TASK_DEER_LICK_CHILDREN",                      // 101
    "UNIT_TASK_DEER_BEING_LICKED",                       // 102
    "UNIT_TASK_DEER_STAND_LICK_LEG",                     // 103
    "UNIT_TASK_DEER_STAND_LICK_BODY",                    // 104
    "UNIT_TASK_DEER_LOOK_AROUND",                        // 105
    "UNIT_TASK_ELEPHANT_WALK_AROUND",                    // 106
    "UNIT_TASK_ELEPHANT_BATHING",                        // 107
    "UNIT_TASK_ELEPHANT_PLAY_WITH_MUD",                  // 108
    "UNIT_TASK_ELEPHANT_TOUCH_OTHER_HEAD",               // 109
    "UNIT_TASK_ELEPHANT_IDLE_MOVE_TRUNK_N_EAR",          // 110
    "UNIT_TASK_ELEPHANT_CHILD_PLAY_FIGHT",               // 111
    "UNIT_TASK_ELEPHANT_PLAY_WITH_CHILD",                // 112
    "UNIT_TASK_ELEPHANT_PLAY_WITH_MOTHER",               // 113
    "UNIT_TASK_ELEPHANT_EAT_WITH_MOUTH",                 // 114
    "UNIT_TASK_ELEPHANT_FILL_BODY_WITH_SAND",            // 115
    "UNIT_TASK_ELEPHANT_PLAY_WITH_SWINGING_LOG",         // 116
    "UNIT_TASK_ELEPHANT_PLAY_WITH_SWINGING_TIRE",        // 117
    "UNIT_TASK_ELEPHANT_FLAP_EAR_N_RAISE_TRUNK",         // 118
    "UNIT_TASK_ELEPHANT_PICK_UP_VISITOR_ITEM",           // 119
    "UNIT_TASK_ELEPHANT_SHOT_WATER_AT_VISITOR",          // 120
    "UNIT_TASK_GIRAFFE_EAT_TREE",                        // 121
    "UNIT_TASK_GIRAFFE_FAN_CHO",                         // 122
    "UNIT_TASK_GIRAFFE_EAT_THING_ON_GROUND",             // 123
    "UNIT_TASK_GIRAFFE_KICK_BIRD",                       // 124
    "UNIT_TASK_GIRAFFE_CHILD_RUN_AROUND_MOTHER",         // 125
    "UNIT_TASK_GIRAFFE_FIGHT_WITH_NECK",                 // 126
    "UNIT_TASK_GIRAFFE_FEED_CHILD",                      // 127
    "UNIT_TASK_GIRAFFE_DRINK_MILK",                      // 128
    "UNIT_TASK_GIRAFFE_IDLE_MOVE_NECK",                  // 129
    "UNIT_TASK_GIRAFFE_JUMP_AROUND",                     // 130
    "UNIT_TASK_GIRAFFE_IDLE_LOOK_AROUND",                // 131
    "UNIT_TASK_GORILLA_ROAR",                            // 132
    "UNIT_TASK_GORILLA_SCRATCH_BODY",                    // 133
    "UNIT_TASK_GORILLA_SIT",                             // 134
    "UNIT_TASK_GORILLA_HEAD_TURN",                       // 135
    "UNIT_TASK_GORILLA_RIDE_ADULT",                      // 136
    "UNIT_TASK_GORILLA_UNRIDE_ADULT",                    // 137
    "UNIT_TASK_GORILLA_CARRY_BABY",                      // 138
    "UNIT_TASK_GORILLA_UNCARRY_BABY",                    // 139
    "UNIT_TASK_GORILLA_WALK_TO_LEADER",                  // 140
    "UNIT_TASK_GORILLA_FEED_BABY",                       // 141
    "UNIT_TASK_GORILLA_DRINK_MILK",                      // 142
    "UNIT_TASK_GORILLA_PLAY_FIGHT",                      // 143
    "UNIT_TASK_GORILLA_GROOMING",                        // 144
    "UNIT_TASK_GORILLA_JUMP",                            // 145
    "UNIT_TASK_GORILLA_STEAL_AND_THROW_BANANA",          // 146
    "UNIT_TASK_GORILLA_PLAY_SWINGING_LOG",               // 147
    "UNIT_TASK_GORILLA_PLAY_SWINGING_TIRE",              // 148
    "UNIT_TASK_GORILLA_USE_TOURING_TRAIN",               // 149
    "UNIT_TASK_GORILLA_USE_TOURING_BOAT",                // 150
    "UNIT_TASK_GORILLA_DAMAGE_VISITOR_ITEM",             // 151
    "UNIT_TASK_HIPPO_WALK_AROUND",                       // 152
    "UNIT_TASK_HIPPO_EAT_GRASS",                         // 153
    "UNIT_TASK_HIPPO_FEED_CHILD",                        // 154
    "UNIT_TASK_HIPPO_DRINK_MILK",                        // 155
    "UNIT_TASK_HIPPO_LIE_DOWN",                          // 156
    "UNIT_TASK_HIPPO_PLAY_FIGHT",                        // 157
    "UNIT_TASK_HIPPO_FIGHT_WITH_TUSK",                   // 158
    "UNIT_TASK_HIPPO_RIDE_ADULT",                        // 159
    "UNIT_TASK_HIPPO_UNRIDE_ADULT",                      // 160
    "UNIT_TASK_HIPPO_CARRY_BABY",                        // 161
    "UNIT_TASK_HIPPO_UNCARRY_BABY",                      // 162
    "UNIT_TASK_HIPPO_ROLL",                              // 163
    "UNIT_TASK_HIPPO_GROUP_ROLL",                        // 164
    "UNIT_TASK_HIPPO_PLAY_WITH_PLASTIC_YARD_TOY",        // 165
    "UNIT_TASK_HIPPO_LIE_ON_SUNBATHING_ROCK",            // 166
    "UNIT_TASK_KANGAROO_SCRATCH",                        // 167
    "UNIT_TASK_KANGAROO_DIG",                            // 168
    "UNIT_TASK_KANGAROO_LICK_FORARM",                    // 169
    "UNIT_TASK_KANGAROO_FIGHT",                          // 170
    "UNIT_TASK_KANGAROO_FEED_CHILD",                     // 171
    "UNIT_TASK_KANGAROO_DRINK_MILK",                     // 172
    "UNIT_TASK_KANGAROO_PLAY_WITH_BALL",                 // 173
    "UNIT_TASK_KANGAROO_LOOK_AROUND",                    // 174
    "UNIT_TASK_KOALA_IDLE",                              // 175
    "UNIT_TASK_KOALA_CLIMB_UP_TREE",                     // 176
    "UNIT_TASK_KOALA_CLIMB_DOWN_TREE",                   // 177
    "UNIT_TASK_KOALA_EAT_LEAF",                          // 178
    "UNIT_TASK_KOALA_SLEEP",                             // 179
    "UNIT_TASK_KOALA_STRETCH_ARM",                       // 180
    "UNIT_TASK_KOALA_RIDE_ADULT",                        // 181
    "UNIT_TASK_KOALA_UNRIDE_ADULT",                      // 182
    "UNIT_TASK_KOALA_CARRY_BABY",                        // 183
    "UNIT_TASK_KOALA_UNCARRY_BABY",                      // 184
    "UNIT_TASK_KOALA_FEED_CHILD",                        // 185
    "UNIT_TASK_KOALA_DRINK_MILK",                        // 186
    "UNIT_TASK_KOALA_PLAY_BALL",                         // 187
    "UNIT_TASK_KOALA_MATE",                              // 188
    "UNIT_TASK_KOALA_LOAD",                              // 189
    "UNIT_TASK_KOMODO_DRAGON_IDLE_SPECIAL",              // 190
    "UNIT_TASK_KOMODO_DRAGON_LOOK_AROUND",               // 191
    "UNIT_TASK_KOMODO_DRAGON_LIE_ON_SUNBATHING_ROCK",    // 192
    "UNIT_TASK_KOMODO_DRAGON_LIE_ON_HOLLOW_LOG",         // 193
    "UNIT_TASK_KOMODO_DRAGON_LIE_DOWN",                  // 194
    "UNIT_TASK_KOMODO_DRAGON_LIE_HEAD_ON_ROCK",          // 195
    "UNIT_TASK_KOMODO_DRAGON_CLIMB_ON_ROCK",             // 196
    "UNIT_TASK_LEOPARD_SLEEP_ON_TREE",                   // 197
    "UNIT_TASK_LEOPARD_EAT",                             // 198
    "UNIT_TASK_LEOPARD_LICK_CHILDREN",                   // 199
    "UNIT_TASK_LEOPARD_BEING_LICKED",                    // 200
    "UNIT_TASK_LEOPARD_PLAY_MOM_TAIL",                   // 201
    "UNIT_TASK_LEOPARD_TAIL_BEING_PLAYED",               // 202
    "UNIT_TASK_LEOPARD_CLAW_TREE",                       // 203
    "UNIT_TASK_LEOPARD_FEED_CHILD",                      // 204
    "UNIT_TASK_LEOPARD_DRINK_MILK",                      // 205
    "UNIT_TASK_LEOPARD_STRETCH_BODY",                    // 206
    "UNIT_TASK_LEOPARD_IDLE_LIE",                        // 207
    "UNIT_TASK_LEOPARD_IDLE_LOOK_AROUND",                // 208
    "UNIT_TASK_LEOPARD_CHASING",                         // 209
    "UNIT_TASK_LEOPARD_CHASED",                          // 210
    "UNIT_TASK_LEOPARD_LIE_ON_CAT_ROCK",                 // 211
    "UNIT_TASK_LEOPARD_PLAY_WITH_SCRATCHING_POST",       // 212
    "UNIT_TASK_LEOPARD_WRAP_TAIL",                       // 213
    "UNIT_TASK_LEOPARD_RUB_MOM_HEAD",                    // 214
    "UNIT_TASK_LEOPARD_RUB_CHILD_HEAD",                  // 215
    "UNIT_TASK_LEOPARD_DIG_WITH_BACK_LEG",               // 216
    "UNIT_TASK_LEOPARD_SIT_ON_LOG",                      // 217
    "UNIT_TASK_LION_PLAY_SCRATCHP",                      // 218
    "UNIT_TASK_LION_FEED_CHILD",                         // 219
    "UNIT_TASK_LION_DRINK_MILK",                         // 220
    "UNIT_TASK_LION_LIE_DOWN",                           // 221
    "UNIT_TASK_LION_LIE_ON_CAT_ROCK",                    // 222
    "UNIT_TASK_LION_IDLE_ROAR",                          // 223
    "UNIT_TASK_LION_SHAKE_WATER",                        // 224
    "UNIT_TASK_LION_GROOM_EACH_OTHER",                   // 225
    "UNIT_TASK_LION_RUB_OTHERS_HEAD",                    // 226
    "UNIT_TASK_LION_PLAY_WITH_OTHER",                    // 227
    "UNIT_TASK_MANDRILL_SCRATCH_BODY",                   // 228
    "UNIT_TASK_MANDRILL_HEAD_TURN",                      // 229
    "UNIT_TASK_MANDRILL_STEAL_AND_THROW_BANANA",         // 230
    "UNIT_TASK_MANDRILL_USE_HOLLOW_LOG",                 // 231
    "UNIT_TASK_MANDRILL_FEED_BABY",                      // 232
    "UNIT_TASK_MANDRILL_DRINK_MILK",                     // 233
    "UNIT_TASK_MANDRILL_USE_TOURING_TRAIN",              // 234
    "UNIT_TASK_MANDRILL_USE_TOURING_BOAT",               // 235
    "UNIT_TASK_MANDRILL_DAMAGE_VISITOR_ITEM",            // 236
    "UNIT_TASK_OSTRICH_REST_HEAD",                       // 237
    "UNIT_TASK_OSTRICH_KEEP_COOL",                       // 238
    "UNIT_TASK_OSTRICH_KEEP_WARM",                       // 239
    "UNIT_TASK_OSTRICH_TAKE_BATH",                       // 240
    "UNIT_TASK_OSTRICH_EAT_PEBBLES",                     // 241
    "UNIT_TASK_OSTRICH_WALK_TO_MOTHER",                  // 242
    "UNIT_TASK_OSTRICH_GROUP_WALK_TO_MOTHER",            // 243
    "UNIT_TASK_OSTRICH_PLAY_WITH_ARTIFICIAL_ANIMAL",     // 244
    "UNIT_TASK_OSTRICH_FLAP_WINGS_AND_STRETCH",          // 245
    "UNIT_TASK_OSTRICH_WALK_TO_VISITOR",                 // 246
    "UNIT_TASK_PANDA_ROLL_HEAD",                         // 247
    "UNIT_TASK_PANDA_TURN_AROUND_AND_SLEEP",             // 248
    "UNIT_TASK_PANDA_LIE_DOWN",                          // 249
    "UNIT_TASK_PANDA_SCRATCH_HEAD",                      // 250
    "UNIT_TASK_PANDA_EAT",                               // 251
    "UNIT_TASK_PANDA_LIE_ON_LOG",                        // 252
    "UNIT_TASK_PANDA_SIT_ON_LOG",                        // 253
    "UNIT_TASK_PANDA_CLIMB_ROCK",                        // 254
    "UNIT_TASK_PANDA_WRESTLING",                         // 255
    "UNIT_TASK_PANDA_LIE_INFRONT_OF_OTHER",              // 256
    "UNIT_TASK_PANDA_HELP_CLEAN_OTHER",                  // 257
    "UNIT_TASK_PANDA_PLAY_WITH_PLASTIC_PANDA_TOY",       // 258
    "UNIT_TASK_PANDA_PLAY_WITH_SWINGING_LOG",            // 259
    "UNIT_TASK_PANDA_ROLL",                              // 260
    "UNIT_TASK_PANDA_ROLL_ON_GROUND",                    // 261
    "UNIT_TASK_PANDA_PLAY_PAW_WITH_OTHER",               // 262
    "UNIT_TASK_PANTHER_SLEEP_ON_TREE",                   // 263
    "UNIT_TASK_PANTHER_FEED_CHILD",                      // 264
    "UNIT_TASK_PANTHER_DRINK_MILK",                      // 265
    "UNIT_TASK_PANTHER_STRETCH_BODY",                    // 266
    "UNIT_TASK_PANTHER_IDLE_LIE",                        // 267
    "UNIT_TASK_PANTHER_CHASING",                         // 268
    "UNIT_TASK_PANTHER_CHASED",                          // 269
    "UNIT_TASK_PANTHER_LIE_ON_CAT_ROCK",                 // 270
    "UNIT_TASK_PANTHER_PLAY_WITH_SCRATCHING_POST",       // 271
    "UNIT_TASK_PANTHER_PLAY_WITH_ARTIFICIAL_ANIMAL",     // 272
    "UNIT_TASK_PANTHER_PLAY_BALL",                       // 273
    "UNIT_TASK_PENGUIN_PLAY_POLAR_BEAR_ROCK",            // 274
    "UNIT_TASK_PENGUIN_LICK_FLIPPER",                    // 275
    "UNIT_TASK_PENGUIN_LOOK_AROUND",                     // 276
    "UNIT_TASK_PENGUIN_GROUP_LOOK_AROUND",               // 277
    "UNIT_TASK_PENGUIN_RUN_AROUND",                      // 278
    "UNIT_TASK_PENGUIN_GROUP_RUN_AROUND",                // 279
    "UNIT_TASK_PENGUIN_SWING_HEAD",                      // 280
    "UNIT_TASK_PENGUIN_SWING_FLIPPER",                   // 281
    "UNIT_TASK_PENGUIN_LIE_ON_ICE",                      // 282
    "UNIT_TASK_PENGUIN_SLIDE",                           // 283
    "UNIT_TASK_PENGUIN_BEGIN_ASKED_FOR_FEED",            // 284
    "UNIT_TASK_PENGUIN_ASK_FOR_FEED",                    // 285
    "UNIT_TASK_PENGUIN_IDLE_IN_GROUP",                   // 286
    "UNIT_TASK_PUMA_FEED_CHILD",                         // 287
    "UNIT_TASK_PUMA_DRINK_MILK",                         // 288
    "UNIT_TASK_PUMA_STRETCH_BODY",                       // 289
    "UNIT_TASK_PUMA_IDLE_LIE",                           // 290
    "UNIT_TASK_PUMA_CHASING",                            // 291
    "UNIT_TASK_PUMA_CHASED",                             // 292
    "UNIT_TASK_PUMA_LIE_ON_CAT_ROCK",                    // 293
    "UNIT_TASK_PUMA_PLAY_WITH_SCRATCHING_POST",          // 294
    "UNIT_TASK_PUMA_PLAY_WITH_ARTIFICIAL_ANIMAL",        // 295
    "UNIT_TASK_TIGER_LIE_DOWN",                          // 296
    "UNIT_TASK_TIGER_FEED_CHILD",                        // 297
    "UNIT_TASK_TIGER_DRINK_MILK",                        // 298
    "UNIT_TASK_TIGER_PLAY_WITH_OTHER",                   // 299
    "UNIT_TASK_RHINO_IDLE_LIE",                          // 300
    "UNIT_TASK_RHINO_ROLL",                              // 301
    "UNIT_TASK_RHINO_FEED_CHILD",                        // 302
    "UNIT_TASK_RHINO_DRINK_MILK",                        // 303
    "UNIT_TASK_RHINO_EAT_LEAF",                          // 304
    "UNIT_TASK_RHINO_PICK_SOIL",                         // 305
    "UNIT_TASK_RHINO_CHARGE",                            // 306
    "UNIT_TASK_RHINO_CHASING",                           // 307
    "UNIT_TASK_RHINO_CHASED",                            // 308
    "UNIT_TASK_RHINO_PLAY_WITH_ARTIFICIAL_ANIMAL",       // 309
    "UNIT_TASK_RHINO_PLAY_WITH_BARREL",                  // 310
    "UNIT_TASK_RHINO_PLAY_BALL",                         // 311
    "UNIT_TASK_RHINO_STOMP_GROUND",                      // 312
    "UNIT_TASK_RHINO_PLAY_FIGHT",                        // 313
    "UNIT_TASK_RHINO_EAT_GRASS",                         // 314
    "UNIT_TASK_GTORTOISE_MOVE_NECK",                     // 315
    "UNIT_TASK_GTORTOISE_SLEEP",                         // 316
    "UNIT_TASK_GTORTOISE_OPEN_MOUTH",                    // 317
    "UNIT_TASK_GTORTOISE_OPEN_MOUTH_AT_OTHER",           // 318
    "UNIT_TASK_GTORTOISE_LIE_DOWN",                      // 319
    "UNIT_TASK_GTORTOISE_PULL_BACK_TO_SHELL",            // 320
    "UNIT_TASK_ZEBRA_LICK_OTHER_HEAD",                   // 321
    "UNIT_TASK_ZEBRA_PUT_HEAD_ON_OTHER_BACK",            // 322
    "UNIT_TASK_ZEBRA_LICK_CHILD",                        // 323
    "UNIT_TASK_ZEBRA_FIGHT",                             // 324
    "UNIT_TASK_ZEBRA_CLEAN_IN_MUD",                      // 325
    "UNIT_TASK_ZEBRA_PLAY_WITH_SCRATCHING_POST",         // 326
    "UNIT_TASK_ZEBRA_SHAKE_BODY_N_HEAD",                 // 327
    "UNIT_TASK_ZEBRA_POINT_EAR_IN_OTHER_DIR",            // 328
    "UNIT_TASK_BSHARK_AERIAL_SCAN",                      // 329
    "UNIT_TASK_BSHARK_BREACH",                           // 330
    "UNIT_TASK_BSHARK_FIGHT",                            // 331
    "UNIT_TASK_BSHARK_ROLL",                             // 332
    "UNIT_TASK_BSHARK_ATTACK",                           // 333
    "UNIT_TASK_CANTH_HEAD_STAND",                        // 334
    "UNIT_TASK_DOLPHIN_WALK_AROUND",                     // 335
    "UNIT_TASK_DOLPHIN_RUN_AROUND",                      // 336
    "UNIT_TASK_DOLPHIN_AERIAL_SCAN",                     // 337
    "UNIT_TASK_DOLPHIN_BACK_DIVE",                       // 338
    "UNIT_TASK_DOLPHIN_BELLY_FLOP",                      // 339
    "UNIT_TASK_DOLPHIN_BREACH",                          // 340
    "UNIT_TASK_DOLPHIN_FLUKE_LIFT",                      // 341
    "UNIT_TASK_DOLPHIN_FLUKE_WAVE",                      // 342
    "UNIT_TASK_DOLPHIN_HALF_BREACH",                     // 343
    "UNIT_TASK_DOLPHIN_ROLL",                            // 344
    "UNIT_TASK_DOLPHIN_SPY_HOP",                         // 345
    "UNIT_TASK_DOLPHIN_TAIL_LOB",                        // 346
    "UNIT_TASK_DOLPHIN_TAIL_TRASH",                      // 347
    "UNIT_TASK_DOLPHIN_PECTORAL_WAVE",                   // 348
    "UNIT_TASK_DOLPHIN_PLAY",                            // 349
    "UNIT_TASK_DOLPHIN_FIGHT",                           // 350
    "UNIT_TASK_DOLPHIN_PLAY_WITH_CHILD",                 // 351
    "UNIT_TASK_DOLPHIN_PLAY_WITH_MOTHER",                // 352
    "UNIT_TASK_DUGONG_WALK_AROUND",                      // 353
    "UNIT_TASK_DUGONG_RUN_AROUND",                       // 354
    "UNIT_TASK_DUGONG_AERIAL_SCAN",                      // 355
    "UNIT_TASK_DUGONG_ROLL",                             // 356
    "UNIT_TASK_DUGONG_BODY_SURF",                        // 357
    "UNIT_TASK_DUGONG_DIVE",                             // 358
    "UNIT_TASK_EEL_WALK_AROUND",                         // 359
    "UNIT_TASK_EEL_RUN_AROUND",                          // 360
    "UNIT_TASK_EEL_ATT",                                 // 361
    "UNIT_TASK_EEL_MID_RIC",                             // 362
    "UNIT_TASK_EEL_OMOUTH",                              // 363
    "UNIT_TASK_EEL_ROLLING",                             // 364
    "UNIT_TASK_GOCTOPUS_WALK_AROUND",                    // 365
    "UNIT_TASK_GOCTOPUS_RUN_AROUND",                     // 366
    "UNIT_TASK_GOCTOPUS_CHANGE_ORIENT",                  // 367
    "UNIT_TASK_GOCTOPUS_JET_WALK",                       // 368
    "UNIT_TASK_HSHARK_WALK_AROUND",                      // 369
    "UNIT_TASK_HSHARK_RUN_AROUND",                       // 370
    "UNIT_TASK_HSHARK_AERIAL_SCAN",                      // 371
    "UNIT_TASK_HSHARK_ATTACK",                           // 372
    "UNIT_TASK_HSHARK_BREACH",                           // 373
    "UNIT_TASK_HSHARK_ROLL",                             // 374
    "UNIT_TASK_HSHARK_TAIL_SLAP",                        // 375
    "UNIT_TASK_HSHARK_FIGHT",                            // 376
    "UNIT_TASK_MANATEE_WALK_AROUND",                     // 377
    "UNIT_TASK_MANATEE_RUN_AROUND",                      // 378
    "UNIT_TASK_MANATEE_AERIAL_SCAN",                     // 379
    "UNIT_TASK_MANATEE_ROLL",                            // 380
    "UNIT_TASK_MANATEE_BODY_SURF",                       // 381
    "UNIT_TASK_MANATEE_PADDLE_DIVE",                     // 382
    "UNIT_TASK_MANTARAY_WALK_AROUND",                    // 383
    "UNIT_TASK_MANTARAY_RUN_AROUND",                     // 384
    "UNIT_TASK_MANTARAY_BREACH_HEAD",                    // 385
    "UNIT_TASK_MANTARAY_BREACH_FLIP",                    // 386
    "UNIT_TASK_MANTARAY_BREACH_TAIL",                    // 387
    "UNIT_TASK_MANTARAY_ROLL",                           // 388
    "UNIT_TASK_MANTARAY_TURN_AROUND",                    // 389
    "UNIT_TASK_NARWHAL_WALK_AROUND",                     // 390
    "UNIT_TASK_NARWHAL_RUN_AROUND",                      // 391
    "UNIT_TASK_NARWHAL_AERIAL_SCAN",                     // 392
    "UNIT_TASK_NARWHAL_ROLL",                            // 393
    "UNIT_TASK_NARWHAL_SPY_HOP",                         // 394
    "UNIT_TASK_OARIFISH_WALK_AROUND",                    // 395
    "UNIT_TASK_OARIFISH_RUN_AROUND",                     // 396
    "UNIT_TASK_OARIFISH_ROLLING",                        // 397
    "UNIT_TASK_OARIFISH_SPY_HOP",                        // 398
    "UNIT_TASK_OCEANF_WALK_AROUND",                      // 399
    "UNIT_TASK_OCEANF_RUN_AROUND",                       // 400
    "UNIT_TASK_OCEANF_ROLLING",                          // 401
    "UNIT_TASK_OCEANF_LAY_FLAT",                         // 402
    "UNIT_TASK_ORCA_WALK_AROUND",                        // 403
    "UNIT_TASK_ORCA_AERIAL_SCAN",                        // 404
    "UNIT_TASK_ORCA_BACK_DIVE",                          // 405
    "UNIT_TASK_ORCA_BELLY_FLOP",                         // 406
    "UNIT_TASK_ORCA_BREACH",                             // 407
    "UNIT_TASK_ORCA_CART_WHEEL",                         // 408
    "UNIT_TASK_ORCA_FLUKE_LIFT",                         // 409
    "UNIT_TASK_ORCA_FLUKE_WAVE",                         // 410
    "UNIT_TASK_ORCA_HALF_BREACH",                        // 411
    "UNIT_TASK_ORCA_INVERT_PECTORAL_SLAP",               // 412
    "UNIT_TASK_ORCA_INVERT_TAIL_LOB",                    // 413
    "UNIT_TASK_ORCA_PORPOISING",                         // 414
    "UNIT_TASK_ORCA_SPY_HOP",                            // 415
    "UNIT_TASK_ORCA_TAIL_LOB",                           // 416
    "UNIT_TASK_ORCA_TAIL_TRASH",                         // 417
    "UNIT_TASK_ORCA_PECTORAL_WAVE",                      // 418
    "UNIT_TASK_ORCA_DORSAL_FIN_SLAP",                    // 419
    "UNIT_TASK_ORCA_FIGHT",                              // 420
    "UNIT_TASK_ORCA_ROLL",                               // 421
    "UNIT_TASK_ORCA_PLAY_WITH_CHILD",                    // 422
    "UNIT_TASK_ORCA_PLAY_WITH_MOTHER",                   // 423
    "UNIT_TASK_SAILFISH_WALK_AROUND",                    // 424
    "UNIT_TASK_SAILFISH_RUN_AROUND",                     // 425
    "UNIT_TASK_SAILFISH_RUSH",                           // 426
    "UNIT_TASK_SAILFISH_BREACH",                         // 427
    "UNIT_TASK_SAILFISH_BREACH_SD",                      // 428
    "UNIT_TASK_SAILFISH_BREACH_SIDE",                    // 429
    "UNIT_TASK_SAWFISH_WALK_AROUND",                     // 430
    "UNIT_TASK_SAWFISH_RUN_AROUND",                      // 431
    "UNIT_TASK_SEALION_RUN_AROUND",                      // 432
    "UNIT_TASK_SEALION_ROLL",                            // 433
    "UNIT_TASK_SEALION_SLEEP",                           // 434
    "UNIT_TASK_SEALION_SCRATCH_HEAD",                    // 435
    "UNIT_TASK_SEALION_ROLL_LAND",                       // 436
    "UNIT_TASK_SEALION_THEATS",                          // 437
    "UNIT_TASK_SEALION_FIGHT",                           // 438
    "UNIT_TASK_SEAOTTER_RUN_AROUND",                     // 439
    "UNIT_TASK_SEAOTTER_LIE_DOWN",                       // 440
    "UNIT_TASK_SEAOTTER_LIE_BACK_SCRATCH",               // 441
    "UNIT_TASK_TURTLE_RUN_AROUND",                       // 442
    "UNIT_TASK_TURTLE_BREATHE",                          // 443
    "UNIT_TASK_TURTLE_ROLL",                             // 444
    "UNIT_TASK_TURTLE_SLEEP",                            // 445
    "UNIT_TASK_WALRUS_RUN_AROUND",                       // 446
    "UNIT_TASK_WALRUS_ROLL",                             // 447
    "UNIT_TASK_WALRUS_RUB",                              // 448
    "UNIT_TASK_WALRUS_SCRATCH_HEAD",                     // 449
    "UNIT_TASK_WALRUS_FIGHT",                            // 450
    "UNIT_TASK_WSHARK_WALK_AROUND",                      // 451
    "UNIT_TASK_WSHARK_AERIAL_SCAN",                      // 452
    "UNIT_TASK_WSHARK_BREACH",                           // 453
    "UNIT_TASK_WSHARK_RAG",                              // 454
    "UNIT_TASK_WSHARK_ROLL_FULL",                        // 455
    "UNIT_TASK_WSHARK_SPY_HOP",                          // 456
    "UNIT_TASK_WSHARK_TAIL_SLAP",                        // 457
    "UNIT_TASK_WSHARK_ATTACK",                           // 458
    "UNIT_TASK_WSHARK_FIGHT",                            // 459
    "UNIT_TASK_VISITOR_ENTER_ZOO",                       // 460
    "UNIT_TASK_VISITOR_MAIN",                            // 461
    "UNIT_TASK_VISITOR_LEAVE_ZOO",                       // 462
    "UNIT_TASK_VISITOR_RUN_AWAY_FROM_ELEPHANT_SHOT",     // 463
    "UNIT_TASK_VISITOR_DINE_INSIDE",                     // 464
    "UNIT_TASK_VISITOR_EAT",                             // 465
    "UNIT_TASK_VISITOR_DRINK",                           // 466
    "UNIT_TASK_VISITOR_REST",                            // 467
    "UNIT_TASK_VISITOR_USE_RESTROOM",                    // 468
    "UNIT_TASK_VISITOR_FOLLOW_LEADER",                   // 469
    "UNIT_TASK_VISITOR_SEE_ANIMAL",                      // 470
    "UNIT_TASK_VISITOR_GO_SHOPPING",                     // 471
    "UNIT_TASK_VISITOR_USE_ATM",                         // 472
    "UNIT_TASK_VISITOR_USE_RUBBISH_BIN",                 // 473
    "UNIT_TASK_VISITOR_WATCH_ANIMAL_SHOW",               // 474
    "UNIT_TASK_VISITOR_USE_EDUCATION_CENTER",            // 475
    "UNIT_TASK_VISITOR_USE_REPTILE_HOUSE",               // 476
    "UNIT_TASK_VISITOR_USE_PRIMATE_HOUSE",               // 477
    "UNIT_TASK_VISITOR_USE_AMPHIBIAN_HOUSE",             // 478
    "UNIT_TASK_VISITOR_USE_MARINE_HOUSE",                // 479
    "UNIT_TASK_VISITOR_USE_PHONE_POST",                  // 480
    "UNIT_TASK_VISITOR_USE_PHOTO_BOOTH",                 // 481
    "UNIT_TASK_VISITOR_USE_BINOCULAR_TOWER",             // 482
    "UNIT_TASK_VISITOR_USE_ZOO_MAP",                     // 483
    "UNIT_TASK_VISITOR_USE_EXHIBIT_SIGN",                // 484
    "UNIT_TASK_VISITOR_USE_CAMERA_POST",                 // 485
    "UNIT_TASK_VISITOR_USE_INFO_CENTER",                 // 486
    "UNIT_TASK_VISITOR_USE_LOST_AND_FOUND",              // 487
    "UNIT_TASK_VISITOR_BREAK_MACHINE",                   // 488
    "UNIT_TASK_VISITOR_STEAL",                           // 489
    "UNIT_TASK_VISITOR_THROW_RUBBISH_EVERYWHERE",        // 490
    "UNIT_TASK_VISITOR_USE_MECHANICAL_RIDE",             // 491
    "UNIT_TASK_VISITOR_BUY_SWIMWEAR",                    // 492
    "UNIT_TASK_VISITOR_RENT_SCUBA_GEAR",                 // 493
    "UNIT_TASK_VISITOR_USE_SKY_TOWER",                   // 494
    "UNIT_TASK_VISITOR_USE_LOCKER_ROOM",                 // 495
    "UNIT_TASK_VISITOR_USE_SUBMARINE_RIDE",              // 496
    "UNIT_TASK_VISITOR_MAKE_DONATIONS",                  // 497
    "UNIT_TASK_VISITOR_USE_BINOCULAR_STAND",             // 498
    "UNIT_TASK_VISITOR_USE_BUTTERFLY_HOUSE",             // 499
    "UNIT_TASK_VISITOR_USE_GAME_ARCADE",                 // 500
    "UNIT_TASK_VISITOR_USE_UNDERWATER_VIEWING_PLATFORM", // 501
    "UNIT_TASK_VISITOR_USE_SHARK_SHOWCASE",              // 502
    "UNIT_TASK_VISITOR_USE_FEEDING_FRENZY",              // 503
    "UNIT_TASK_VISITOR_USE_AQUARIUM",                    // 504
    "UNIT_TASK_VISITOR_USE_SHARK_CATCH",                 // 505
    "UNIT_TASK_VISITOR_MAKE_WISH_AT_FOUNTAIN",           // 506
    "UNIT_TASK_VISITOR_USE_FISH_SHOP",                   // 507
    "UNIT_TASK_VISITOR_USE_PETTING_POOL",                // 508
    "UNIT_TASK_VISITOR_USE_BALLOON_STAND",               // 509
    "UNIT_TASK_VISITOR_USE_SOUVENIR_STAND",              // 510
    "UNIT_TASK_VISITOR_USE_ANIMAL_DISPLAY",              // 511
    "UNIT_TASK_VISITOR_USE_SOUVENIR_SHOP",               // 512
    "UNIT_TASK_VISITOR_USE_LITTORAL",                    // 513
    "UNIT_TASK_VISITOR_USE_DOLPHIN_DANCE",               // 514
    "UNIT_TASK_VISITOR_USE_FEEDING_SEAL",                // 515
    "UNIT_TASK_VISITOR_USE_OCEAN_DOME",                  // 516
    "UNIT_TASK_HUMAN_WALK_AROUND",                       // 517
    "UNIT_TASK_HUMAN_TALK",                              // 518
    "UNIT_TASK_HUMAN_IDLE_SPECIAL",                      // 519
    "UNIT_TASK_MANAGER_LIVE_INSIDE_OFFICE",              // 520
    "UNIT_TASK_MANAGER_WALK_AROUND",                     // 521
    "UNIT_TASK_MANAGER_JOT_NOTE",                        // 522
    "UNIT_TASK_MANAGER_INSPECT_ANIMAL",                  // 523
    "UNIT_TASK_VISSERV_INSPECT_ITEM",                    // 524
    "UNIT_TASK_EDUCDIR_INSPECT_EDUCATION_CENTER",        // 525
    "UNIT_TASK_FACIMAN_INSPECT_ROAD",                    // 526
    "UNIT_TASK_FACIMAN_INSPECT_FENCE",                   // 527
    "UNIT_TASK_ZKEEPER_MAIN",                            // 528
    "UNIT_TASK_ZKEEPER_CAPTURE_ANIMAL",                  // 529
    "UNIT_TASK_ZKEEPER_CURE_ANIMAL",                     // 530
    "UNIT_TASK_ZKEEPER_FEED_ANIMAL",                     // 531
    "UNIT_TASK_ZKEEPER_PICK_UP_C",                       // 532
    "UNIT_TASK_TOURGUI_DO_NOTHING",                      // 533
    "UNIT_TASK_MAINTEN_REPAIR_ITEM",                     // 534
    "UNIT_TASK_GROUNDS_MAIN",                            // 535
    "UNIT_TASK_GROUNDS_PICK_UP_RUBBISH",                 // 536
    "UNIT_TASK_GROUNDS_WASH_ROAD",                       // 537
    "UNIT_TASK_IDLE",                                    // 538
    "UNIT_TASK_CHASING",                                 // 539
    "UNIT_TASK_CHASED",                                  // 540
    "UNIT_TASK_MOVE_AWAY",                               // 541
    "UNIT_TASK_WALK_TO_OTHER",                           // 542
    "UNIT_TASK_USE_TOURING_TRAIN",                       // 543
    "UNIT_TASK_USE_TOURING_BOAT",                        // 544
    "UNIT_TASK_LIVE_INSIDE_FOR_ZOO_FILE",                // 545
    "UNIT_TASK_RTS_MOVE",                                // 546
    "UNIT_TASK_PICK_UP_UMBRELLA",                        // 547
    "UNIT_TASK_PICK_DOWN_UMBRELLA",                      // 548
    "UNIT_TASK_MARINES_MAIN",                            // 549
    "UNIT_TASK_MARINES_FEED_ANIMAL",                     // 550
    "UNIT_TASK_MARINES_CURE_ANIMAL",                     // 551
    "UNIT_TASK_MARINES_CAPTURE_ANIMAL",                  // 552
};

// The performing class of each run of ids.
constexpr TaskRun task_runs[] = {
    {1, 38, UnitClass::animal},                // UAnimal
    {39, 46, species_class(1)},                // UAnteater
    {47, 73, species_class(2)},                // UBear
    {74, 76, species_class(4)},                // UCamel
    {77, 88, species_class(5)},                // UCheetah
    {89, 91, species_class(7)},                // UCrocodile
    {92, 105, species_class(8)},               // UDeer
    {106, 120, species_class(12)},             // UElephan
    {121, 131, species_class(13)},             // UGiraffe
    {132, 151, species_class(15)},             // UGorilla
    {152, 166, species_class(16)},             // UHippo
    {167, 174, species_class(20)},             // UKangaro
    {175, 189, species_class(21)},             // UKoala
    {190, 196, species_class(24)},             // UKomodo
    {197, 217, species_class(22)},             // ULeopard
    {218, 227, species_class(23)},             // ULion
    {228, 236, species_class(26)},             // UMandril
    {237, 246, species_class(32)},             // UOstrich
    {247, 262, species_class(33)},             // UPanda
    {263, 273, species_class(18)},             // UPanther
    {274, 286, species_class(35)},             // UPenguin
    {287, 295, species_class(36)},             // UPuma
    {296, 299, species_class(44)},             // UTiger
    {300, 314, species_class(37)},             // URhino
    {315, 320, species_class(45)},             // UGTortoise
    {321, 328, species_class(49)},             // UZebra
    {329, 333, species_class(3)},              // UBShark
    {334, 334, species_class(6)},              // UCanth
    {335, 352, species_class(9)},              // UDolphin
    {353, 358, species_class(10)},             // UDugong
    {359, 364, species_class(11)},             // UEel
    {365, 368, species_class(14)},             // UGOctopus
    {369, 376, species_class(17)},             // UHShark
    {377, 382, species_class(25)},             // UManatee
    {383, 389, species_class(27)},             // UMantaRay
    {390, 394, species_class(28)},             // UNarwhal
    {395, 398, species_class(29)},             // UOarfish
    {399, 402, species_class(30)},             // UOceanF
    {403, 423, species_class(31)},             // UOrca
    {424, 429, species_class(38)},             // USailfish
    {430, 431, species_class(39)},             // USawfish
    {432, 438, species_class(41)},             // USeaLion
    {439, 441, species_class(42)},             // USeaOtter
    {442, 445, species_class(46)},             // UTurtle
    {446, 450, species_class(47)},             // UWalrus
    {451, 459, species_class(48)},             // UWShark
    {460, 516, UnitClass::visitor},            // UVisitor
    {517, 519, UnitClass::human},              // UHuman
    {520, 523, UnitClass::manager},            // UManager
    {524, 524, UnitClass::visitor_service},    // UVisServ
    {525, 525, UnitClass::education_director}, // UEducDir
    {526, 527, UnitClass::facility_manager},   // UFaciMan
    {528, 532, UnitClass::zoo_keeper},         // UZooKeeper
    {533, 533, UnitClass::tour_guide},         // UTourGuide
    {534, 534, UnitClass::maintenance_worker}, // UMaintWorker
    {535, 537, UnitClass::groundskeeper},      // UGroundsKeeper
    {538, 546, UnitClass::none},               // Unit
    {547, 548, UnitClass::visitor},            // UVisitor
    {549, 552, UnitClass::marine_specialist},  // UMarineSpec
};

// The only row with the gate flag: a move the player orders.
constexpr uint32_t gate_task = unit_task::rts_move;

// A task whose behaviour is plugged in as data instead of being written as a subclass per task.
// The four invoke methods share one pattern: an operation runs if it is bound and the unit belongs
// to the performing class; otherwise the call returns with nothing done and nothing reported. Name
// and flags go to the base class, where the task table reads the name for its lookups.
class CatalogueTask : public TaskDescriptor {
public:
    // In performer(performer) the outer name is the member and the inner one the parameter that
    // hides it. build_task_catalogue passes string literals as names, so the text outlives every
    // descriptor. Operations can't be given here; they arrive later through bind_task_operations.
    CatalogueTask(const char* name, uint8_t flags, UnitClass performer)
        : TaskDescriptor(name, flags), performer(performer) {}

    // Starts the task on a unit through the begin operation. Nothing is noted here about which
    // unit is running the task: one descriptor serves every unit doing it, so anything particular
    // to a unit has to be kept outside this object.
    void invoke_begin(Unit& unit) override {
        // The binding is tested before the class, so a task with no begin operation costs no class
        // check. Both tests are needed: the first guards the call itself, the second keeps an
        // operation written for one class from being handed a unit of another.
        if (operations.begin && is_performer(unit)) operations.begin(unit);
    }
    // Carries a task forward through the process operation. It does not check that invoke_begin
    // ran first; keeping that order is up to the caller. A task can bind process without begin,
    // since each operation is tested separately.
    void invoke_process(Unit& unit) override {
        // The class is asked again on this call, because the descriptor holds no result per unit.
        // A unit refused at begin is refused here too as long as its class is unchanged, so it
        // gets no step halfway through the task.
        if (operations.process && is_performer(unit)) operations.process(unit);
    }
    // Hands the outcome of a finished order to the task. The result goes through unread, so its
    // meaning is settled between the caller and the bound operation. Its type is fixed by the base
    // class: override makes the compiler reject a parameter list that differs from the one
    // declared there.
    void invoke_order_finished(Unit& unit, int16_t result) override {
        // When the unit fails the class test, the result is dropped, not stored for later. A task
        // that depends on order results has to bind this operation as well as process, as there is
        // no fallback from one to the other.
        if (operations.order_finished && is_performer(unit)) operations.order_finished(unit, result);
    }
    // Closes the task on a unit through the end operation. The descriptor itself needs no closing:
    // it stays in the catalogue with its operations bound, ready for the next unit.
    void invoke_end(Unit& unit) override {
        // A task that binds begin alone ends without a call, so whatever begin sets up for a later
        // cleanup needs an end operation as well. With both bound, the same class test on each
        // side keeps end from running for a unit that begin refused.
        if (operations.end && is_performer(unit)) operations.end(unit);
    }
    // Decides from the class alone, not from what the unit is doing now. The unit's own class is
    // the first argument and the wanted class the second, and their order matters for a test of
    // kind. How a broad class such as UnitClass::animal relates to the species is left to
    // unit_class::is_a. The method is virtual, so the four invoke methods would follow an override
    // in a derived class.
    bool is_performer(Unit& unit) override { return unit_class::is_a(unit.unit_class(), performer); }

    // Filled from task_performer when the catalogue is built, so the list of runs is searched once
    // per task and not on each invocation. For tasks 538 to 546 it is UnitClass::none, and the
    // class test is made with that value like any other; no shortcut skips it.
    UnitClass performer;
    // The bound behaviour, replaced as a whole after construction. Each member is tested on its
    // own before its call, so a set with some operations missing is allowed. It goes away with the
    // descriptor: a rebuilt catalogue has new descriptors, and the operations must be bound again.
    TaskOperations operations;
};

// Each descriptor is allocated by itself, so growing or swapping the vector moves the unique_ptr
// entries but not the descriptors, and the table's pointers stay good until the objects are
// destroyed. The element type is CatalogueTask and not its base, which lets bind_task_operations
// reach the operations without a cast.
std::vector<std::unique_ptr<CatalogueTask>> catalogue; // entry k - 1 is task k

} // namespace

// Creates and publishes the descriptors for ids 1 to task_count. It can be called again, but that
// drops the earlier set along with its operations, so each build has to be followed by a new round
// of bindings. Name and performer come from two separate tables that meet only through the id:
// task 39 takes entry 38, UNIT_TASK_ANTEATER_CLIMB_ROCK, and the class of the run 39 to 46.
void build_task_catalogue() {
    // Without this a second build would append to the first. The table would point to the new
    // descriptors from entry task_count on, while bind_task_operations(1) would still write to
    // entry 0, the old descriptor, and the table would never see those operations.
    clear_task_catalogue();
    // This only saves the vector from growing step by step. The pointers given to the table don't
    // depend on it, since they lead to the separately allocated descriptors and not into the
    // vector's storage.
    catalogue.reserve(task_count);
    // The loop runs over ids and includes task_count itself. Going up from 1 on an empty vector is
    // what puts task k into entry k - 1; leaving out an id would shift every later task by one
    // entry, and bindings would land on the wrong task.
    for (uint32_t task = 1; task <= static_cast<uint32_t>(task_count); ++task) {
        // Exactly one task, gate_task, gets flag_gate; the others get 0. The choice is made by id
        // and not by name, so the constant unit_task::rts_move has to agree with the place of
        // UNIT_TASK_RTS_MOVE in task_names, which is id 546.
        const uint8_t flags = task == gate_task ? TaskDescriptor::flag_gate : 0;
        // The - 1 turns the id into an index: task 1 reads entry 0 and task 552 entry 551.
        // task_performer takes the id as it is, so the two arguments differ by one. An id that no
        // run covers would still get a descriptor, with UnitClass::none as its performer and no
        // error.
        catalogue.push_back(std::make_unique<CatalogueTask>(task_names[task - 1], flags, task_performer(task)));
        // back() is the entry just added, so it must be read after this push and before the next.
        // The table receives the address without ownership. A descriptor that stood in the slot
        // before is replaced and not remembered, so clearing the catalogue later doesn't bring it
        // back.
        task_table.set(task, catalogue.back().get());
    }
}

// Takes the catalogue out of the task table and then frees it. In the other order the table would
// hold dangling pointers, and TaskTable::find would read names through them. With nothing built
// the loop makes no pass, which is why build_task_catalogue can call this every time. A pointer to
// a descriptor kept elsewhere isn't tracked and is invalid after this call.
void clear_task_catalogue() {
    // Goes by the number of entries and not by task_count, so a partly filled catalogue is covered
    // too. A slot is emptied only if it still holds this catalogue's descriptor: if other code has
    // put its own into slot 5, the comparison with entry 4 fails and that descriptor stays in the
    // table.
    for (uint32_t task = 1; task <= catalogue.size(); ++task)
        if (task_table.get(task) == catalogue[task - 1].get()) task_table.set(task, nullptr);
    // The swap hands the old entries to a temporary, which destroys the descriptors and releases
    // the storage at the end of this statement. clear() would destroy the descriptors as well but
    // leave the vector's capacity. Afterwards size() is 0, so bind_task_operations refuses every
    // id until the next build.
    std::vector<std::unique_ptr<CatalogueTask>>().swap(catalogue);
}

// Asks about this catalogue, not about the task table. The two can differ: descriptors set in the
// table by other code leave this false although the table isn't empty. A true answer doesn't tell
// whether operations have been bound.
bool task_catalogue_built() { return !catalogue.empty(); }

// Gives a task its behaviour. The set is copied into the descriptor and replaces the earlier one
// whole: binding begin first and process in a second call leaves only process, if the second set
// has no begin. The table needs no update, because its pointer leads to the descriptor that is
// changed here.
bool bind_task_operations(uint32_t task, const TaskOperations& operations) {
    // Id 0 has to be refused before the subtraction below, where 0 - 1 in uint32_t would wrap to
    // 4294967295. Measuring against the catalogue's size also turns away every id while nothing is
    // built, so a binding made too early gives false and isn't kept for the next build.
    if (task < 1 || task > catalogue.size()) return false;
    // The left operations is the descriptor's member, the right one the parameter. The write goes
    // to the catalogue's descriptor even when other code has since put a different one in the
    // task's table slot; the operations then can't be reached through the table.
    catalogue[task - 1]->operations = operations;
    // True means the id was in range and the set was stored. The members aren't examined, so a set
    // without operations gives true as well.
    return true;
}

// Walks the runs and needs no built catalogue, as the runs are a compile-time constant.
// UnitClass::none has two meanings in the result, a task whose run names it, 538 to 546, or an id
// outside every run such as 0, so it can't be used to tell a valid id from an invalid one.
UnitClass task_performer(uint32_t task) {
    // Both limits are inclusive, and as no two runs overlap, the order of the rows doesn't affect
    // the answer. For 547 the run 538 to 546 fails on its upper limit and the next row, 547 to
    // 548, gives the visitor. If a new run overlapped an old one, the shared ids would go to
    // whichever row comes first.
    for (const TaskRun& run : task_runs)
        if (task >= run.first && task <= run.last) return run.performer;
    // Reached for 0 and for ids above 552, where the last run ends.
    return UnitClass::none;
}

// Searches the task table and not task_names, so a name is found only while a descriptor carrying
// it is installed; before the first build the answer is 0 unless other code has filled the table.
// Case is ignored, and a null or empty name gives 0, which is no task's id.
// UnitScripts::task_index gives the same answer, since both pass the name to the same search.
int find_task_index(const char* name) { return task_table.find(name); }
