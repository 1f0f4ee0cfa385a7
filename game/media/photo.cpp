/*
 * Records which animals a photo shows and writes its pictures. detect_content compares the animals
 * in the main view with the subject table and sets bits in flags; write_flags and read_flags carry
 * those bits to and from the side file. The pictures are made separately by take, which reads the
 * finished frame back from the graphics device. The three paths must be filled in before the
 * methods that use files are called.
 */
#include "game/media/photo.h"

#include "engine/display_preset.h"
#include "engine/sound/sound_man.h"
#include "game/app/park_view_shell.h"
#include "game/media/picture_scaling.h"
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"
#include "units/unit.h"
#include "world/park/zoo_grid.h"
#include "world/park_drawing_side.h"

#include <algorithm>
#include <cstddef>

// Each flag is a bit of its own, and these bits are stored in the side files, so changing a flag
// value changes what photos already on disk are taken to show.
const PhotoSubject photo_subjects[photo_subject_count] = {
    {1, 12, 1, "photo_1_african_elephant"},
    {2, 14, 1, "photo_1_giraffe_eating"},
    {4, 16, 2, "photo_2_hippo"},
    {8, 18, 1, "photo_1_red_kangaroo"},
    {16, 15, 1, "photo_1_gorilla_carrying_a_baby_on_its_back"},
    {32, 22, 1, "photo_1_african_lion_roaring"},
    {64, 24, 1, "photo_1_mandrill_scratching"},
    {128, 26, 1, "photo_1_ostrich_sleeping"},
    {256, 29, 6, "photo_12_emperor_penguins_with_1_running"},
    {512, 32, 1, "photo_1_white_rhino"},
    {1024, 6, 1, "photo_1_cheetah_drinking_water"},
    {2048, 4, 1, "photo_1_polar_bear_standing_and_looking_around"},
};

namespace {

// Drawn in the last frame, with a model whose box meets the view.
bool in_view(Unit& unit, View3D& view) {
    Actor* actor = unit.actor;
    if (!actor || !actor->visible || !actor->model || !actor->frame) return false;
    // The sphere becomes a cube with sides of twice the radius. The cube is larger than the
    // sphere, so an animal just outside the edge of the view may still count.
    const Sphere sphere = actor->get_bounding_sphere(true);
    const Vec3 r{sphere.radius, sphere.radius, sphere.radius};
    const Box box{vec3_sub(sphere.centre, r), vec3_add(sphere.centre, r)};
    const int32_t seen = view.classify_box(box);
    return seen == 1 || seen == 2;
}

// Both pictures from the current render target; nothing without a device.
void capture(const Photo& photo, View3D& view) {
    d3d::IDirect3DDevice9* device = device_object.device;
    d3d::IDirect3DSurface9* target = nullptr;
    if (!device || d3d::FAILED(device->GetRenderTarget(0, &target)) || !target) return;
    // GetRenderTargetData copies only into a system-memory surface of the same size and format,
    // hence the description is read first.
    d3d::D3DSURFACE_DESC desc{};
    d3d::IDirect3DSurface9* copy = nullptr;
    if (d3d::SUCCEEDED(target->GetDesc(&desc)) &&
        d3d::SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d::D3DPOOL_SYSTEMMEM,
                                                           &copy, nullptr))) {
        Surface frame;
        frame.attach(copy);
        copy->Release();
        if (d3d::SUCCEEDED(device->GetRenderTargetData(target, frame.surface))) {
            // A view without a size uses the whole target, and a larger one is cut to it: on a
            // target 1024 wide, view widths of 0 and 1400 both give 1024.
            const int32_t w = std::clamp(view.width > 0 ? view.width : int32_t(desc.Width), 1, int32_t(desc.Width));
            const int32_t h = std::clamp(view.height > 0 ? view.height : int32_t(desc.Height), 1, int32_t(desc.Height));
            write_scaled_picture(frame, w, h, Photo::photo_width, Photo::photo_height, photo.photo_path);
            write_scaled_picture(frame, w, h, Photo::thumbnail_width, Photo::thumbnail_height, photo.thumbnail_path);
        }
        frame.deinit();
    }
    // GetRenderTarget added a reference, which is given back on every path that got a target.
    target->Release();
}

} // namespace

void Photo::detect_content() {
    ZooGrid* zoo = grid_of(park_view_shell().current_zoo());
    View3D* view = park_drawing_side().main_view();
    if (!zoo || !view) return;
    int32_t counts[photo_subject_count] = {};
    // List positions run from 1 to count.
    for (int32_t k = zoo->list(list_animals).count; k >= 1; --k) {
        Unit* animal = unit_of(zoo->unit_at(list_animals, k));
        if (!animal || !in_view(*animal, *view)) continue;
        for (int i = 0; i < photo_subject_count; ++i)
            if (photo_subjects[i].subspecies == animal->subspecies()) ++counts[i];
    }
    for (int i = 0; i < photo_subject_count; ++i)
        if (counts[i] > 0 && counts[i] >= photo_subjects[i].needed) set_flag(photo_subjects[i].flag);
}

bool Photo::write_flags() const {
    // Shifts fix the byte order whatever the processor: flags 260 (256 + 4) are written as 4, 1,
    // 0, 0.
    const uint8_t bytes[4] = {uint8_t(flags), uint8_t(flags >> 8), uint8_t(flags >> 16), uint8_t(flags >> 24)};
    return platform::fs_write_replacing(flags_path, bytes, 4);
}

bool Photo::read_flags() {
    // Cleared before the file is opened, so that no failure leaves flags from an earlier read.
    flags = 0;
    const int handle = platform::fs_open_read(flags_path);
    if (handle == -1) return false;
    uint8_t bytes[4] = {};
    uint32_t got = 0;
    const bool ok = platform::fs_read(handle, bytes, 4, &got) && got == 4;
    platform::fs_close(handle);
    if (ok) flags = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return ok;
}

void Photo::take(View3D& view) {
    // The capture comes before the white quad is drawn, which keeps the flash out of the picture.
    capture(*this, view);
    overlay_2d.draw_quad(0, 0, current_display.width - 1, current_display.height - 1, {255, 255, 255, 0x99});
    sound_man.play(shutter_sound, nullptr);
}
