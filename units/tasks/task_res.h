#pragma once
// The task lists (RESOURCE\ATASK.RES for the animal subspecies, RESOURCE\HTASK.RES for the human types):
// packs of text entries, one list per entry, named by its owner. Each list entry names a task of the
// catalogue with its priority, its frequency, condition and parameter expressions (MXTask), how many
// recent tasks must pass before it repeats, and for animals two behaviour categories and two water
// settings. task_res loads both at start-up; the task choice and the task gates of the animal and human
// classes read them.
//
/// task_res owns its lists, each list its entries, each entry its expressions.
#include "units/script/mx_task.h"

#include <cstdint>
#include <memory>
#include <vector>

class Unit;

// Behaviour categories of an animal list entry.
enum : uint32_t {
    task_category_default = 0,
    task_category_active = 1,
    task_category_inactive = 2,
    task_category_playful = 3,
    task_category_not_playful = 4,
};

// What an animal and a human list entry have in common.
struct TaskListEntry {
    uint16_t index = 0; // 1-based place in the list
    uint16_t task = 0;  // task id, 0 when the name is not in the catalogue
    int8_t priority = 0;
    int8_t min_skip_count = 0;
    std::unique_ptr<MXTask> frequency; // null when the list gives none
    std::unique_ptr<MXTask> condition;
    std::unique_ptr<MXTask> task_para;

    // The draw weight for the unit; 0 without a frequency, so such an entry is never a candidate.
    double frequency_for(Unit& unit) const;
    // Whether the condition holds for the unit; an entry without one passes.
    bool condition_holds(Unit& unit) const;
    // The task parameter for the unit (truncated toward zero); 0 without one.
    int32_t parameter_for(Unit& unit) const;
};

struct AnimalTaskEntry : TaskListEntry {
    int16_t water_delta = 0;
    uint8_t can_under_water = 1;
    uint32_t category[2] = {task_category_default, task_category_default};

    // How much visitors enjoy watching an animal at the entry's task (the task descriptions).
    float viewing_value() const;
};

struct HumanTaskEntry : TaskListEntry {};

template <class Entry>
struct TaskListOf {
    uint16_t index = 0; // 1-based place among the lists of its file
    uint16_t owner = 0; // subspecies or human type; 0 when the entry's name names none
    std::vector<Entry> entries;

    int16_t count() const { return static_cast<int16_t>(entries.size()); }
    // The first entry of that task, null when none.
    const Entry* find_task(uint32_t task) const {
        for (const Entry& e : entries)
            if (e.task == task) return &e;
        return nullptr;
    }
};

struct AnimalTaskList : TaskListOf<AnimalTaskEntry> {};
struct HumanTaskList : TaskListOf<HumanTaskEntry> {};

class TaskRes {
public:
    // The most entries a list keeps (the catalogue's size); later ones are dropped.
    static constexpr int max_entries = 552;

    // Frees what is loaded, then loads both packs (a missing or damaged pack is fatal, naming it).
    void init();
    void clear();
    void deinit() { clear(); }

    // The first list of that owner, null when none.
    const AnimalTaskList* find_task_list(uint16_t subspecies) const;
    const HumanTaskList* find_human_task_list(uint16_t human_type) const;

    // One list's text, as a pack entry holds it.
    static void parse_animal_list(AnimalTaskList& list, const uint8_t* bytes, uint32_t n);
    static void parse_human_list(HumanTaskList& list, const uint8_t* bytes, uint32_t n);

    std::vector<AnimalTaskList> animal_lists;
    std::vector<HumanTaskList> human_lists;
};

extern TaskRes task_res;
