#pragma once
// A deterministic headless run of a demo park: the catalogues from a game folder, the park from its map, the
// game's clock driven by a virtual clock of fixed 33 ms passes, the simulation's generator seeded, optionally
// saved and loaded half-way through the real save and load; the result is a 64-bit digest of the record
// stream a save writes of the final state. Its caller installs the folders' answers first
// (install_folders(FolderRun::headless_park)).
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

// The virtual clock in place of the system's (at 0 ms, 1700000000 s), or the system's back; each pass of a
// run moves it by 33 ms.
void park_run_virtual_clock(bool on);
// One game day of the parks in play: passes of 33 ms at the speed (1 to 4), each the game clock's step and
// every park's step. The passes run; 0 when the clock does not move.
uint64_t park_run_day(int speed);
// One pass of 33 ms at the speed (1 to 4): the clocks, the game clock's step and every park's step.
void park_run_step(int speed);

// The run in steps, for callers that save or look at the game on the way. start loads the catalogues once a
// process (from the first game folder given), sets the virtual clock, seeds the generator and places the park;
// finish clears the world and gives the system's clock back (the destructor does too).
class ParkRun {
public:
    ParkRun() = default;
    ~ParkRun() { finish(); }
    ParkRun(const ParkRun&) = delete;
    ParkRun& operator=(const ParkRun&) = delete;

    bool start(const ParkRunOptions& options, std::string& error);
    // One game day in passes of 33 ms; the passes run, 0 (and the error) when the clock does not move.
    uint64_t run_day(std::string& error);
    // Saved and loaded again through the game's save and load (compressed, with its trailer), the flocks
    // dropped.
    bool reload(std::string& error);
    // Flocks are 3D decoration a save does not keep and a load makes anew; their steps draw from the game's
    // generator, so a run that draws nothing keeps none.
    static void drop_flocks();
    // The digest of the stream a save writes once the game is saved and loaded again.
    bool digest(uint64_t& out, std::string& error);
    void finish();

private:
    int speed = 4;
    bool started = false;
    std::string scratch; // the save folder's file this process saves to on the way
};

// FNV-1a over the bytes.
uint64_t park_run_digest(const std::string& bytes);

// Runs the park as the options say. The catalogues are loaded once a process (from the first game folder
// given); each run starts the park anew and clears the world at its end.
ParkRunResult run_park(const ParkRunOptions& options);
