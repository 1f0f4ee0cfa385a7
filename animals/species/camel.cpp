/*
 * Sets up the camel's three tasks as rows of a table and has no step code of its own. The species
 * row ties factory id 4 to the function that makes a camel and to the binding of those rows. The
 * start of snow is the one event handled here, by setting the first task of the table.
 */
#include "animals/species/camel.h"

#include "animals/animal_task_rows.h"
#include "animals/species_row.h"
#include "world/world_object.h"

namespace {

constexpr uint32_t camel_lie_down = 74;
constexpr uint16_t camel_swinging_log_type = 147;

using CamelRow = AnimalTaskRow<UCamel>;

// Lying down (74), the swinging log (75) and looking around (76).
constexpr CamelRow camel_tasks[] = {
    {camel_lie_down, 269, true, RowShape::one_order, RowAct::queue, "UNIT_ORDER_CAMEL_LIE", RowCount::task},
    {75, 272, true, RowShape::one_order, RowAct::use_item, "ORDER_CAMEL_PLAY_SWINGING_LOG", RowCount::task,
     RowGuard::none, camel_swinging_log_type, "USE_SWINGLOG_CAMEL",
     &animal_call<UAnimal, &UAnimal::release_points_end>},
    {76, 275, true, RowShape::single, RowAct::queue, "ORDER_CAMEL_STAND_LOOK_AROUND", RowCount::task},
};

const SpeciesRow camel_row{UCamel::factory_id, &make_species<UCamel>, &bind_task_rows<camel_tasks>};

} // namespace

int32_t UCamel::on_event(uint32_t event, const void* args) {
    if (event != go_event_start_snow) return UAnimal::on_event(event, args);
    // A refusal returns 0 without passing the snow on to the base class.
    if (!can_do_task(camel_lie_down)) return 0;
    set_task(camel_lie_down, 0);
    return 1;
}
