#pragma once
#include <cstddef>
#include <cstdint>

namespace rt::sdl {

// Counters for checking the GPU renderer's economy (a debug aid, and what the tests look at).
struct RenderStats {
    uint64_t frames = 0;
    uint64_t uploads = 0;    // texture uploads (creation or re-upload after a change)
    uint64_t rasters = 0;    // shapes rasterised by the software renderer
    uint64_t evictions = 0;  // textures dropped because their picture died or was disposed
    uint64_t drawCalls = 0;  // quads submitted
    size_t liveTextures = 0;
};

}  // namespace rt::sdl
