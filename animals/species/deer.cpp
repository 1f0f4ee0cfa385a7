// The deer's tasks: lying down, leaping, grazing, the three toys, suckling and licking the fawn, the play
// fight and the idles; the fright after lightning and the weather's shelter.
#include "animals/species/deer.h"

#include "animals/animal_pairs.h"
#include "animals/animal_task_rows.h"
#include "animals/animal_task_states.h"
#include "animals/species_row.h"
#include "data/game_side.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"
#include <vector>

#include <algorithm>
#include <vector>

namespace {

// Must match the id of the leap row in the table, since lightning starts the task by this number.
constexpr uint32_t deer_leap_task = 93;
// Each name is the first state of a task, and the handlers work with the distance from it. Leaping
// fills 333 to 336 and grazing 337 to 340, so an extra step in one would run into the states of
// the next.
constexpr uint32_t deer_lie_first = 330, deer_leap_first = 333, deer_graze_first = 337, deer_post_first = 341,
                   deer_log_first = 344, deer_toy_first = 347, deer_mother_first = 350, deer_fawn_first = 354,
                   deer_fight_first = 358, deer_lick_first = 362, deer_licked_first = 366, deer_leg_first = 370,
                   deer_body_state = 373, deer_look_state = 374;
constexpr int deer_rain_proof_subspecies = 11, deer_side_lick_subspecies = 10;
constexpr uint16_t deer_grass_class = 5;
// Condition codes compared in get_condition, where sickness and tiredness outrank the excited
// pose.
constexpr int16_t deer_cond_excited = 4, deer_cond_tired = 5, deer_cond_sick = 7;

// Orders take 16-bit values, so the upper half of a task's parameter is dropped: 65537 would
// become 1.
uint16_t deer_low(int32_t parameter) { return static_cast<uint16_t>(parameter & 0xFFFF); }

using DeerRow = AnimalTaskRow<UDeer>;
// Given to the three toy rows so that the interact points they hold are released when the task
// ends.
constexpr auto deer_release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;

// Tasks that only give an order are described by data alone. Those made with own name a process
// and a finished method, because they search for ground, repeat steps or involve a second deer.
constexpr DeerRow deer_tasks[] = {
    {92, deer_lie_first, true, RowShape::one_order, RowAct::play, "UNIT_ORDER_DEER_LIE", RowCount::task},
    DeerRow::own(93, deer_leap_first, true, &UDeer::process_leap, &UDeer::leap_finished),
    DeerRow::own(94, deer_graze_first, true, &UDeer::process_graze, &UDeer::graze_finished),
    {95, deer_post_first, true, RowShape::one_order, RowAct::use_item, "ORDER_DEER_PLAY_SCRATCHING_POST",
     RowCount::task, RowGuard::none, 145, "USE_SCRATCHP_DEER", deer_release_end},
    {96, deer_log_first, true, RowShape::one_order, RowAct::use_item, "ORDER_DEER_PLAY_SWINGING_LOG", RowCount::task,
     RowGuard::none, 147, "USE_SWINGLOG_DEER", deer_release_end},
    {97, deer_toy_first, true, RowShape::one_order, RowAct::use_item, "ORDER_DEER_PLAY_PLASTIC_YARD", RowCount::task,
     RowGuard::none, 143, "USE_PLASYARD_DEER", deer_release_end},
    DeerRow::own(98, deer_mother_first, true, &UDeer::process_feed_fawn, &UDeer::feed_fawn_finished),
    DeerRow::own(99, deer_fawn_first, true, &UDeer::process_drink_milk, &UDeer::drink_milk_finished),
    DeerRow::own(100, deer_fight_first, true, &UDeer::process_fight, &UDeer::fight_finished),
    DeerRow::own(101, deer_lick_first, true, &UDeer::process_lick_fawn, &UDeer::lick_fawn_finished),
    DeerRow::own(102, deer_licked_first, true, &UDeer::process_being_licked, &UDeer::being_licked_finished),
    {103, deer_leg_first, true, RowShape::one_order, RowAct::play, "ORDER_DEER_STNAD_LICK_LEG"},
    {104, deer_body_state, true, RowShape::single, RowAct::play, "ORDER_DEER_STNAD_LICK_BODY"},
    {105, deer_look_state, true, RowShape::single, RowAct::play, "ORDER_DEER_STAND_LOOK_AROUND"},
};

const SpeciesRow deer_row{UDeer::factory_id, &make_species<UDeer>, &bind_task_rows<deer_tasks>};

} // namespace

int32_t UDeer::on_event(uint32_t event, const void* args) {
    if (event == go_event_lightning) {
        // The time is stored before the gate is asked, so a deer that cannot leap now still shows
        // its fright through get_condition.
        fright_minute = game_side().minute_of_day();
        if (!can_do_task(deer_leap_task)) return 0;
        set_task(deer_leap_task, 0);
        return 1;
    }
    if (event == go_event_start_snow || event == go_event_start_rain) {
        // Subspecies 11 ignores the start of rain but still seeks shelter from snow.
        if (event == go_event_start_rain && block.subspecies == deer_rain_proof_subspecies) return 0;
        return seek_shelter();
    }
    return UAnimal::on_event(event, args);
}

// The record holds one float, the minute of the fright. Its size has to agree with record_size,
// which the reading side asks for.
bool UDeer::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.f32(fright_minute);
    return write_species_record(file, bytes);
}

bool UDeer::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    // A failed read returns before the field is touched, so the deer keeps the value it had.
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    fright_minute = in.f32();
    return true;
}

// Meaningful only while fright_minute is not negative, so both callers test that first.
float UDeer::minutes_since_fright() const {
    float d = game_side().minute_of_day() - fright_minute;
    // The clock starts again at midnight. A fright at minute 1430 seen at minute 10 gives -1420,
    // and adding the day's 1440 minutes makes it 20.
    if (d < 0) d += 1440.0f;
    return d;
}

void UDeer::process_derived() {
    // An old fright has to be wiped, not just ignored: a day later the difference would be near 0
    // again and the deer would look freshly frightened. The value -1 means no fright.
    if (fright_minute >= 0 && minutes_since_fright() > fright_minutes) fright_minute = -1.0f;
    UAnimal::process_derived();
}

int16_t UDeer::get_condition() {
    const int16_t c = UAnimal::get_condition();
    // Without the test for a negative minute, -1 would count as a recent time: at minute 5 the
    // difference would be only 6.
    if (c != deer_cond_sick && c != deer_cond_tired && fright_minute >= 0 && minutes_since_fright() < fright_minutes)
        return deer_cond_excited;
    return c;
}

// Leaping (93): a run and a leap, as many times as the parameter (once for 0 or 1).

void UDeer::process_leap() {
    switch (task.state - deer_leap_first) {
    case 0:
    case 3: notify_task(1); break;
    case 1: {
        MoveArea area(*this);
        // The run before each leap is a wander with its own area settings, and the leap then plays
        // where the run ended.
        area.deep_water = 1;
        wander(area, false, 0);
        break;
    }
    case 2: play_in_place("ORDER_DEER_LEAP"); break;
    default: break;
    }
}

void UDeer::leap_finished(int16_t result) {
    const uint32_t step = task.state - deer_leap_first;
    // The step is unsigned, so a state below the task's first one wraps to a huge number and is
    // turned away by the same test.
    if (step > 3) return;
    if (result == 0) {
        if (step == 1 || step == 2) task.state = deer_leap_first + 3;
        return;
    }
    if (step == 2) {
        ++task.counter;
        // With a parameter of 3 and a counter starting at 0, the first two leaps lead back to the
        // run and the third ends the task. A parameter of 0 still gives one leap, as the count is
        // raised before it is compared.
        task.state = task.counter < task.parameter ? deer_leap_first + 1 : deer_leap_first + 3;
        return;
    }
    if (step == 3) end_task(1);
    else ++task.state;
}

// Grazing (94): a grass cell of its cage, then a walk about.

void UDeer::process_graze() {
    // Step 1, the search for grass, is the long case, so it leaves the switch and continues below
    // while the other steps return.
    switch (task.state - deer_graze_first) {
    case 0:
    case 3: notify_task(1); return;
    case 2: call_sub_task(animal_task::walk_around, 0, true); return;
    case 1: break;
    default: return;
    }
    ZooGrid* park = grid_of(zoo());
    Cage* cage = get_cage();
    std::vector<std::pair<int16_t, int16_t>> grass;
    // The cage and the park are tested in the loop condition, so a deer without either ends up
    // with an empty list and a failed step.
    for (int x = cage ? cage->x1 : 1; cage && park && x <= cage->x2; ++x)
        for (int y = cage->z1; y <= cage->z2; ++y) {
            const ZooCell* c = park->cell(x, y);
            const ZooCorner* k = park->corner(x, y);
            // The cage's rectangle may include cells of other cages, hence the id test. The ground
            // is judged by the terrain at the corner with the cell's own coordinates.
            if (c && k && c->cage_id() == cage->id && terrain_res.terrain_group(k->terrain_id()) == deer_grass_class)
                grass.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    if (grass.empty()) {
        notify_task(0);
        return;
    }
    const auto& spot = grass[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(grass.size())) - 1)];
    MoveArea area(*this);
    // The drawn cell is only the centre of the search for a destination. The order goes to the
    // place that search returns, which can be a different cell.
    area.centre_x = spot.first;
    area.centre_y = spot.second;
    area.deep_water = 1;
    int16_t x = 0, y = 0;
    if (!pick_wander_destination(x, y, &area, false, false)) {
        notify_task(0);
        return;
    }
    set_order("ORDER_DEER_EAT_GRASS", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0,
              order_no_height);
}

void UDeer::graze_finished(int16_t result) {
    const uint32_t step = task.state - deer_graze_first;
    if (step > 3) return;
    if (result == 0) {
        // A deer that found no grass may still go for a walk, with a chance of unit_fwalkcha
        // percent. After a successful meal the walk follows without a draw.
        if (step == 1)
            task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? deer_graze_first + 2 : deer_graze_first + 3;
        else if (step == 2) task.state = deer_graze_first + 3;
        return;
    }
    if (step == 3) end_task(1);
    else ++task.state;
}

// Suckling (98, 99), the play fight (100) and licking the fawn (101, 102).

void UDeer::process_feed_fawn() {
    const Unit* fawn = partner();
    const auto* young = fawn && fawn->is_animal() ? static_cast<const UAnimal*>(fawn) : nullptr;
    // The longer of the two needs sets how much is passed to the orders: hunger 30 and thirst 74
    // give 7. A missing partner, or one that is no animal, counts as 0.
    const float need = young ? std::max(young->block.hungry_level, young->block.thirsty_level) : 0.0f;
    // The mother's side drives the meeting and names both orders, while the fawn's task only
    // waits. Each side needs the first state of the other's task, so both bases are passed.
    pair_drive_process(*this,
                       {deer_mother_first, deer_fawn_first, 0, static_cast<int16_t>(size), 6, "ORDER_FEED_CHILD",
                        "ORDER_DRINK_MILK", 0},
                       static_cast<uint16_t>(static_cast<int>(need * 0.1f)));
}
void UDeer::feed_fawn_finished(int16_t result) { pair_finished(*this, deer_mother_first, result); }

void UDeer::process_drink_milk() { pair_wait_process(*this, deer_fawn_first); }
void UDeer::drink_milk_finished(int16_t result) {
    // The needs are cleared only when pair_finished returns true, so other results leave the fawn
    // hungry. It clears both levels, as milk serves for food and drink.
    if (!pair_finished(*this, deer_fawn_first, result)) return;
    block.hungry_level = block.thirsty_level = 0;
    block.animal_flags |= flag_has_eaten;
}

// Both deer run this same task, so neither is the fixed leader: the one that finds its partner
// ready gives the orders for both.
void UDeer::process_fight() {
    const uint32_t step = task.state - deer_fight_first;
    if (step == 0 || step == 3) {
        notify_task(1);
        return;
    }
    // Returning without a report leaves the step open while the partner is not ready. The check
    // must also come before partner() is dereferenced.
    if ((step != 1 && step != 2) || partner_ready(false) != 1) return;
    Unit& other = *partner();
    // The first working step brings the two together, with the deer's own size as the offset, and
    // the second starts the fight.
    if (step == 1) {
        start_meeting(other, static_cast<int16_t>(size), 0, 4, 0);
        return;
    }
    // These two shared orders carry the other animal's id in their fourth parameter.
    set_order("ORDER_PLAY_FIGHT1", 0, 0, 0, static_cast<uint16_t>(other.id), -1, 0, 0, order_no_height);
    other.set_order("ORDER_PLAY_FIGHT2", 0, 0, 0, static_cast<uint16_t>(id), -1, 0, 0, order_no_height);
}
void UDeer::fight_finished(int16_t result) { pair_finished(*this, deer_fight_first, result); }

void UDeer::process_lick_fawn() {
    // Subspecies 10 licks from another position. For a deer of size 2 the placing values are 1, 2
    // and 6 instead of 2, 0 and 4.
    const bool side = block.subspecies == deer_side_lick_subspecies;
    pair_drive_process(*this,
                       {deer_lick_first, deer_licked_first, static_cast<int16_t>(side ? 1 : size),
                        static_cast<int16_t>(side ? size : 0), static_cast<uint8_t>(side ? 6 : 4),
                        "ORDER_DEER_LICK_CHILD", "ORDER_DEER_LICKED_BY_MOM", 1},
                       deer_low(task.parameter));
}
void UDeer::lick_fawn_finished(int16_t result) { pair_finished(*this, deer_lick_first, result); }

// The fawn's half of the licking gives no orders of its own; they come from the mother's task,
// which names this task's first state.
void UDeer::process_being_licked() { pair_wait_process(*this, deer_licked_first); }
void UDeer::being_licked_finished(int16_t result) { pair_finished(*this, deer_licked_first, result); }
