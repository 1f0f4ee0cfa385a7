#pragma once
// Installs a service implementation for the life of a scope and puts back what was installed before:
//     FakeUnits units;
//     test::Installed<UnitSide> scope(units);
#include "engine/service.h"

namespace test {

template <class T>
class Installed {
public:
    explicit Installed(T& impl) : previous(ServiceSlot<T>::current()) { ServiceSlot<T>::install(&impl); }
    ~Installed() { ServiceSlot<T>::install(previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    T* previous;
};

} // namespace test
