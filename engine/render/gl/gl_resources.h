#pragma once
// GPU copies of meshes and textures. Each remembers the backend that made it and a token that expires with
// that backend's context, so that a copy outliving its context is dropped without GL calls.

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/render/gpu_resource.h"

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

using ContextToken = std::shared_ptr<int>;

class GpuMesh : public GpuResource {
public:
    ~GpuMesh() override;
    const void* owner = nullptr;
    std::weak_ptr<int> token;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t vboBytes = 0, eboBytes = 0;
    struct Range {
        size_t byteOffset;
        GLsizei count;
    };
    std::vector<Range> submeshes;
};

class GpuTexture : public GpuResource {
public:
    ~GpuTexture() override;
    const void* owner = nullptr;
    std::weak_ptr<int> token;
    GLuint id = 0;
    int width = 0, height = 0;
    bool r8 = false;
};

// Counts uploads; an upload changes the current VAO and texture bindings, so binding caches reset when it
// moves.
extern unsigned long long g_uploadCount;

// Uploads when missing, stale, or made by another backend; returns null for an empty mesh.
GpuMesh* PrepareMesh(const Mesh& mesh, const void* owner, const ContextToken& token);
GLuint PrepareTexture(const Texture& texture, const void* owner, const ContextToken& token);

}  // namespace engine::gl
