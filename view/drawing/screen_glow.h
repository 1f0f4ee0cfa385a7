#pragma once
// The screen glow: prepare builds the targets, the off-screen view, its scene and quad when missing or
// when the main view's proportions changed; draw shrinks the frame, runs both glow passes and lays the
// result over the screen at the settings' strength; release frees all of it.
//
/// ScreenGlow owns its view, scene, quad and render targets from prepare to release.
#include <cstdint>

class RenderTargetTexture;
class Scene;
class View3D;
class plane;

class ScreenGlow {
public:
    ScreenGlow() = default;
    ScreenGlow(const ScreenGlow&) = delete;
    ScreenGlow& operator=(const ScreenGlow&) = delete;

    // Sized to the main view; nothing without one.
    void prepare(const View3D* main);
    void draw();
    void release();
    // The part of the 256-texel targets the effect uses: 256 along the viewport's longer side.
    static void screen_effect_size(int32_t width, int32_t height, int16_t& out_width, int16_t& out_height);
    bool run_screen_effect_pass(uint32_t flags, RenderTargetTexture* source, RenderTargetTexture* into);

    uint32_t effect_size = 0;
    int16_t effect_width = 0, effect_height = 0;
    View3D* effect_view = nullptr;
    Scene* effect_scene = nullptr;
    plane* effect_mesh = nullptr;
    RenderTargetTexture* effect_targets[4] = {};
    RenderTargetTexture* effect_stage_target = nullptr;
};
