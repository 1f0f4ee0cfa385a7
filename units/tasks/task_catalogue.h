#pragma once
// The task catalogue: tasks 1..552, each with its name, its flag byte and the class that performs it,
// built into task_table at start-up (install_units). A row does nothing until the folder of its performing
// class binds its four operations; a bound operation runs only for a unit of that class (or one deriving
// from it).
//
//     bind_task_operations(unit_task::animal_sleep, member_task_operations<&UAnimal::begin_sleep,
//                                                  &UAnimal::process_sleep, &UAnimal::sleep_finished,
//                                                  nullptr>());
//
/// The catalogue owns the descriptors task_table points to while it is built.
#include "units/tasks/task_table.h"
#include "units/unit_class.h"

#include <cstdint>
#include <type_traits>

class Unit;

// The operations of one task; a null one does nothing.
struct TaskOperations {
    void (*begin)(Unit&) = nullptr;
    void (*process)(Unit&) = nullptr;
    void (*order_finished)(Unit&, int16_t result) = nullptr;
    void (*end)(Unit&) = nullptr;
};

// Fills task_table with the 552 rows afresh (bindings made before are dropped).
void build_task_catalogue();
// Empties the rows of task_table and frees them.
void clear_task_catalogue();
bool task_catalogue_built();
// Binds a row's operations; false when the catalogue is not built or the id is outside 1..552.
bool bind_task_operations(uint32_t task, const TaskOperations& operations);
// The class that performs a task (UnitClass::none, the unit base, also for an id outside 1..552).
UnitClass task_performer(uint32_t task);
// The id of a task name, letters A to Z compared without case; 0 for none.
int find_task_index(const char* name);

namespace task_binding {

template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};

template <auto Op>
void call(Unit& unit) {
    using P = typename MemberOf<decltype(Op)>::type;
    (static_cast<P&>(unit).*Op)();
}
template <auto Op>
void call_finished(Unit& unit, int16_t result) {
    using P = typename MemberOf<decltype(Op)>::type;
    (static_cast<P&>(unit).*Op)(result);
}

} // namespace task_binding

// Member operations of a performing class (deriving from Unit) as a row's operations; nullptr for none.
template <auto Begin, auto Process, auto Finished, auto End>
constexpr TaskOperations member_task_operations() {
    TaskOperations ops;
    if constexpr (!std::is_null_pointer_v<decltype(Begin)>) ops.begin = &task_binding::call<Begin>;
    if constexpr (!std::is_null_pointer_v<decltype(Process)>) ops.process = &task_binding::call<Process>;
    if constexpr (!std::is_null_pointer_v<decltype(Finished)>)
        ops.order_finished = &task_binding::call_finished<Finished>;
    if constexpr (!std::is_null_pointer_v<decltype(End)>) ops.end = &task_binding::call<End>;
    return ops;
}
