// The application's save record.
#include "engine/app_globals.h"
#include "engine/files/file_pieces.h"
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "game/app/start_up.h"
#include "game/save/save_pieces.h"
#include "platform/byte_stream.h"

#include <cmath>
#include <vector>

namespace {

bool speed_in_range(float s) { return std::isfinite(s) && s >= 0.0f && s <= 4.0f; }

// The game time's piece also carries the main loop's pass counter, which the animals' choices draw from: a
// loaded game goes on counting where it was saved. A file whose piece holds the time alone reads 0 passes.
constexpr uint32_t time_piece_size = 8;

} // namespace

int GameApp::write_record(File& file) const {
    ByteWriter times;
    times.u32(game_time);
    times.u32(app_frame_counter);
    return put_f32_piece(file, speed) && put_f32_piece(file, kept_speed) && put_u8_piece(file, running) &&
           put_piece(file, times) && put_u32_piece(file, kept_fast_since) && put_u32_piece(file, misc.get_seed()) &&
           put_u32_piece(file, second_misc.get_seed());
}

int GameApp::read_record(File& file) {
    float s = 0, kept = 0;
    uint8_t run = 0;
    uint32_t fast = 0, seed = 0, second_seed = 0;
    std::vector<uint8_t> time_piece;
    if (!get_f32_piece(file, s) || !get_f32_piece(file, kept) || !get_u8_piece(file, run) ||
        !get_piece(file, time_piece, time_piece_size) || !get_u32_piece(file, fast) || !get_u32_piece(file, seed) ||
        !get_u32_piece(file, second_seed) || !speed_in_range(s) || !speed_in_range(kept))
        return 0;
    ByteReader times(time_piece.data(), time_piece.size());
    const uint32_t time = times.u32();
    const uint32_t passes = times.u32();
    speed = s;
    kept_speed = kept;
    running = run;
    game_time = time;
    app_frame_counter = passes;
    kept_fast_since = fast != 0 ? real_time : 0;
    misc.set_seed(seed);
    second_misc.set_seed(second_seed);
    return 1;
}
