#pragma once
// The shadow-quality setting (config_shadow_detail 0..4) on what the park draws: the stencil marks of
// scenes and meshes, the shadow casting and marks of actors, and the shadow tags of lights.
struct Actor;
class Light;
class Scene;
class plane;

void apply_shadow_setting(Scene& scene);
void apply_shadow_setting(plane& mesh);
void apply_shadow_setting(Actor& actor);
void apply_shadow_setting(Light& light);
