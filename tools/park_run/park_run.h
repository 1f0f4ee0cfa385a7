#pragma once
// A deterministic headless run of a demo park: the catalogues from a game folder, the park from its map, the
// game's clock driven by a virtual clock of fixed 33 ms passes, the simulation's generator seeded, optionally
// saved and loaded half-way through the real save and load; the result is a 64-bit digest of the record
// stream a save writes of the final state.
#include <cstdint>
#include <string>

struct ParkRunOptions {
    std::string game_dir;             // the game folder the catalogues and the map come from
    std::string scenario = "HARBOUR"; // the map of the park
    uint32_t seed = 1;
    int days = 1;       // game days to run
    int speed = 4;      // game speed, 1 to 4 (game ms per real ms)
    int reload_at = -1; // after that many days the game is saved and loaded again; -1 never
};

struct ParkRunResult {
    bool ok = false;
    std::string error;
    uint64_t digest = 0;
    uint64_t passes = 0; // passes of the main loop run
};

// FNV-1a over the bytes.
uint64_t park_run_digest(const std::string& bytes);

// Runs the park as the options say. The catalogues are loaded once a process (from the first game folder
// given); each run starts the park anew and clears the world at its end.
ParkRunResult run_park(const ParkRunOptions& options);
