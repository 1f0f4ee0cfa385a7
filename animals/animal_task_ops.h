#pragma once
// Binding an animal class's member operations to a task row: each operation reaches only a unit whose class
// is (or derives from) the performing class, any other unit is left alone.
#include "animals/animal.h"
#include "units/tasks/task_catalogue.h"

template <class C>
C* animal_performer(Unit& unit) {
    auto* a = dynamic_cast<UAnimal*>(&unit);
    return a ? dynamic_cast<C*>(a) : nullptr;
}

template <class C, void (C::*Op)()>
void animal_call(Unit& unit) {
    if (C* c = animal_performer<C>(unit)) (c->*Op)();
}

template <class C, void (C::*Op)(int16_t)>
void animal_call_finished(Unit& unit, int16_t result) {
    if (C* c = animal_performer<C>(unit)) (c->*Op)(result);
}

template <class C, void (C::*Begin)(), void (C::*Process)(), void (C::*Finished)(int16_t)>
TaskOperations animal_task_operations(void (*end)(Unit&) = nullptr) {
    TaskOperations ops;
    ops.begin = &animal_call<C, Begin>;
    ops.process = &animal_call<C, Process>;
    ops.order_finished = &animal_call_finished<C, Finished>;
    ops.end = end;
    return ops;
}
