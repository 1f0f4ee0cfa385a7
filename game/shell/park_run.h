#pragma once
// A deterministic headless run of the demo park: the game started from a game folder as its start-up starts
// it (the same catalogues, services and demo park), but on the null device, with a virtual clock of fixed
// 33 ms passes and no frame drawn; the generators seeded, optionally saved and loaded half-way through the
// real save and load. The result is a 64-bit digest of the record stream a save writes of the final state,
// and on request a few lines per game day of what happened in the park. Its caller installs the
// folders' answers first (install_folders()).
#include <cstdint>
#include <string>
#include <vector>

struct ParkRunOptions {
    std::string game_dir; // the game folder the game starts from
    uint32_t seed = 1;
    int days = 1;       // game days to run
    int speed = 4;      // game speed, 1 to 4 (game ms per real ms)
    int reload_at = -1; // after that many days the game is saved and loaded again; -1 never
    int visitors = 0;   // visitors added to the park's visitor target (up to 127)
    bool report = false;
};

struct ParkRunResult {
    bool ok = false;
    std::string error;
    uint64_t digest = 0;
    uint64_t passes = 0;             // passes of the main loop run
    std::vector<std::string> report; // the lines of every game day run, when asked
};

// The virtual clock in place of the system's (at 0 ms, 1700000000 s), or the system's back; each pass of a
// run moves it by 33 ms.
void park_run_virtual_clock(bool on);
// One game day of the parks in play: passes of 33 ms at the speed (1 to 4), each the game clock's step and
// every park's step. The passes run; 0 when the clock does not move.
uint64_t park_run_day(int speed);
// One pass of 33 ms at the speed (1 to 4): the clocks, the game clock's step and every park's step.
void park_run_step(int speed);

// The run in steps, for callers that save or look at the game on the way. start brings the game up, sets the
// virtual clock, seeds the generators and starts the demo park; an error names what is missing (the game
// folder, a map or the park). finish takes the game down again and gives the system's clock back (the
// destructor does too). A later run in the same process does the same work (the benchmark times it), but
// some of the game's counters live on, so only a process's first run prints the digest a fresh start does.
class ParkRun {
public:
    ParkRun() = default;
    ~ParkRun() { finish(); }
    ParkRun(const ParkRun&) = delete;
    ParkRun& operator=(const ParkRun&) = delete;

    bool start(const ParkRunOptions& options, std::string& error);
    // One game day in passes of 33 ms; the passes run, 0 (and the error) when the clock does not move.
    uint64_t run_day(std::string& error);
    // The day's lines of the report: visitors, their visits, the animals, the staff's work and the money;
    // the counts are those since the last call.
    std::vector<std::string> day_report(int day);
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

// Runs the park as the options say: the game brought up, run and taken down again.
ParkRunResult run_park(const ParkRunOptions& options);
