/*
 * Holds the installed count and the uninstallers in function-local statics, so installs made
 * during static initialisation find them ready.
 */
#include "engine/service.h"

#include <vector>

namespace {
std::vector<void (*)()>& slots() {
    static std::vector<void (*)()> list;
    return list;
}
} // namespace

int32_t& service_detail::installed_count() {
    static int32_t count = 0;
    return count;
}

void service_detail::remember_slot(void (*uninstall)()) { slots().push_back(uninstall); }

void uninstall_all_services() {
    for (void (*uninstall)() : slots()) uninstall();
}
