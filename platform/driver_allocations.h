#pragma once
// Mesa's GL driver keeps some allocations for the life of the process and frees them in code that is
// unloaded before exit, so the leak checker of sanitizer builds cannot tell them from ours. Calls into
// the driver's start-up run inside this scope, which keeps their allocations out of the leak report.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {} // user-provided: a scope object is never "unused"
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace platform
