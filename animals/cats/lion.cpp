// The lion's tasks: the shared big-cat kinds from its rows, and its own lying, roaring, shaking and the
// social machine of two lions.
#include "animals/cats/lion.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "world/world_object.h"

namespace {

// Runs the lion's own tasks beside the shared cat rows: lying down, roaring and shaking off water
// take one step each, while grooming, head rubbing and playing share one state machine for two
// lions. In that machine 748 calls the meeting and 749 gives both lions their orders. The end of
// rain sets rain_flag, which a later shake_water task uses up.
constexpr uint32_t lion_social_first = 747, lion_social_last = 750;
constexpr uint32_t lion_roar_task = 22;

constexpr CatPair lion_milk{lion_task::feed_child,
                            lion_task::drink_milk,
                            CatOffset::one,
                            CatOffset::minus_follower_size,
                            2,
                            "ORDER_FEED_CHILD",
                            "ORDER_DRINK_MILK",
                            CatCount::hunger_tenth,
                            CatMilk::sets_eaten};

// The own rows carry no order, since own_process picks it by task. The scratching post is searched
// for by type among the park's items standing in the cage, the cat rock in the cage's rectangle.
const CatTask lion_tasks[] = {
    {lion_task::play_scratching_post, CatKind::cage_item, "ORDER_LION_PLAY_SCRATCHP", 145, "USE_SCRATCHP_LION",
     CatCount::two_to_six, CatSource::cage_type},
    {lion_task::feed_child, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &lion_milk},
    {lion_task::drink_milk, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &lion_milk},
    {lion_task::lie_down, CatKind::own, nullptr, 0, nullptr, CatCount::task},
    {lion_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LION",
     CatCount::lying_time},
    {lion_task::idle_roar, CatKind::own, nullptr, 0, nullptr, CatCount::task},
    {lion_task::shake_water, CatKind::own, nullptr, 0, nullptr, CatCount::none},
    {lion_task::groom_each_other, CatKind::own, nullptr, 0, nullptr, CatCount::none},
    {lion_task::rub_others_head, CatKind::own, nullptr, 0, nullptr, CatCount::none},
    {lion_task::play_with_other, CatKind::own, nullptr, 0, nullptr, CatCount::none},
};

} // namespace

const CatTask* ULion::cat_task(uint32_t t) const {
    for (const CatTask& row : lion_tasks)
        if (row.task == t) return &row;
    return nullptr;
}

// Other events, snow included, go to UAnimal and bypass UCat's shelter answer.
int32_t ULion::on_event(uint32_t event, const void* args) {
    if (event == go_event_lightning) {
        // A draw of 70 lets the lion roar, 71 does not. When it does not or cannot roar, 0 is
        // returned.
        if (misc.random_range(0, 100) >= 71 || !can_do_task(lion_task::idle_roar)) return 0;
        set_task(lion_task::idle_roar, 0);
        return 1;
    }
    if (event == go_event_stop_rain) {
        // The flag is merely remembered here; shaking waits until the shake_water task runs.
        rain_flag = 1;
        return 1;
    }
    return UAnimal::on_event(event, args);
}

float ULion::task_field(TaskField field) const {
    return field == TaskField::lion_rain_flag ? rain_flag : UCat::task_field(field);
}

// The flag is saved, so a lion still wet when the park is stored can shake after loading. read_own
// must read the same single byte.
void ULion::write_own(ByteWriter& out) const { out.u8(rain_flag); }

void ULion::read_own(ByteReader& in) { rain_flag = in.u8(); }

void ULion::own_process() {
    switch (task.task) {
    case lion_task::lie_down:
        // Checks the lion's whole footprint with inclusive corners: size 2 at cell 10 covers 10
        // and 11. Deep water found there fails the task.
        if (has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) notify_task(0);
        else order("UNIT_ORDER_LION_LIE_DOWN", 0, 0, 0, task_param());
        return;
    case lion_task::idle_roar: call_sub_task(lion_roar_task, static_cast<int32_t>(task_param()), true); return;
    case lion_task::shake_water: {
        // The draw is made only when the flag is set; 88 shakes, 89 does not.
        const bool shake = rain_flag && misc.random_range(1, 100) < 89;
        // Cleared whatever the draw, so one end of rain gives at most one try. The task also fails
        // if the order cannot be given.
        rain_flag = 0;
        if (!shake || !order("ORDER_LION_SHAKE_WATER")) notify_task(0);
        return;
    }
    default:
        if (steps_process(lion_social_first, lion_social_last)) social_step();
        return;
    }
}

// The single-step tasks end with their step's result. The social ones go on through the same state
// range that own_process uses.
void ULion::own_finished(int16_t result) {
    switch (task.task) {
    case lion_task::lie_down:
    case lion_task::idle_roar:
    case lion_task::shake_water: end_task(result); return;
    default: steps_finished(lion_social_first, lion_social_last, result); return;
    }
}

// Grooming, rubbing heads or playing: the meeting and the orders from the point of view of the lion that
// acts first.
void ULion::social_step() {
    Unit* other = holding_partner();
    if (!other) {
        notify_task(0);
        return;
    }
    // The partner has not reached this step yet, so nothing is started; the lion that finds both
    // in the same state acts for the two.
    if (other->task.state != task.state) return;
    const bool grooming = task.task == lion_task::groom_each_other;
    if (task.state == lion_social_first + 1) {
        // The y offset is needed when a young lion starts grooming with a partner of another size:
        // size 1 with a partner of size 2 gives -1. In the other cases it is 0.
        const bool level = !grooming || other->size == size || is_adult();
        start_meeting(*other, size, level ? 0 : static_cast<int16_t>(size - other->size), 4, 0);
        return;
    }
    const char* own = nullptr;
    const char* theirs = nullptr;
    // Age is tested before gender, so a young lion is the groomed one whichever of the two acts.
    // Between adults an acting male grooms, and any other acting lion is groomed.
    if (grooming) {
        if (!is_adult()) own = "ORDER_LION_GROOMED_BABY", theirs = "ORDER_LION_MALE_GROOM_BABY";
        else if (!other->is_adult()) own = "ORDER_LION_MALE_GROOM_BABY", theirs = "ORDER_LION_GROOMED_BABY";
        else if (get_gender() == 'M') own = "ORDER_LION_MALE_GROOM_FEMALE", theirs = "ORDER_LION_GROOMED_FEMALE";
        else own = "ORDER_LION_GROOMED_FEMALE", theirs = "ORDER_LION_MALE_GROOM_FEMALE";
    } else {
        const bool rub = task.task == lion_task::rub_others_head;
        const char* first = rub ? "ORDER_LION_RUB_OTHERS_HEAD1" : "ORDER_LION_PLAY_WITH_OTHER1";
        const char* second = rub ? "ORDER_LION_RUB_OTHERS_HEAD2" : "ORDER_LION_PLAY_WITH_OTHER2";
        // Either lion may get either part, so acting first does not fix the roles.
        const bool swapped = misc.random(2) != 0;
        own = swapped ? second : first;
        theirs = swapped ? first : second;
    }
    // Both orders are given in the same call, each with the other lion's id as its last argument,
    // so the two halves start together.
    order(own, 0, 0, 0, static_cast<uint16_t>(other->id));
    order_on(*other, theirs, static_cast<uint16_t>(id));
}

namespace {

// The social tasks reserve no item point, so they have no entry here.
constexpr SpeciesTaskEnd lion_ends[] = {
    {lion_task::play_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {lion_task::lie_on_cat_rock, &animal_call<USpecies, &USpecies::end_release_points>},
};

// The range runs from the scratching post to playing together; the ids of the lion's other tasks
// must lie between them.
void bind_lion_tasks(bool bind) {
    bind_species_steps(lion_task::play_scratching_post, lion_task::play_with_other, species_step_operations<UCat>(),
                       lion_ends, bind);
}

const SpeciesRow lion_row{ULion::factory_id, &make_species<ULion>, &bind_lion_tasks};

} // namespace
