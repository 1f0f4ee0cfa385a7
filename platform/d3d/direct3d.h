/*
 * Declares the IDirect3D9 object through which a program asks about display adapters and their
 * formats and then creates a device. An instance is built from a backend choice and a list of
 * adapter descriptions, and the queries name an adapter by its index. Its lifetime follows COM
 * reference counting rather than plain C++ ownership, so holders pair AddRef with Release.
 */
#pragma once
// The Direct3D interface (inside platform/d3d only).
#include "platform/d3d/null_adapter.h"

namespace d3d {

class Direct3D final : public IDirect3D9 {
public:
    Direct3D(Backend kind, std::vector<AdapterDescription> adapters);

    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override;
    uint32_t GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT display_format, D3DFORMAT back_buffer_format,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, uint32_t usage,
                              D3DRESOURCETYPE resource_type, D3DFORMAT check_format) override;
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                   D3DFORMAT render_target_format, D3DFORMAT depth_format) override;
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, WindowHandle focus_window, uint32_t behaviour,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    const AdapterDescription* adapter(uint32_t index) const;
    bool accepts(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const;

    Backend kind;
    std::vector<AdapterDescription> adapters;

private:
    // The object is born with its creator's reference already counted, so the first AddRef returns
    // 2 and the creator owes one Release without having called AddRef.
    uint32_t refs = 1;
};

} // namespace d3d
