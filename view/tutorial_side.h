#pragma once
// What the park view asks of the interface's running tutorial: its number and step, the progress flags the
// view's lessons set, the cells and tanks its step marks, the step's target rectangles, its smallest tank
// extents and the cage and tank it wants a new animal in. The interface installs its answer; until it does
// no tutorial runs.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

struct CellRect;

class TutorialSide {
public:
    virtual ~TutorialSide() = default;
    // The running tutorial (1..6, 0 none) and its step.
    virtual void tutorial_state(int& number, int& step);
    // Sets a progress flag of the running tutorial (the camera lessons of the first tutorial).
    virtual void set_tutorial_progress(uint32_t flag);
    // The cells the running tutorial marks (x1..x2, z1..z2) and its two marked tanks (0 none).
    virtual void tutorial_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]);
    // The running step's target rectangle 1 or 2 (false when it has none) and its smallest tank extents
    // (false when it sets none).
    virtual bool tutorial_target(int which, CellRect& area);
    virtual bool tutorial_min_tank_extent(int& width, int& depth);
    // The cage and the tank (ids, 0 none) the running step wants a new animal in.
    virtual void tutorial_exhibits(int& cage, int& tank);
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
TutorialSide& tutorial_side();
void install_tutorial_side(TutorialSide* side);
