#pragma once
// The screen's main scene and the main view that looks at it through the screen and depth surfaces
// (set up and torn down by the 3D window).
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"

extern Scene main_scene;
extern View3D main_view;
// View3D::deinit, and the view forgets its scene and surfaces.
void deinit_main_view();
