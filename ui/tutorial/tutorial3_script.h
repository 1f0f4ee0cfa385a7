#pragma once
// The third tutorial: hiring by kind, the managers, a staff facility, research funding, an area sign in an
// exhibit, renaming it and giving a keeper a work area.
#include "gx2d/sprite_draw.h"

#include <cstdint>
#include <vector>

// Its operations for the box.
int32_t tutorial3_detect();
void tutorial3_process();
void tutorial3_draw_before();
// The rectangles the running step's arrows point at.
std::vector<Rect2D> tutorial3_pointers();
// A tutorial ended: the third tutorial's counts go, and its flags when it was the one running.
void tutorial3_end();

// The flags the panels set while the third tutorial runs (the box's progress byte).
constexpr uint8_t tutorial3_renamed = 0x01, tutorial3_work_area = 0x02, tutorial3_raised = 0x04,
                  tutorial3_lowered = 0x08;

// The staff counted by kind: a member counts for the first kind it is, in the order zoo keeper (the
// player's keeper included), maintenance worker, groundskeeper, tour guide, curator, veterinarian,
// visitor-service manager, education director, facility manager.
enum Tutorial3Kind : int {
    t3_keeper,
    t3_maintenance,
    t3_grounds,
    t3_guide,
    t3_curator,
    t3_vet,
    t3_visitor_service,
    t3_education,
    t3_facility_manager,
    t3_kind_count,
    t3_none = -1,
};

// The number of staff of that human type that the running hiring step began with; a hire of that type
// is refused once the zoo has more than that. 0 for a type the step does not count or outside the third
// tutorial's hiring steps.
int16_t tutorial3_hire_baseline(int human_type);
