#pragma once
// A deferred texture load of the texture manager.
#include <cstdint>

struct LoadRequest {
    uint8_t owns_data = 0;
    uint8_t* data = nullptr;

    // Deletes the data block when the request owns it; the data pointer becomes null. Returns 1.
    int release();
};
