#pragma once
// A backend's copy of an asset (buffers, textures). The asset owns it so that it dies with the asset; the
// backend compares `version` with the asset's version to know when to upload again.

#include <cstdint>

namespace engine {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    uint64_t version = 0;
};

}  // namespace engine
