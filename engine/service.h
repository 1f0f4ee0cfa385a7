#pragma once
// An upward need: a lower folder declares what it asks of a folder above it as an abstract class whose
// base answers neutrally ("nothing there"), and the owner installs its implementation at start-up.
// `ServiceSlot<T>::get()` reads the installed one, or the neutral base while none is; installing null
// restores the neutral one. Each interface names its own reader and installer after itself (`units()`,
// `install_units(p)`), both thin wrappers of its slot.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

namespace service_detail {
// How many slots hold an installed object now (the tests check that none is left installed).
int32_t& installed_count();
// Remembers a slot's way back to its neutral answers, once per slot.
void remember_slot(void (*uninstall)());
} // namespace service_detail

template <class T>
class ServiceSlot {
public:
    static T& get() { return installed ? *installed : neutral(); }
    static T* current() { return installed; }
    static void install(T* p) {
        if (p && !installed) ++service_detail::installed_count();
        if (!p && installed) --service_detail::installed_count();
        installed = p;
        if (p && !remembered) {
            remembered = true;
            service_detail::remember_slot([] { install(nullptr); });
        }
    }

private:
    static T& neutral() {
        static T base;
        return base;
    }
    static inline T* installed = nullptr;
    static inline bool remembered = false;
};

// The number of service slots holding an installed object.
inline int32_t installed_service_count() { return service_detail::installed_count(); }

// Puts every slot that was ever installed back to its neutral answers (tests, and the end of the program).
void uninstall_all_services();
