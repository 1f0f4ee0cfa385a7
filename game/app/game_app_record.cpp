// The application's save record.
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "game/app/start_up.h"
#include "game/save/save_pieces.h"

#include <cmath>

namespace {

bool speed_in_range(float s) { return std::isfinite(s) && s >= 0.0f && s <= 4.0f; }

} // namespace

int GameApp::write_record(File& file) const {
    return put_f32_piece(file, speed) && put_f32_piece(file, kept_speed) && put_u8_piece(file, running) &&
           put_u32_piece(file, game_time) && put_u32_piece(file, kept_fast_since) &&
           put_u32_piece(file, misc.get_seed()) && put_u32_piece(file, second_misc.get_seed());
}

int GameApp::read_record(File& file) {
    float s = 0, kept = 0;
    uint8_t run = 0;
    uint32_t time = 0, fast = 0, seed = 0, second_seed = 0;
    if (!get_f32_piece(file, s) || !get_f32_piece(file, kept) || !get_u8_piece(file, run) ||
        !get_u32_piece(file, time) || !get_u32_piece(file, fast) || !get_u32_piece(file, seed) ||
        !get_u32_piece(file, second_seed) || !speed_in_range(s) || !speed_in_range(kept))
        return 0;
    speed = s;
    kept_speed = kept;
    running = run;
    game_time = time;
    kept_fast_since = fast != 0 ? real_time : 0;
    misc.set_seed(seed);
    second_misc.set_seed(second_seed);
    return 1;
}
