// The picture of a view for a save slot or an exhibit design.
#include "game/save/game_file_record.h"
#include "game/save/view_thumbnail.h"
#include "platform/d3d/d3d9.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/jpeg_writer.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

namespace {

constexpr int32_t thumbnail_side = 128;
constexpr int32_t thumbnail_rows = 96;

} // namespace

// Points the device and the view at a small target, draws, and puts both back before the pixels
// are read, so a failed read-back or JPEG write cannot leave the view changed.
bool save_view_thumbnail(View3D& view, const char* jpeg_path) {
    d3d::IDirect3DDevice9* device = device_object.device;
    if (!device) return false;
    RenderTargetTexture* target = texture_manager.new_render_target();
    d3d::IDirect3DSurface9* surface = nullptr;
    if (!target->create(thumbnail_side, thumbnail_side, 1) || !target->texture ||
        !d3d::SUCCEEDED(target->texture->GetSurfaceLevel(0, &surface))) {
        texture_manager.release(target);
        return false;
    }

    const int32_t x0 = view.x0, y0 = view.y0, x1 = view.x1, y1 = view.y1;
    const uint8_t clear_target = view.clear_target, clear_depth = view.clear_depth;
    d3d::IDirect3DSurface9* screen = nullptr;
    // GetRenderTarget adds a reference to the old target; it is dropped once that target is set
    // again.
    device->GetRenderTarget(0, &screen);

    device->SetRenderTarget(0, surface);
    view.set_clear(1, 1, view.clear_colour);
    // The corners are inclusive: 0 to 127 and 0 to 95 give 128 × 96.
    view.set_viewport(nullptr, nullptr, 0, 0, thumbnail_side - 1, thumbnail_rows - 1);
    const bool rendered = view.can_render();
    if (rendered) {
        view.render_ordered();
        view.render();
    }
    view.set_clear(clear_target, clear_depth, view.clear_colour);
    view.set_viewport(nullptr, nullptr, x0, y0, x1, y1);
    device->SetRenderTarget(0, screen);
    if (screen) screen->Release();

    // The picture is read back through a system-memory surface of the target's own format.
    d3d::D3DSURFACE_DESC desc{};
    d3d::IDirect3DSurface9* system = nullptr;
    bool written = false;
    // GetRenderTargetData needs a system-memory surface of the same size and format, hence the
    // description is fetched first.
    if (rendered && d3d::SUCCEEDED(surface->GetDesc(&desc)) &&
        d3d::SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d::D3DPOOL_SYSTEMMEM,
                                                           &system, nullptr)) &&
        d3d::SUCCEEDED(device->GetRenderTargetData(surface, system))) {
        Surface copy;
        copy.attach(system);
        written = jpeg_writer.write_surface(jpeg_path, &copy) != 0;
    }
    // copy has gone out of scope by now, so nothing here still uses the surface.
    if (system) system->Release();
    surface->Release();
    texture_manager.release(target);
    return written;
}

int GameFileRecord::save_thumbnail(View3D& view) {
    char name[sizeof file_name];
    // The result is dropped: the method returns 1 even when no picture was written.
    save_view_thumbnail(view, thumbnail_name(name));
    return 1;
}
