#pragma once
// What the workers' hourly training shares: the budget buys training only when the group's cash covers it
// all, and the single-skill workers (groundskeeper, maintenance worker, tour guide) are taught by one kind of
// manager and by the education director.
#include <cstdint>

class UManager;
class UWorker;

// Books the hour's training cost in category 5 on the zoo's firm and its group; false (nothing booked)
// when the cost is 0, or there is no firm, no group or not enough cash: a firm without a group has no money.
bool pay_for_training(UWorker& worker, float cost);

// Which manager teaches a single-skill worker its skill.
using TeacherTest = bool (*)(UManager&);

// One game hour: every manager of the zoo (last to first) that passes `teaches` raises the skill by
// skill_rate x 0.6, else an education director raises diligence by diligence_rate x 0.6; then the budget
// buys the skill and diligence together when paid in full. The player's own character trains nothing.
void train_single_skill(UWorker& worker, float& skill, TeacherTest teaches, float skill_rate, float diligence_rate);
