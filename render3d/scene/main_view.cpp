/*
 * Holds the main scene and view; teardown detaches the view.
 */
#include "render3d/scene/main_view.h"

Scene main_scene;
View3D main_view;

void deinit_main_view() {
    main_view.deinit();
    main_view.scene = nullptr;
    main_view.target = main_view.depth_target = nullptr;
}
