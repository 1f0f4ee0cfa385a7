#pragma once
// The fixed-function pipeline on GLSL: one generated program per state key, compiled on first use and
// kept until release. The GL backend binds it at every draw without a shader and releases it with its
// context.
#include <cstdint>
#include <memory>

#include "platform/d3d/device_state.h"

namespace d3d {

class FfpPipeline {
public:
    FfpPipeline();
    ~FfpPipeline();
    FfpPipeline(const FfpPipeline&) = delete;
    FfpPipeline& operator=(const FfpPipeline&) = delete;

    // With the GL context current: makes the program for this state current and sets its uniforms (the
    // backend has applied blending, depth, stencil, culling, masks, scissor and samplers). False when the
    // draw cannot be done; it is then skipped.
    bool bind(const DeviceState& state, const VertexLayout& layout);
    // The GL context is going away: deletes every program made.
    void release();

    // Programs linked since construction (failed links included); the cache keeps each key's program.
    uint32_t compile_count() const { return compiles; }
    // Keys whose program did not link (their draws are skipped).
    uint32_t link_failures() const { return failures; }
    uint32_t program_count() const;

private:
    struct Cache;
    std::unique_ptr<Cache> cache;
    uint32_t compiles = 0;
    uint32_t failures = 0;
};

// The layer's one pipeline.
FfpPipeline& ffp_pipeline();

} // namespace d3d
