// The screen glow: the frame shrunk into a 256-texel render target, blurred through the two glow shader
// passes and laid back over the screen, faintly, through the 2D overlay.
#include "view/drawing/screen_glow.h"

#include "game/app/config_record.h"
#include "platform/d3d/d3d9.h"
#include "render3d/camera.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <cstring>

namespace {

constexpr uint32_t glow_size = 256;
constexpr uint32_t glow_pass_one = 0x3000001;
constexpr uint32_t glow_pass_two = 0x3000003;
constexpr int32_t glow_composite_blend = 22;

// Fetches level 0 of the target's texture, or null when the target, its texture or the call fails.
// GetSurfaceLevel adds a reference, so each non-null result must go back through glow_release.
d3d::IDirect3DSurface9* glow_surface(RenderTargetTexture* target) {
    d3d::IDirect3DSurface9* surface = nullptr;
    if (target && target->texture && d3d::FAILED(target->texture->GetSurfaceLevel(0, &surface))) surface = nullptr;
    return surface;
}

void glow_release(d3d::IDirect3DSurface9*& surface) {
    if (surface) surface->Release();
    surface = nullptr;
}

// A target whose textures can't be created is handed back to the manager at once, so callers get
// either a usable target or null.
RenderTargetTexture* glow_target(uint32_t size) {
    RenderTargetTexture* target = texture_manager.new_render_target();
    if (target && !target->create(size, size, 1)) {
        texture_manager.release(target);
        target = nullptr;
    }
    return target;
}

// The mesh chooses its own stride, so the vertex is copied to a byte offset of i strides instead
// of indexing a typed array.
void glow_vertex(plane& mesh, int32_t i, float x, float y, float u, float v) {
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    UnlitVertex vertex{{x, y, 0.0f}, 0xFFFFFFFFu, u, v};
    std::memcpy(base + size_t(i) * stride, &vertex, sizeof vertex);
}

} // namespace

// Scales the shorter side in integers: 1920 by 1080 gives 256 by 1080 * 256 / 1920 = 144. An empty
// or negative size keeps the full 256 by 256, which also avoids the division by zero.
void ScreenGlow::screen_effect_size(int32_t width, int32_t height, int16_t& out_width, int16_t& out_height) {
    out_width = out_height = static_cast<int16_t>(glow_size);
    if (width <= 0 || height <= 0) return;
    if (width < height) out_width = static_cast<int16_t>(width * int32_t(glow_size) / height);
    else out_height = static_cast<int16_t>(height * int32_t(glow_size) / width);
}

void ScreenGlow::prepare(const View3D* main) {
    if (!main) return;
    int16_t w = 0, h = 0;
    screen_effect_size(main->width, main->height, w, h);
    // Cheap to call repeatedly: it rebuilds only when the scaled size differs or target 0 is
    // missing. A resize that keeps the proportions, such as 1920 by 1080 to 1280 by 720, changes
    // nothing.
    if (effect_targets[0] && w == effect_width && h == effect_height) return;
    release();

    effect_size = glow_size;
    effect_width = w;
    effect_height = h;
    for (RenderTargetTexture*& target : effect_targets) target = glow_target(effect_size);

    effect_view = new View3D;
    effect_view->init();
    // The viewport's far corner is inclusive, hence w - 1 and h - 1. The main view's targets serve
    // only for the setup; each pass binds its own surface before rendering.
    effect_view->set_viewport(main_view.target, main_view.depth_target, 0, 0, w - 1, h - 1);
    effect_view->set_clear(0, 0, {0, 0, 0, 0});
    // The quad is laid out in pixels, so a copy of the view's camera is made orthographic at scale
    // 1 and centred on the used area, (128, 72) for 256 by 144. The distance puts the quad's plane
    // two units beyond the near plane.
    Camera camera = effect_view->current_camera;
    camera.mode = Camera::orthographic;
    camera.centre = {w / 2.0f, h / 2.0f, 0.0f};
    camera.yaw = 1.5707964f;
    camera.pitch = -1.5707964f;
    camera.roll = 0.0f;
    camera.distance = effect_view->near_plane + 2.0f;
    camera.ortho_scale = 1.0f;
    effect_view->set_camera(camera);

    effect_scene = new Scene;
    effect_scene->clear();
    // Wide enough for quad corners from -0.5 to 255.5.
    const Box bounds{{-1.0f, -1.0f, -1.0f}, {257.0f, 257.0f, 1000.0f}};
    effect_scene->reset(&bounds);
    effect_view->set_scene(effect_scene);
    effect_view->invalidate();

    effect_mesh = new plane(VERTEX_UNLIT, 0);
    effect_mesh->create(4, 4, 2, 1);
    effect_mesh->world_space = 1;
    // From here the scene owns the mesh, which is why release only clears the pointer after
    // detaching it.
    effect_scene->set_overlay_mesh(effect_mesh);
    // Two materials cover the same quad, so one render of the scene draws it twice, each time with
    // its own texture mode.
    for (int k = 0; k < 2; ++k) {
        Material& m = effect_mesh->materials[static_cast<size_t>(k)];
        m.pass = 1;
        m.blend_mode = 20;
        m.texture_mode = glow_pass_one + static_cast<uint32_t>(k);
        m.filter_mode = 0;
        m.raster_flags = k == 0 ? 2 : 0;
    }
    const float fw = w, fh = h, s = static_cast<float>(glow_size);
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. The texture coordinates stop at the used part: a height of 144 ends at 144 /
    // 256 = 0.5625.
    glow_vertex(*effect_mesh, 0, -0.5f, -0.5f, 0.0f, 0.0f);
    glow_vertex(*effect_mesh, 1, fw - 0.5f, -0.5f, fw / s, 0.0f);
    glow_vertex(*effect_mesh, 2, fw - 0.5f, fh - 0.5f, fw / s, fh / s);
    glow_vertex(*effect_mesh, 3, -0.5f, fh - 0.5f, 0.0f, fh / s);
    // Triangles 0 and 1 use material 0, triangles 2 and 3 material 1, all over the same four
    // vertices.
    for (uint16_t k = 0; k < 2; ++k) {
        effect_mesh->set_triangle(2 * k, k, 0, 3, 1);
        effect_mesh->set_triangle(2 * k + 1, k, 1, 3, 2);
    }
    effect_mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    effect_mesh->group_by_material(true);

    if (d3d::IDirect3DDevice9* device = device_object.device)
        for (RenderTargetTexture* target : effect_targets) {
            d3d::IDirect3DSurface9* surface = glow_surface(target);
            if (surface) device->ColorFill(surface, nullptr, 0xFF808080u);
            glow_release(surface);
        }
}

// Draws source into the surface of into, using the shared quad. It leaves the device on that
// surface with no depth buffer, so the caller must save and restore both. It needs effect_view,
// which draw tests first; a false return comes before any device state is changed.
bool ScreenGlow::run_screen_effect_pass(uint32_t flags, RenderTargetTexture* source, RenderTargetTexture* into) {
    d3d::IDirect3DDevice9* device = device_object.device;
    d3d::IDirect3DSurface9* surface = glow_surface(into);
    if (!device || !surface || !source || !effect_mesh || effect_mesh->materials.size() < 2) {
        glow_release(surface);
        return false;
    }
    for (uint32_t k = 0; k < 2; ++k) {
        Material& m = effect_mesh->materials[k];
        // The target size goes in above the low 16 bits: 256 * 256 is 0x10000, so pass one gives
        // 0x3010001 and 0x3010002, and pass two 0x3010003 and 0x3010004.
        m.texture_mode = flags + k + 256 * effect_size;
        m.pass = 1;
        for (int stage = 0; stage < Material::stage_count; ++stage) m.set_texture(stage, source);
    }
    // Only the materials differ between passes; the vertices and triangles from prepare stay as
    // they are.
    effect_mesh->set_changed(plane::changed_materials);
    device->SetRenderTarget(0, surface);
    device->SetDepthStencilSurface(nullptr);
    device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    effect_view->render();
    glow_release(surface);
    return true;
}

void ScreenGlow::draw() {
    d3d::IDirect3DDevice9* device = device_object.device;
    if (!device || !effect_view || !effect_targets[1] || !effect_targets[2] || !effect_targets[3]) return;
    const int32_t w = effect_width, h = effect_height;
    d3d::IDirect3DSurface9 *kept_target = nullptr, *kept_depth = nullptr;
    // Both getters add a reference, returned at the end once the surfaces are bound again.
    device->GetRenderTarget(0, &kept_target);
    device->GetDepthStencilSurface(&kept_depth);

    // The shrink: the whole back buffer into the stage's (0, 0)-(2w, 2h), that into target 1's (0, 0)-(w, h).
    if (!effect_stage_target) effect_stage_target = glow_target(2 * effect_size);
    d3d::IDirect3DSurface9* back = nullptr;
    if (d3d::FAILED(device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back))) back = nullptr;
    d3d::IDirect3DSurface9* stage = glow_surface(effect_stage_target);
    d3d::IDirect3DSurface9* shrunk = glow_surface(effect_targets[1]);
    // If one surface is missing the shrink is skipped, and the passes work from what target 1
    // already holds.
    if (back && stage && shrunk) {
        const d3d::RECT stage_area{0, 0, 2 * w, 2 * h}, target_area{0, 0, w, h};
        device->StretchRect(back, nullptr, stage, &stage_area, d3d::D3DTEXF_NONE);
        device->StretchRect(stage, &stage_area, shrunk, &target_area, d3d::D3DTEXF_NONE);
    }
    glow_release(back);
    glow_release(stage);
    glow_release(shrunk);

    // The passes run in this order, target 1 to 2 and then 2 to 3, so that no pass reads the
    // surface it is writing.
    run_screen_effect_pass(glow_pass_one, effect_targets[1], effect_targets[2]);
    run_screen_effect_pass(glow_pass_two, effect_targets[2], effect_targets[3]);

    device->SetRenderTarget(0, kept_target);
    device->SetDepthStencilSurface(kept_depth);
    glow_release(kept_target);
    glow_release(kept_depth);

    // The target's colour at the strength's opacity (the vertex alpha; the target's own alpha is not the
    // glow's).
    const uint8_t strength = static_cast<uint8_t>(config.bloom_strength & 0xFF);
    overlay_2d.draw_quad_blend(0, 0, overlay_2d.width - 1, overlay_2d.height - 1, {255, 255, 255, strength},
                               effect_targets[3], glow_composite_blend, 0, 1, 0, 0, 0, w - 1, h - 1, 0);
}

// Works on a partly built or empty object, and leaves each pointer null so that prepare can start
// over. The mesh has to be detached while its scene still exists.
void ScreenGlow::release() {
    if (effect_scene && effect_mesh) effect_scene->set_overlay_mesh(nullptr); // deletes the mesh
    effect_mesh = nullptr;
    if (effect_scene) {
        effect_scene->deinit();
        delete effect_scene;
        effect_scene = nullptr;
    }
    if (effect_view) {
        effect_view->deinit();
        delete effect_view;
        effect_view = nullptr;
    }
    for (RenderTargetTexture*& target : effect_targets) {
        if (target) texture_manager.release(target);
        target = nullptr;
    }
    if (effect_stage_target) texture_manager.release(effect_stage_target);
    effect_stage_target = nullptr;
}
