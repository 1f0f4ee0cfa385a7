// CPU cost of one headless frame on the null device: a clear of the 1024×768 colour and depth buffers,
// then the present.
#include "platform/d3d/d3d9.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace d3d;

class NullDevice {
public:
    NullDevice() {
        set_backend(Backend::null);
        d3d9 = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d9) return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 1024;
        pp.BackBufferHeight = 768;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(d3d9->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &pp, &device)))
            device = nullptr;
    }
    ~NullDevice() {
        if (device) device->Release();
        if (d3d9) d3d9->Release();
    }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;

    IDirect3D9* d3d9 = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// range(0): the clear flags. Depth alone keeps the stencil bytes, so it is the masked path.
void null_frame(benchmark::State& state) {
    NullDevice null;
    if (!null.device) {
        state.SkipWithError("no null device");
        return;
    }
    uint32_t flags = uint32_t(state.range(0));
    uint32_t colour = 0xFF1E3C50;
    for (auto _ : state) {
        null.device->Clear(0, nullptr, flags, colour, 1.0f, 0);
        null.device->Present(nullptr, nullptr, nullptr, nullptr);
        colour ^= 0x00010101;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(null_frame)
    ->ArgName("flags")
    ->Arg(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)
    ->Arg(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
