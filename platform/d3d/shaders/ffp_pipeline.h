#pragma once
// The fixed-function pipeline on GLSL: one generated program per state key, compiled on first use and
// kept until release. Install it with set_fixed_function_pipeline.
#include <cstdint>
#include <memory>

#include "platform/d3d/device_state.h"

namespace d3d {

class FfpPipeline : public FixedFunctionPipeline {
public:
    FfpPipeline();
    ~FfpPipeline() override;
    FfpPipeline(const FfpPipeline&) = delete;
    FfpPipeline& operator=(const FfpPipeline&) = delete;

    bool bind(const DeviceState& state, const VertexLayout& layout) override;
    void release() override;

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

// The process's pipeline, installed on first call.
FfpPipeline& ffp_pipeline();

} // namespace d3d
