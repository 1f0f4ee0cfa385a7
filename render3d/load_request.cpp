/*
 * Frees owned data; clearing flag and pointer makes repeated calls do nothing.
 */
#include "render3d/load_request.h"

int LoadRequest::release() {
    if (owns_data) {
        delete[] data;
        owns_data = 0;
    }
    data = nullptr;
    return 1;
}
