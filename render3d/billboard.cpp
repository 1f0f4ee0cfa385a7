/*
 * Releases or replaces the owned mesh, deleting the old one unless the caller keeps it.
 */
#include "render3d/billboard.h"

#include "render3d/plane.h"

void Billboard::deinit(bool keep_mesh) {
    if (!keep_mesh) delete quad;
    quad = nullptr;
    created = 0;
}

void Billboard::set_mesh(plane* new_mesh) {
    // Setting the mesh already held must not delete it.
    if (quad == new_mesh) return;
    delete quad;
    quad = new_mesh;
}
