/*
 * Turns steering values into bracketed-key resource text, packs it and writes it into a test's
 * folder; the gameplay pack is also loaded into the global game_play_res, while the script pack is
 * only written.
 */
#include "tests/support/world/flock_fixtures.h"

#include "data/game_play_res.h"
#include "tests/support/engine/pack_fixtures.h"

#include <cstdio>

namespace test {

namespace {
// The second letter of the name picks [FPREFIX]: "BIRD" has 'I' and gets BIRD, "BUTTERFL" has 'U'
// and gets BFLY. Text beyond 511 characters would be cut off without an error.
std::string section(const char* name, const SteeringKeys& k) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "{%s}\r\n[MAXSPEED] %g\r\n[MAXURGEN] %g\r\n[KEEPAWAY] %g\r\n[SEPARATE] %g\r\n[DEFRANGE] %g\r\n"
                  "[USETRUTH] %s\r\n[REACTENE] %s\r\n[FPREFIX] %s\r\n[MAXNUM] 1\r\n",
                  name, k.max_speed, k.urgency, k.keep_away, k.separate, k.range, k.use_truth, k.react,
                  name[1] == 'I' ? "BIRD" : "BFLY");
    return text;
}
} // namespace

void load_flock_gameplay(const TempGameDir& dir, int max_flock, const SteeringKeys& keys, const SteeringKeys& bird) {
    std::string flock = "{FLOCK}\r\n[MAXFLOCK] " + std::to_string(max_flock) + "\r\n";
    dir.write("RESOURCE/GAMEPLAY.RES",
              pack_image({{"BIRD", section("BIRD", bird)}, {"BUTTERFL", section("BUTTERFL", keys)}, {"FLOCK", flock}}));
    // The release comes before init so that a second call in one test starts from the new pack.
    game_play_res.release();
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
}

void write_flock_scripts(const TempGameDir& dir, const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<tools::PackEntryData> entries;
    for (const auto& [name, text] : scripts) entries.push_back({name, text});
    dir.write("RESOURCE/FLOCK.RES", pack_image(entries, tools::PackKind::long_names));
}

} // namespace test
