// The device object: creation and its choices, the dynamic buffers, presents around boxes, the gamma
// ramp, lost devices and resets.
#include "engine/display_preset.h"
#include "platform/d3d/window_image.h"
#include "platform/native_window.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/render3d_install.h"
#include "render3d/window3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/render3d/cursor_fixtures.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace d3d;
using test::DeviceObjectFixture;
using test::video_record;

// Drives the global device object through its whole life on a scripted null adapter: creation,
// drawing through the shared dynamic buffers, presents, loss, reset and release. Tests first
// arrange what start-up reads, namely marker files, the saved video mode, the brightness setting
// and the adapter's knobs, then call init() and read the result from the object or back from the
// device. Later tests wrap the object in a real window, or draw on both backends, where GL has to
// produce pixels and the null device keeps the clear colour. The object is global and outlives
// each test, so release must leave it ready for the next init().
class DeviceObjectTest : public DeviceObjectFixture {};

TEST_F(DeviceObjectTest, InitCreatesTheDeviceForTheSavedMode) {
    dir.write("VIDEO.DAT", video_record(800, 600, 60));
    ASSERT_EQ(device_object.init(), 1u);
    // A readable saved mode is used without asking; the creation failures below have no such file
    // and get the mode box first.
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_EQ(device_object.state, DeviceObject::state_device);
    EXPECT_EQ(device_object.initialised, 1u);
    EXPECT_EQ(device_object.present_parameters.BackBufferWidth, 800u);
    EXPECT_EQ(device_object.present_parameters.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(device_object.present_parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(current_display.resolution_index, 0);
    EXPECT_EQ(current_display.width, 800);
    EXPECT_EQ(device_object.depth_format, D3DFMT_D24S8);
    EXPECT_EQ(device_object.stencil_bits, 8u);
    EXPECT_EQ(device_object.clip_planes, 6u);
    EXPECT_EQ(device_object.cube_maps_supported, 1u);
    EXPECT_EQ(device_object.env_bump_water_supported, 1u);
    EXPECT_EQ(device_object.use_vertex_shaders, 1u); // shaders 2.0 with hardware processing
    EXPECT_EQ(device_object.shader_skinning, 1u);
    EXPECT_NE(device_object.back_buffer, nullptr);
    EXPECT_NE(device_object.depth_surface, nullptr);
    EXPECT_NE(device_object.index_buffer, nullptr);
    for (auto* b : device_object.vertex_buffers) EXPECT_NE(b, nullptr);
    // Each buffer of the chain was cleared and shown once.
    EXPECT_EQ(null_device_knobs().presents, 2u);
    // The chain has two buffers, so the position counts modulo 2 and two presents bring it back to
    // 0.
    EXPECT_EQ(device_object.flip_position, 0u);

    device_object.deinit();
    EXPECT_EQ(device_object.state, DeviceObject::state_none);
    EXPECT_EQ(device_object.device, nullptr);
    EXPECT_EQ(device_object.direct3d, nullptr);
}

// mixed and software say which marker file exists; the files are empty, since their presence alone
// counts. hardware_tnl says whether the adapter claims hardware transform and lighting.
struct MarkerCase {
    const char* name;
    bool mixed, software, hardware_tnl;
    int32_t processing;
    uint32_t usage;
};

class MarkerFiles : public DeviceObjectFixture, public ::testing::WithParamInterface<MarkerCase> {};

// The software marker wins over the mixed one, and mixed falls back to software when the adapter
// has no hardware transform and lighting. Mixed and software share one buffer usage, which differs
// from the hardware one.
TEST_P(MarkerFiles, ChooseTheVertexProcessing) {
    const MarkerCase& c = GetParam();
    if (c.mixed) dir.write("MIXEDVP.SYS", "");
    if (c.software) dir.write("SOFTVP.SYS", "");
    // Takes the capability away from the scripted adapter before init() asks for it; the fixture
    // resets the adapter after each test.
    if (!c.hardware_tnl) adapter().caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.vertex_processing, c.processing);
    EXPECT_EQ(device_object.dynamic_usage, c.usage);
    D3DDEVICE_CREATION_PARAMETERS created{};
    // Asks the device how it was created, so the choice is checked at its destination and not just
    // in the object's own field.
    device_object.device->GetCreationParameters(&created);
    uint32_t expected = c.processing == DeviceObject::processing_software ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                        : c.processing == DeviceObject::processing_mixed  ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                                          : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    EXPECT_EQ(created.BehaviorFlags, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarkerFiles,
    ::testing::Values(MarkerCase{"none", false, false, true, DeviceObject::processing_hardware, 0x208},
                      MarkerCase{"mixed", true, false, true, DeviceObject::processing_mixed, 0x218},
                      MarkerCase{"software", false, true, true, DeviceObject::processing_software, 0x218},
                      MarkerCase{"both", true, true, true, DeviceObject::processing_software, 0x218},
                      MarkerCase{"mixed_without_hardware_tnl", true, false, false, DeviceObject::processing_software,
                                 0x218}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

// One adapter as a list of the render target and depth formats it supports, with the back-buffer
// format that must be chosen for the given display format. 0 stands for no usable format.
struct FormatCase {
    const char* name;
    D3DFORMAT display;
    std::vector<D3DFORMAT> render_targets;
    std::vector<D3DFORMAT> depths;
    D3DFORMAT expected;
};

class BackBufferFormats : public DeviceObjectFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BackBufferFormats, AreTriedInTheirOrder) {
    const FormatCase& c = GetParam();
    AdapterDescription& a = adapter();
    a.render_target_formats = c.render_targets;
    a.depth_formats = c.depths;
    // Every pairing of display and back-buffer format passes the type check.
    a.device_types.clear();
    // With all type checks passing, the render target and depth lists alone decide the outcome.
    for (D3DFORMAT f : c.render_targets) a.device_types.push_back({c.display, f});
    // The choice needs just the Direct3D object to question the adapter, so no device is created
    // here.
    ASSERT_EQ(device_object.create_direct3d(), 1u);
    EXPECT_EQ(device_object.choose_back_buffer_format(0, c.display, false), c.expected);
}

// R8G8B8 stands first here, yet a 32-bit display still takes A8R8G8B8: the order of preference
// comes from the display format and not from the adapter's list.
const std::vector<D3DFORMAT> all_targets = {D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                            D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
const std::vector<D3DFORMAT> stencil_depths = {D3DFMT_D24S8};

// The second row leaves out A8R8G8B8 so that the next choice shows. The last row offers all
// targets but depth formats without stencil, and that alone leaves no format.
INSTANTIATE_TEST_SUITE_P(
    Table, BackBufferFormats,
    ::testing::Values(
        FormatCase{"display_32_takes_a8r8g8b8", D3DFMT_X8R8G8B8, all_targets, stencil_depths, D3DFMT_A8R8G8B8},
        FormatCase{"then_x8r8g8b8", D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, stencil_depths, D3DFMT_X8R8G8B8},
        FormatCase{"display_r5g6b5_takes_r5g6b5", D3DFMT_R5G6B5, all_targets, stencil_depths, D3DFMT_R5G6B5},
        FormatCase{"display_x1r5g5b5_takes_x1r5g5b5", D3DFMT_X1R5G5B5, all_targets, stencil_depths, D3DFMT_X1R5G5B5},
        FormatCase{"display_24_takes_r8g8b8", D3DFMT_R8G8B8, all_targets, stencil_depths, D3DFMT_R8G8B8},
        FormatCase{"d24x4s4_is_enough", D3DFMT_X8R8G8B8, all_targets, {D3DFMT_D24X4S4}, D3DFMT_A8R8G8B8},
        FormatCase{"no_stencil_depth_gives_none", D3DFMT_X8R8G8B8, all_targets, {D3DFMT_D16, D3DFMT_D24X8}, 0}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// D16 is offered as well but has no stencil, so the format with four stencil bits is taken and its
// count is recorded.
TEST_F(DeviceObjectTest, FourBitStencilDepthGivesFourStencilBits) {
    adapter().depth_formats = {D3DFMT_D24X4S4, D3DFMT_D16};
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.depth_format, D3DFMT_D24X4S4);
    EXPECT_EQ(device_object.stencil_bits, 4u);
}

// A lock reserves vertices behind the earlier ones of its kind, and the unlock returns the index
// of the first. When a request does not fit in the rest of the buffer, the contents are discarded
// and the position starts again at 0.
TEST_F(DeviceObjectTest, VertexLocksAppendUntilTheBufferWraps) {
    ASSERT_EQ(device_object.init(), 1u);
    uint8_t kind = VERTEX_STANDARD;
    ASSERT_NE(device_object.lock_vertices(kind, 16000), nullptr); // the first lock of a kind discards
    EXPECT_EQ(device_object.unlock_vertices(), 0u);
    device_object.lock_vertices(kind, 500); // 16500 would not fit: discard, start again at 0
    EXPECT_EQ(device_object.unlock_vertices(), 0u);
    device_object.lock_vertices(kind, 500);
    // The lock after the wrap took 0 to 499, so this one begins at 500 and the fill moves on to
    // 1000.
    EXPECT_EQ(device_object.unlock_vertices(), 500u);
    EXPECT_EQ(device_object.vertex_fill[kind], 1000u);
    // Other kinds keep their own positions.
    device_object.lock_vertices(VERTEX_SCREEN, 4);
    EXPECT_EQ(device_object.unlock_vertices(), 0u);
    // The unlock binds the buffer with the kind's stride and requests the kind.
    IDirect3DVertexBuffer9* bound = nullptr;
    // The offset starts at 1 and the stride at 0, neither of them a proper answer for this
    // binding.
    uint32_t offset = 1, stride = 0;
    device_object.device->GetStreamSource(0, &bound, &offset, &stride);
    EXPECT_EQ(bound, device_object.vertex_buffers[VERTEX_SCREEN]);
    // A screen vertex is four floats of position, a 32-bit colour and two texture coordinates: 16
    // + 4 + 8 = 28 bytes.
    EXPECT_EQ(stride, 28u);
    EXPECT_EQ(device_object.requested_vertex_kind, VERTEX_SCREEN);
    // GetStreamSource adds a reference to the buffer it returns, which has to be given back or the
    // buffer would outlive the device object's own release.
    if (bound) bound->Release();
}

// The return value is the place of the first index in the buffer, and the base is added to each
// index as it is copied. Source 0, 1, 2 with base 100 is stored as 100, 101, 102 behind the two
// indices already there.
TEST_F(DeviceObjectTest, PutIndicesAddsTheBase) {
    ASSERT_EQ(device_object.init(), 1u);
    const uint16_t first[2] = {7, 8};
    EXPECT_EQ(device_object.put_indices(first, 2, 0), 0u);
    const uint16_t source[3] = {0, 1, 2};
    uint32_t at = device_object.put_indices(source, 3, 100);
    EXPECT_EQ(at, 2u);
    void* data = nullptr;
    // The size is in bytes: five 16-bit indices, the two of the first call and the three of the
    // second.
    ASSERT_EQ(device_object.index_buffer->Lock(0, 10, &data, D3DLOCK_READONLY), D3D_OK);
    const auto* indices = static_cast<const uint16_t*>(data);
    EXPECT_EQ(indices[0], 7);
    EXPECT_EQ(indices[2], 100);
    EXPECT_EQ(indices[3], 101);
    EXPECT_EQ(indices[4], 102);
    device_object.index_buffer->Unlock();
}

TEST_F(DeviceObjectTest, OversizedLockIsFatal) {
    ASSERT_EQ(device_object.init(), 1u);
    // The call ends the process, so the test library runs it in a child process and compares the
    // exit code and message. The parentheses are escaped because the text is a regular expression.
    EXPECT_EXIT(device_object.lock_vertices(VERTEX_STANDARD, DeviceObject::dynamic_vertices + 1),
                ::testing::ExitedWithCode(254), "Cannot lock vertex buffer \\(D3DERR_INVALIDCALL\\)");
}

TEST_F(DeviceObjectTest, FlipPositionIsRestoredAroundABox) {
    ASSERT_EQ(device_object.init(), 1u);
    ASSERT_EQ(device_object.buffer_count(), 2);
    // After start-up the position is 0; three presents through two buffers leave it at 3 mod 2 =
    // 1, with the second buffer in front.
    for (int i = 0; i < 3; ++i) device_object.present();
    EXPECT_EQ(device_object.flip_position, 1u);
    install_render3d();
    uint32_t before = null_device_knobs().presents;
    // Shown between install_render3d() and uninstall_render3d(), so that the notice goes through
    // the renderer's preparation before a box and its restoring afterwards.
    error_reporter.message("%s", "a notice");
    uninstall_render3d();
    // One present brings the first buffer to the front, one more puts the chain back.
    EXPECT_EQ(null_device_knobs().presents - before, 2u);
    EXPECT_EQ(device_object.flip_position, 1u);
    // One more present brings the position to 0. From there both calls must do nothing, since a
    // needless present would show a stale buffer.
    device_object.present();
    before = null_device_knobs().presents;
    device_object.flip_to_first_buffer(); // already in front: nothing
    device_object.restore_flip_position();
    EXPECT_EQ(null_device_knobs().presents, before);
}

// A setting with the brightness it maps to and three samples of the ramp. Settings 1 to 10 span -1
// to 1, and values outside are pulled to the nearest end: 0 acts as 1 and 12 as 10.
struct BrightnessCase {
    int8_t setting;
    float brightness;
    uint16_t ramp0, ramp128, ramp255;
};

class Brightness : public DeviceObjectFixture, public ::testing::WithParamInterface<BrightnessCase> {};

// Each entry is (i + 128 * brightness) * 256, kept within 0 to 65535. At -1, entry 255 gives 127 *
// 256 = 32512 and entry 128 gives 0; at 1, entry 0 gives 32768 and entry 128 would give 65536, so
// it stops at 65535.
TEST_P(Brightness, SettingGivesTheRamp) {
    const BrightnessCase& c = GetParam();
    // Set before init(), which turns the setting into a ramp and puts it on the device.
    config_brightness = c.setting;
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_FLOAT_EQ(device_object.brightness, c.brightness);
    D3DGAMMARAMP ramp{};
    device_object.device->GetGammaRamp(0, &ramp);
    // Each sample is read from a different channel, so all three have to be filled.
    EXPECT_EQ(ramp.red[0], c.ramp0);
    EXPECT_EQ(ramp.green[128], c.ramp128);
    EXPECT_EQ(ramp.blue[255], c.ramp255);
}

INSTANTIATE_TEST_SUITE_P(Table, Brightness,
                         ::testing::Values(BrightnessCase{1, -1.0f, 0, 0, 32512},
                                           BrightnessCase{10, 1.0f, 32768, 65535, 65535},
                                           BrightnessCase{0, -1.0f, 0, 0, 32512}, // below the range
                                           BrightnessCase{12, 1.0f, 32768, 65535, 65535}));

struct FailureCase {
    const char* name;
    // A plain function pointer, which the lambdas in the table can convert to because they capture
    // nothing.
    void (*arrange)(NullDeviceKnobs&);
    const char* text;
};

class CreationFailures : public DeviceObjectFixture, public ::testing::WithParamInterface<FailureCase> {};

// No VIDEO.DAT is written, so the mode box is counted before the failure box. The last text shown
// must be the one for the step that was made to fail, and init() must report 0 and leave the
// object uninitialised.
TEST_P(CreationFailures, AreShownAndEndTheStartUp) {
    GetParam().arrange(null_device_knobs());
    EXPECT_EQ(device_object.init(), 0u);
    EXPECT_EQ(device_object.initialised, 0u);
    ASSERT_GE(boxes.shown_count(), 2u); // the mode box, then the failure
    EXPECT_EQ(boxes.text(boxes.shown_count() - 1), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFailures,
    ::testing::Values(
        FailureCase{"device", [](NullDeviceKnobs& k) { k.create_device_result = D3DERR_NOTAVAILABLE; },
                    "Create Device fails (D3DERR_NOTAVAILABLE)"},
        FailureCase{"caps", [](NullDeviceKnobs& k) { k.caps_fail = true; }, "Cannot retrieve device caps"},
        FailureCase{"back_buffer", [](NullDeviceKnobs& k) { k.back_buffer_fails = true; }, "Cannot create surface"},
        FailureCase{"depth", [](NullDeviceKnobs& k) { k.depth_surface_fails = true; }, "Cannot create z buffer"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(DeviceObjectTest, ClipPlanesAreProbedWhenTheCapsGiveNone) {
    adapter().caps.MaxUserClipPlanes = 0;
    // The null device refuses to enable more than three planes, which is how the probing finds its
    // limit.
    null_device_knobs().clip_plane_enable_limit = 3;
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.clip_planes, 3u);
    uint32_t enabled = 1;
    device_object.device->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    // Probing switches planes on to see what is accepted, so it must leave them off again;
    // otherwise the first draw would be clipped by planes nobody has set.
    EXPECT_EQ(enabled, 0u);
}

// Decided by the adapter's description alone: its capabilities are untouched, and with the default
// description the same adapter does get the bumped water. Cube maps stay available.
TEST_F(DeviceObjectTest, GeForce3NeverGetsBumpMappedWater) {
    adapter().description = "NVIDIA GeFORCE3 Ti 200";
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.env_bump_water_supported, 0u);
    EXPECT_EQ(device_object.cube_maps_supported, 1u);
}

TEST_F(DeviceObjectTest, VideoSettingsCanSwitchShaderSkinningOff) {
    // The last argument is the shader byte of the record. Clearing it turns off skinning by shader
    // but leaves vertex shaders themselves in use.
    dir.write("VIDEO.DAT", video_record(1024, 768, 60, 0));
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.use_vertex_shaders, 1u);
    EXPECT_EQ(device_object.shader_skinning, 0u);
}

TEST_F(DeviceObjectTest, LostDeviceIsResetWithItsCallbacksInOrder) {
    ASSERT_EQ(device_object.init(), 1u);
    std::vector<std::string> calls;
    // Writes the callback's id with + for a restore and - for a release, so one list shows both
    // the order and the direction of the calls.
    auto note = [](void* log, int restore, uint32_t id) {
        static_cast<std::vector<std::string>*>(log)->push_back(std::to_string(id) + (restore ? "+" : "-"));
    };
    DeviceLostCallback first{note, &calls, 1}, second{note, &calls, 2};
    device_object.add_lost_callback(&first);
    device_object.add_lost_callback(&second);
    // Linking the same node twice would damage the list, so the second call has to notice that it
    // is already linked.
    device_object.add_lost_callback(&first); // linked already: left alone

    // The answers are 0 for a working device, -1 while it is lost and cannot be reset yet, and 1
    // once a reset may be tried.
    EXPECT_EQ(device_object.check_lost(), 0);
    device_object.reset(); // not lost: nothing
    EXPECT_TRUE(calls.empty());
    null_device_knobs().cooperative_level = D3DERR_DEVICELOST;
    EXPECT_EQ(device_object.check_lost(), -1);
    null_device_knobs().cooperative_level = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(device_object.check_lost(), 1);

    // A failed reset releases but does not restore.
    null_device_knobs().reset_result = D3DERR_DEVICELOST;
    device_object.reset();
    // Releases run from the last callback added to the first, so that later users let go before
    // the ones they may build on.
    EXPECT_EQ(calls, (std::vector<std::string>{"2-", "1-"}));
    EXPECT_EQ(device_object.index_buffer, nullptr);

    calls.clear();
    null_device_knobs().reset_result = D3D_OK;
    device_object.present();
    device_object.reset();
    // The second attempt releases again although the failed one already did, so a callback must
    // accept two releases in a row. Restores then run in the order of adding.
    EXPECT_EQ(calls, (std::vector<std::string>{"2-", "1-", "1+", "2+"}));
    EXPECT_NE(device_object.index_buffer, nullptr);
    EXPECT_NE(device_object.back_buffer, nullptr);
    EXPECT_EQ(device_object.flip_position, 0u);

    device_object.remove_lost_callback(&first);
    device_object.remove_lost_callback(&first); // unlinked already: left alone
    // Removing the head must move both ends of the list to the one node left.
    EXPECT_EQ(device_object.lost_head, &second);
    EXPECT_EQ(device_object.lost_tail, &second);
    // The callbacks are locals and the device object is global, so both have to be unlinked before
    // the test returns.
    device_object.remove_lost_callback(&second);
}

TEST_F(DeviceObjectTest, ResetMakesTheNextFlushApplyEveryStateAgain) {
    ASSERT_EQ(device_object.init(), 1u);
    device_object.set_blend_mode(2);
    device_object.set_texture_mode(0);
    // Setting a mode only records a request; the flush makes it current. Without it there would be
    // no current codes for the reset to carry over.
    device_object.flush_states(0);
    ASSERT_EQ(device_object.blend_mode, 2);
    ASSERT_EQ(device_object.texture_mode, 0);
    EXPECT_EQ(device_object.alloc_light_index(), 0u);
    ASSERT_EQ(device_object.light_slots_in_use, 1u);
    // Moves the flip position off 0, so that its return to 0 after the reset is a real change.
    device_object.present();

    null_device_knobs().cooperative_level = D3DERR_DEVICENOTRESET;
    device_object.reset();
    null_device_knobs().cooperative_level = D3D_OK;

    EXPECT_EQ(device_object.flip_position, 0u);
    EXPECT_EQ(device_object.light_slots_in_use, 0u);
    // The codes current before the reset are requested again against unknown current ones.
    EXPECT_EQ(device_object.requested_blend_mode, 2);
    EXPECT_EQ(device_object.blend_mode, 0x202);
    EXPECT_EQ(device_object.requested_texture_mode, 0);
    EXPECT_EQ(device_object.texture_mode, 0x3000002);
    EXPECT_EQ(device_object.filter_mode, 5);
    EXPECT_EQ(device_object.raster_mode, -1);
    // -1 marks a state as unknown. A remembered value left here could make a later set look
    // unnecessary although the device is back at its defaults.
    for (int32_t v : device_object.render_state_cache) EXPECT_EQ(v, -1);
    for (auto* t : device_object.stage_textures) EXPECT_EQ(t, nullptr);
    // Dynamic buffers are new: the first lock of a kind starts at 0 again.
    device_object.lock_vertices(VERTEX_SCREEN, 3);
    EXPECT_EQ(device_object.unlock_vertices(), 0u);
}

TEST_F(DeviceObjectTest, DeinitLeavesNothingForTheNextInit) {
    ASSERT_EQ(device_object.init(), 1u);
    d3d::D3DLIGHT9 light{};
    light.Type = d3d::D3DLIGHT_DIRECTIONAL;
    for (uint32_t i = 0; i < 2; ++i) {
        uint32_t index = device_object.alloc_light_index();
        device_object.device->SetLight(index, &light);
        // An enabled light keeps its index taken; without this the second allocation would hand
        // out 0 again.
        device_object.device->LightEnable(index, 1);
    }
    ASSERT_EQ(device_object.light_slots_in_use, 2u);
    // From here each kind of leftover is produced in turn: a moved flip position, a changed blend
    // mode, a partly filled vertex buffer and a linked callback.
    device_object.present();
    device_object.set_blend_mode(2);
    device_object.flush_states(0);
    device_object.lock_vertices(VERTEX_SCREEN, 3);
    device_object.unlock_vertices();
    DeviceLostCallback callback{[](void*, int, uint32_t) {}, nullptr, 0};
    device_object.add_lost_callback(&callback);

    device_object.deinit();
    // Release also unlinks the callbacks and clears their owner, so the node no longer points at
    // the object and can be added again.
    EXPECT_EQ(callback.owner, nullptr);
    EXPECT_EQ(device_object.lost_head, nullptr);
    EXPECT_EQ(device_object.light_slots_in_use, 0u);
    EXPECT_EQ(device_object.flip_position, 0u);
    // Compared with a newly made RenderStates, so the test holds whatever the default code is.
    EXPECT_EQ(device_object.requested_blend_mode, RenderStates().requested_blend_mode);

    // A second start on the same object must behave like the first: light index 0, one slot in
    // use, and vertices from 0.
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.alloc_light_index(), 0u);
    EXPECT_EQ(device_object.light_slots_in_use, 1u);
    device_object.lock_vertices(VERTEX_SCREEN, 3);
    EXPECT_EQ(device_object.unlock_vertices(), 0u);
}

// An allocation returns the lowest index whose light is not enabled, and does not reserve it:
// index 1 is given out twice until its light is switched on.
TEST_F(DeviceObjectTest, LightIndicesAreReusedWhenTheirLightIsOff) {
    ASSERT_EQ(device_object.init(), 1u);
    EXPECT_EQ(device_object.alloc_light_index(), 0u);
    device_object.device->LightEnable(0, 1);
    EXPECT_EQ(device_object.alloc_light_index(), 1u);
    EXPECT_EQ(device_object.alloc_light_index(), 1u); // light 1 was never set
    device_object.device->LightEnable(1, 1);
    EXPECT_EQ(device_object.alloc_light_index(), 2u);
    device_object.device->LightEnable(0, 0);
    EXPECT_EQ(device_object.alloc_light_index(), 0u);
    // Counts the slots up to the highest index handed out, not the lights that are on; at this
    // point only light 1 is enabled.
    EXPECT_EQ(device_object.light_slots_in_use, 3u);
}

TEST_F(DeviceObjectTest, ErrorTextNamesTheCode) {
    EXPECT_STREQ(DeviceObject::error_text(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    // A code missing from the table still gives a printable text, so messages can use the result
    // directly.
    EXPECT_STREQ(DeviceObject::error_text(0x7654321), "Unknown Error");
}

// Expected answers for one format. 0 bytes means no whole number of bytes per pixel is given, 0
// bits that it is not taken as a display format, and code -1 that it has no code of its own.
struct BytesCase {
    D3DFORMAT format;
    uint32_t bytes, bits;
    int32_t code;
};

class FormatHelpers : public ::testing::TestWithParam<BytesCase> {};

TEST_P(FormatHelpers, FollowTheFormatTables) {
    const BytesCase& c = GetParam();
    EXPECT_EQ(format_bytes_per_pixel(c.format), c.bytes);
    EXPECT_EQ(display_format_bits(c.format), c.bits);
    EXPECT_EQ(from_d3d_format(c.format), c.code);
    // A1R5G5B5 and X1R5G5B5 share code 2, and the way back gives X1R5G5B5, so the round trip
    // cannot hold for the other one.
    if (c.code > 0 && c.format != D3DFMT_A1R5G5B5) {
        EXPECT_EQ(to_d3d_format(c.code), c.format);
    }
}

// The depth formats show that the helpers are independent: they have a pixel size but neither
// display bits nor a code. DXT1 is stored in blocks, so a size per pixel does not apply.
INSTANTIATE_TEST_SUITE_P(Table, FormatHelpers,
                         ::testing::Values(BytesCase{D3DFMT_A8R8G8B8, 4, 32, 11}, BytesCase{D3DFMT_X8R8G8B8, 4, 32, 7},
                                           BytesCase{D3DFMT_R8G8B8, 3, 0, 5}, BytesCase{D3DFMT_R5G6B5, 2, 16, 3},
                                           BytesCase{D3DFMT_A1R5G5B5, 2, 16, 2}, BytesCase{D3DFMT_X1R5G5B5, 2, 16, 2},
                                           BytesCase{D3DFMT_A2R10G10B10, 0, 16, -1}, BytesCase{D3DFMT_P8, 1, 0, 8},
                                           BytesCase{D3DFMT_V8U8, 2, 0, 31}, BytesCase{D3DFMT_D24X4S4, 4, 0, -1},
                                           BytesCase{D3DFMT_D15S1, 2, 0, -1}, BytesCase{D3DFMT_DXT1, 0, 0, -1}));

TEST(FormatCodes, UnknownCodesGiveNoFormat) {
    // Code 4 lies between two codes in use, 3 and 5, but stands for no format itself.
    EXPECT_EQ(to_d3d_format(4), 0u);
    EXPECT_EQ(index_format(), D3DFMT_INDEX16);
}

TEST(DisplayPresets, OnlyTwoExist) {
    EXPECT_EQ(display_preset(2), nullptr);
    EXPECT_EQ(display_preset(-1), nullptr);
    use_display_preset(0);
    // An unknown preset must leave the current one alone, so the values of preset 0 are still
    // expected after this call.
    use_display_preset(2);
    EXPECT_EQ(current_display.width, 800);
    // Right and bottom limits are the last pixel and not the size: 799 for a width of 800, 767 for
    // a height of 768.
    EXPECT_EQ(current_display.mouse_right, 799);
    use_display_preset(1);
    EXPECT_EQ(current_display.view_bottom, 767);
    EXPECT_EQ(current_display.panel_width, 1024);
}

// ---- The 3D window and a frame through the dynamic buffers ----

// The window's start-up reads the cursor files.
class Window3DTest : public DeviceObjectFixture {
protected:
    // The files go into the scratch folder after the base set-up and before a window is created,
    // since its start-up reads them.
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        copy_game_cursor_files(dir);
    }
};

TEST_F(Window3DTest, OpensShowsAFrameAndClosesCleanly) {
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    Window3D app;
    // The constructor already registers the object as the instance, before any window exists.
    ASSERT_EQ(Window3D::instance(), &app);
    ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    EXPECT_EQ(main_window_handle, app.window_handle);
    uint32_t before = null_device_knobs().presents;
    device_object.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF1E3C50, 1.0f, 0);
    app.end_frame();
    // Ending a frame presents exactly once; counting starts after create(), whose start-up makes
    // presents of its own.
    EXPECT_EQ(null_device_knobs().presents, before + 1);
    // Closing the window releases the device while the window still exists.
    platform::default_window_proc(app.window_handle, platform::WM_CLOSE, 0, 0);
    EXPECT_EQ(app.closing, 1);
    // By the time the close message has been handled the device is gone and the global handle is
    // cleared, so later code can tell that no window is left to draw on.
    EXPECT_EQ(device_object.state, DeviceObject::state_none);
    EXPECT_EQ(main_window_handle, nullptr);
    EXPECT_TRUE(platform::quit_message_posted());
    EXPECT_FALSE(platform::pump_messages());
    // The device has already been released by the close, so this second clean-up has to cope with
    // having nothing left to release.
    app.deinit();
}

TEST_F(Window3DTest, HandsItsWindowAndSwapEffectToTheDevice) {
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    Window3D app;
    ASSERT_TRUE(app.create(nullptr, "Tidewild"));
    EXPECT_EQ(device_object.present_parameters.hDeviceWindow, app.window_handle);
    EXPECT_EQ(device_object.present_parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    // The tick-rate flag asks for the flip swap effect at the next start-up.
    device_object.deinit();
    // Releasing the device also forgets the window it was given; the next init() has to hand it
    // over again.
    EXPECT_EQ(device_object.window.window, nullptr);
    // Set between release and start-up because the present parameters are built there. A flag
    // changed on a running device would not alter its swap effect.
    app.tick_rate_flag = 1;
    // Starts the device again on the window that is already open, as the unchanged handle below
    // shows.
    ASSERT_TRUE(app.init());
    EXPECT_EQ(device_object.present_parameters.hDeviceWindow, app.window_handle);
    EXPECT_EQ(device_object.present_parameters.SwapEffect, D3DSWAPEFFECT_FLIP);
    app.deinit();
    EXPECT_EQ(device_object.state, DeviceObject::state_none);
}

class Window3DBackend : public DeviceObjectFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        copy_game_cursor_files(dir);
    }
};

// The null device runs without GL behind its window; a GL device has its context on it.
TEST_P(Window3DBackend, HasGLBehindItsWindowOnlyForTheGLDevice) {
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    // The base set-up has selected the null backend, so the parameter is applied here, before
    // create() makes the window and its device. The fixture's TearDown puts the old backend back.
    d3d::set_backend(GetParam());
    Window3D app;
    if (!app.create(nullptr, "Tidewild")) {
        // Only GL may be missing on a machine. If the null device fails to start, that is an error
        // and not a reason to skip.
        ASSERT_EQ(GetParam(), Backend::gl);
        app.deinit();
        GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    EXPECT_EQ(platform::window_has_gl(app.window_handle), GetParam() == Backend::gl);
    app.deinit();
}

INSTANTIATE_TEST_SUITE_P(Backends, Window3DBackend, ::testing::Values(Backend::null, Backend::gl),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::gl ? std::string("gl") : std::string("null");
                         });

class DynamicTriangle : public DeviceObjectFixture, public ::testing::WithParamInterface<Backend> {};

// Sends one triangle through the dynamic vertex buffer: fill, request the modes, flush them, draw,
// read back. The flush has to come before the draw, since a requested mode has no effect on the
// device until then.
TEST_P(DynamicTriangle, IsDrawnAt800x600AndReadBack) {
    d3d::set_backend(GetParam());
    dir.write("VIDEO.DAT", video_record(800, 600, 60));
    if (!device_object.init()) {
        ASSERT_EQ(GetParam(), Backend::gl);
        GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    ASSERT_EQ(device_object.present_parameters.BackBufferWidth, 800u);
    IDirect3DDevice9* d = device_object.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Matches the 28-byte screen vertex. Positions are in pixels already and rhw is 1, so no
    // transform is applied to them.
    struct {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    } triangle[3] = {{100, 100, 0.5f, 1, 0xFFFF8000, 0, 0},
                     {100, 500, 0.5f, 1, 0xFFFF8000, 0, 0},
                     {700, 100, 0.5f, 1, 0xFFFF8000, 0, 0}}; // kept by the default raster mode's culling
    device_object.put_screen_vertices(triangle, 3);
    device_object.set_blend_mode(2);   // unlit, no depth
    device_object.set_texture_mode(0); // the diffuse colour alone
    device_object.flush_states(0);
    d->BeginScene();
    // The middle argument counts from the first vertex of the last lock, not from the start of the
    // buffer; the last is the number of triangles.
    device_object.draw_dynamic(4, 0, 1);
    d->EndScene();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));
    ASSERT_EQ(image.width, 800u);
    bool pixels = GetParam() == Backend::gl;
    // (150, 150) is inside: 50 / 600 + 50 / 400 = 0.21, below 1. (650, 450) gives 1.79 and lies
    // beyond the slanted edge, and (50, 50) is left of and above the triangle. The null device
    // draws nothing, so there the clear colour is expected.
    EXPECT_TRUE(test::pixel_near(image, 150, 150, pixels ? 0xFFFF8000 : 0xFF000000, 1));
    EXPECT_TRUE(test::pixel_near(image, 650, 450, 0xFF000000, 0));
    EXPECT_TRUE(test::pixel_near(image, 50, 50, 0xFF000000, 0));
    device_object.present();
}

// Gives each possible offset error its own visible result. A draw that ignored the vertex offset
// or the index offset would show the red or blue quad, or parts of them, at the sides and not the
// green one in the middle.
TEST_P(DynamicTriangle, IndexedDrawsCountFromTheLockedVerticesAndIndices) {
    d3d::set_backend(GetParam());
    dir.write("VIDEO.DAT", video_record(800, 600, 60));
    if (!device_object.init()) {
        ASSERT_EQ(GetParam(), Backend::gl);
        GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    // Corners top left, top right, bottom left, bottom right of [x0, x1) × [250, 350).
    auto corners = [](ScreenVertex* out, float x0, float x1, uint32_t colour) {
        // The order matches the index pattern 0 1 2, 2 1 3, which splits the rectangle along the
        // diagonal from top right to bottom left.
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {250, 250, 350, 350};
        for (int i = 0; i < 4; ++i) out[i] = {xs[i], ys[i], 0.5f, 1, colour, 0, 0};
    };
    IDirect3DDevice9* d = device_object.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Red on the left first, so that the next lock starts at vertex 4: blue on the right, green between.
    ScreenVertex first[4], second[8];
    corners(first, 50, 150, 0xFFFF0000);
    corners(second, 650, 750, 0xFF0000FF);
    corners(second + 4, 350, 450, 0xFF00FF00);
    EXPECT_EQ(device_object.put_screen_vertices(first, 4), 0u);
    EXPECT_EQ(device_object.put_screen_vertices(second, 8), 4u);
    // Indices likewise after six others: the draw's first index is 6 past the lock's first.
    const uint16_t quad[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(device_object.put_indices(quad, 6, 0), 0u);
    // The return value 6 confirms that the buffer was not restarted, so the offset tested below is
    // a real one.
    EXPECT_EQ(device_object.put_indices(quad, 12, 0), 6u);
    device_object.set_blend_mode(2);
    device_object.set_texture_mode(0);
    device_object.set_raster_mode(2); // no culling
    device_object.flush_states(0);
    d->BeginScene();
    // The lock begins at index 6, so the draw starts at buffer index 12 and reads 4, 5, 6, 6, 5,
    // 7. The vertex lock began at 4, which turns these into vertices 8 to 11, the green corners.
    device_object.draw_dynamic_indexed(4, 6, 2); // the green quad: vertices 4 + 4 .. 4 + 7
    d->EndScene();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));
    bool pixels = GetParam() == Backend::gl;
    EXPECT_TRUE(test::pixel_near(image, 400, 300, pixels ? 0xFF00FF00 : 0xFF000000, 1));
    EXPECT_TRUE(test::pixel_near(image, 100, 300, 0xFF000000, 0));
    EXPECT_TRUE(test::pixel_near(image, 700, 300, 0xFF000000, 0));
    // Ten rows above the quad's upper edge at 250, so this shows that the green area ends where it
    // should.
    EXPECT_TRUE(test::pixel_near(image, 400, 240, 0xFF000000, 0));
}

TEST_P(DynamicTriangle, BrightnessLightensTheShownWindow) {
    d3d::set_backend(GetParam());
    config_brightness = 10; // the brightest setting: every channel raised by half
    dir.write("VIDEO.DAT", video_record(800, 600, 60));
    if (!device_object.init()) {
        ASSERT_EQ(GetParam(), Backend::gl);
        GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    // Asked for before the present, because the picture is taken when the frame is shown. The ramp
    // acts on the shown window, so reading the back buffer would not answer the question.
    keep_window_image(device_object.device, true);
    device_object.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF004080, 1.0f, 0);
    device_object.present();
    test::Image shown;
    if (GetParam() == Backend::null) {
        // The null device shows nothing, so there is no picture to compare and the test ends here.
        EXPECT_FALSE(window_image(device_object.device, shown.width, shown.height, shown.pixels));
        return;
    }
    ASSERT_TRUE(window_image(device_object.device, shown.width, shown.height, shown.pixels));
    // The 800 × 600 frame fills the width of the layer's own window; v = (i + 128) / 256 of full scale.
    EXPECT_TRUE(test::pixel_near(shown, shown.width / 2, shown.height / 2, 0xFF80C0FF, 2));
    device_object.set_brightness(0.0f);
    // Setting the brightness does not reach the device by itself; the ramp has to be applied, and
    // a new frame drawn and presented, before the window changes. At 0 the ramp leaves colours as
    // they are.
    device_object.apply_gamma_ramp();
    device_object.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF004080, 1.0f, 0);
    device_object.present();
    ASSERT_TRUE(window_image(device_object.device, shown.width, shown.height, shown.pixels));
    EXPECT_TRUE(test::pixel_near(shown, shown.width / 2, shown.height / 2, 0xFF004080, 2));
}

INSTANTIATE_TEST_SUITE_P(Backends, DynamicTriangle, ::testing::Values(Backend::gl, Backend::null),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::gl ? "gl" : "null";
                         });

} // namespace
