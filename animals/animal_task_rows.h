#pragma once
// A species class's tasks as rows of one table: the task, its first state, how its states run, what the acting
// state does (an order played or queued, an item of the cage used, or the class's own step) and the task's end.
// One begin, process and order-finished serve every row of a table, found by the running task; a task whose
// states follow no shape of the table gives its own process and order-finished.
#include "animals/animal_task_ops.h"
#include "units/unit_records.h"

#include <cstdint>
#include <type_traits>

// How a row's states run.
enum class RowShape : uint8_t {
    one_order, // start, act, finish: the one-order pattern over first..first + 2
    single,    // one state: act, and the result of its order ends the task
    own,       // the class's own process and order-finished
};

// What the acting state does.
enum class RowAct : uint8_t {
    play,     // the row's order where the animal stands; an order that cannot be queued fails the step
    queue,    // the row's order queued where the animal stands, whether or not it is taken
    use_item, // the use-item recipe: an item of the row's type in the cage offering a free point of its name
    call,     // the class's own step
};

// The count the order gets (its fourth parameter): none, or the task parameter's low 16 bits.
enum class RowCount : uint8_t { none, task };

// What must hold before the act, else the step reports 0: nothing, the animal's cell in a cage, the animal in a
// cage, no deep water under the animal.
enum class RowGuard : uint8_t { none, cage_cell, cage, dry };

template <class C>
struct AnimalTaskRow {
    using Class = C;

    uint32_t task;
    uint32_t first;  // the first state
    bool copy_first; // the begin also stores the first state as the task's first state
    RowShape shape;
    RowAct act = RowAct::play;
    const char* order = nullptr;
    RowCount count = RowCount::none;
    RowGuard guard = RowGuard::none;
    uint16_t item_type = 0;      // use_item
    const char* point = nullptr; // use_item
    void (*end)(Unit&) = nullptr;
    // The act of RowAct::call; the process of RowShape::own.
    void (C::*step)() = nullptr;
    // The order-finished of RowShape::own.
    void (C::*finished)(int16_t result) = nullptr;
    // What a completed act does before the one-order pattern moves on.
    void (C::*done)() = nullptr;

    // A task of the class's own states.
    static constexpr AnimalTaskRow own(uint32_t task, uint32_t first, bool copy_first, void (C::*process)(),
                                       void (C::*order_finished)(int16_t), void (*end)(Unit&) = nullptr) {
        return {task,           first, copy_first, RowShape::own, RowAct::call, nullptr,       RowCount::none,
                RowGuard::none, 0,     nullptr,    end,           process,      order_finished};
    }
};

namespace animal_task_rows {

template <const auto& Rows>
using RowOf = std::remove_cvref_t<decltype(Rows[0])>;

template <const auto& Rows>
const RowOf<Rows>* find(uint32_t task) {
    for (const auto& r : Rows)
        if (r.task == task) return &r;
    return nullptr;
}

template <class C>
void act(C& c, const AnimalTaskRow<C>& r) {
    const bool holds = r.guard == RowGuard::none || (r.guard == RowGuard::cage_cell && c.cell_cage_id()) ||
                       (r.guard == RowGuard::cage && c.get_cage()) ||
                       (r.guard == RowGuard::dry &&
                        !c.has_deep_water_cell(c.cell_x, c.cell_z, c.cell_x + c.size - 1, c.cell_z + c.size - 1));
    if (!holds) {
        c.notify_task(0);
        return;
    }
    const auto n = r.count == RowCount::task ? static_cast<uint16_t>(c.task.parameter & 0xFFFF) : uint16_t{0};
    switch (r.act) {
    case RowAct::play: c.play_in_place(r.order, n); break;
    case RowAct::queue: c.set_order(r.order, 0, 0, 0, n, -1, 0, 0, order_no_height); break;
    case RowAct::use_item: c.use_item(r.item_type, r.point, r.order, n); break;
    case RowAct::call: (c.*r.step)(); break;
    }
}

template <const auto& Rows>
void begin(Unit& unit) {
    using C = typename RowOf<Rows>::Class;
    C* c = animal_performer<C>(unit);
    if (!c) return;
    if (const auto* r = find<Rows>(c->task.task)) c->begin_at(r->first, r->copy_first);
}

template <const auto& Rows>
void process(Unit& unit) {
    using C = typename RowOf<Rows>::Class;
    C* c = animal_performer<C>(unit);
    const auto* r = c ? find<Rows>(c->task.task) : nullptr;
    if (!r) return;
    switch (r->shape) {
    case RowShape::one_order:
        if (c->one_order_process(r->first)) act(*c, *r);
        break;
    case RowShape::single:
        if (c->task.state == r->first) act(*c, *r);
        break;
    case RowShape::own: (c->*r->step)(); break;
    }
}

template <const auto& Rows>
void finished(Unit& unit, int16_t result) {
    using C = typename RowOf<Rows>::Class;
    C* c = animal_performer<C>(unit);
    const auto* r = c ? find<Rows>(c->task.task) : nullptr;
    if (!r) return;
    switch (r->shape) {
    case RowShape::one_order:
        if (r->done && result != 0 && c->task.state == r->first + 1) (c->*r->done)();
        c->one_order_finished(r->first, result);
        break;
    case RowShape::single:
        if (c->task.state == r->first) c->end_task(result);
        break;
    case RowShape::own: (c->*r->finished)(result); break;
    }
}

} // namespace animal_task_rows

// Binds every row of the table (a static array of AnimalTaskRow) to its catalogue row; with false, clears them.
template <const auto& Rows>
void bind_task_rows(bool bind) {
    for (const auto& r : Rows) {
        TaskOperations ops;
        if (bind) {
            ops.begin = &animal_task_rows::begin<Rows>;
            ops.process = &animal_task_rows::process<Rows>;
            ops.order_finished = &animal_task_rows::finished<Rows>;
            ops.end = r.end;
        }
        bind_task_operations(r.task, ops);
    }
}
