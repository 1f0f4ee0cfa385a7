/*
 * Holds the program-wide table of callbacks, all null until their owners install them.
 */
#include "render3d/scene_services.h"

SceneServices scene_services;
