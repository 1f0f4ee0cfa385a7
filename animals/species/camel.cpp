#include "animals/species/camel.h"

#include "engine/files/file.h"
#include "world/world_object.h"

#include <vector>

namespace {

constexpr uint32_t camel_lie_down = 74;
constexpr uint32_t camel_lie_first = 269, camel_log_first = 272, camel_look_state = 275;
constexpr uint16_t camel_swinging_log_type = 147;

} // namespace

int32_t UCamel::on_event(uint32_t event, const void* args) {
    if (event != go_event_start_snow) return UAnimal::on_event(event, args);
    if (!can_do_task(camel_lie_down)) return 0;
    set_task(camel_lie_down, 0);
    return 1;
}

void UCamel::begin_lie_down() { begin_at(camel_lie_first); }

void UCamel::process_lie_down() {
    if (one_order_process(camel_lie_first))
        set_order("UNIT_ORDER_CAMEL_LIE", 0, 0, 0, static_cast<uint16_t>(task.parameter & 0xFFFF), -1, 0, 0, -999);
}

void UCamel::lie_down_finished(int16_t result) { one_order_finished(camel_lie_first, result); }

void UCamel::begin_play_with_swinging_log() { begin_at(camel_log_first); }

void UCamel::process_play_with_swinging_log() {
    if (one_order_process(camel_log_first))
        use_item(camel_swinging_log_type, "USE_SWINGLOG_CAMEL", "ORDER_CAMEL_PLAY_SWINGING_LOG",
                 static_cast<uint16_t>(task.parameter & 0xFFFF));
}

void UCamel::play_with_swinging_log_finished(int16_t result) { one_order_finished(camel_log_first, result); }

void UCamel::begin_look_around() { begin_at(camel_look_state); }

void UCamel::process_look_around() {
    if (task.state == camel_look_state)
        set_order("ORDER_CAMEL_STAND_LOOK_AROUND", 0, 0, 0, static_cast<uint16_t>(task.parameter & 0xFFFF), -1, 0, 0,
                  -999);
}

void UCamel::look_around_finished(int16_t result) {
    if (task.state == camel_look_state) end_task(result);
}
