/*
 * Turns a mesh or texture into GL objects on demand and caches the result on the asset itself, in
 * its gpu slot. A call first checks that the cached copy belongs to the same owner and a live
 * context, then compares versions. A match returns at once, while anything else is created or
 * refilled and stamped with the asset's current version. Mesh streams are packed one after another
 * into a single vertex buffer, and submesh indices into a single index buffer. The context must be
 * current, since a stale copy leads straight to GL calls.
 */
#include "engine/render/gl/gl_resources.h"

#include <cstring>

#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::gl {

// Streams are uploaded as they lie in memory.
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8 && sizeof(Color) == 16);

unsigned long long g_uploadCount = 0;

// Once the token has expired the names died with their context. Deleting them anyway could destroy
// unrelated objects that carry the same numbers in a newer context.
GpuMesh::~GpuMesh() {
    if (token.expired()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
}

GpuTexture::~GpuTexture() {
    if (!token.expired()) glDeleteTextures(1, &id);
}

namespace {

// Appends one stream as a contiguous block and reports its starting byte through offset. With 100
// vertices, positions fill bytes 0 to 1199, so normals start at 1200 and a following UV stream at
// 2400.
template <class T>
void Append(std::vector<uint8_t>& out, const std::vector<T>& v, size_t& offset) {
    offset = out.size();
    const size_t bytes = v.size() * sizeof(T);
    out.resize(out.size() + bytes);
    if (bytes) std::memcpy(out.data() + offset, v.data(), bytes);
}

// Uploads with glBufferData when growing, otherwise rewrites in place.
void Upload(GLenum target, size_t& capacity, const std::vector<uint8_t>& bytes, bool dynamic) {
    // Capacity never shrinks: going from 3200 bytes to 2000 rewrites the front and leaves the old
    // tail in place, unused. The dynamic hint therefore takes effect only when storage is
    // allocated.
    if (bytes.size() > capacity || capacity == 0) {
        glBufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                     dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        capacity = bytes.size();
    } else {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    }
}

}  // namespace

GpuMesh* PrepareMesh(const Mesh& mesh, const void* owner, const ContextToken& token) {
    auto* gpu = dynamic_cast<GpuMesh*>(mesh.gpu.get());
    // This only forgets the pointer. The asset still owns the old copy until a new one replaces it
    // below, and that copy's destructor decides whether GL deletes are due.
    if (gpu && (gpu->owner != owner || gpu->token.expired())) gpu = nullptr;
    if (gpu && gpu->version == mesh.version()) return gpu;
    const size_t n = mesh.vertices().size();
    if (n == 0) return nullptr;
    if (!gpu) {
        auto fresh = std::make_unique<GpuMesh>();
        fresh->owner = owner;
        fresh->token = token;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ebo);
        gpu = fresh.get();
        mesh.gpu = std::move(fresh);
    }
    ++g_uploadCount;
    std::vector<uint8_t> bytes;
    // Position, normal, UV, color and second UV add up to 56 bytes per vertex, so this avoids
    // regrowth for a mesh without bones. Bones add 32 more and may reallocate.
    bytes.reserve(n * 64);
    size_t posOff = 0, nrmOff = 0, uvOff = 0, colOff = 0, uv2Off = 0;
    Append(bytes, mesh.vertices(), posOff);
    // A stream counts only if it has exactly one entry per vertex. Four vertices with three
    // normals are drawn as if there were no normals, which keeps the GPU from reading past a short
    // block.
    const bool hasN = mesh.normals().size() == n, hasUV = mesh.uv().size() == n;
    const bool hasC = mesh.colors().size() == n, hasUV2 = mesh.uv2().size() == n;
    if (hasN) Append(bytes, mesh.normals(), nrmOff);
    if (hasUV) Append(bytes, mesh.uv(), uvOff);
    if (hasC) Append(bytes, mesh.colors(), colOff);
    if (hasUV2) Append(bytes, mesh.uv2(), uv2Off);
    // Bone influences as two float vectors: indices, then weights.
    const bool hasBones = mesh.boneWeights().size() == n;
    size_t boneOff = 0, weightOff = 0;
    if (hasBones) {
        std::vector<float> idx, wt;
        idx.reserve(n * 4);
        wt.reserve(n * 4);
        for (const BoneWeight& w : mesh.boneWeights()) {
            idx.insert(idx.end(), {static_cast<float>(w.boneIndex0), static_cast<float>(w.boneIndex1),
                                   static_cast<float>(w.boneIndex2), static_cast<float>(w.boneIndex3)});
            wt.insert(wt.end(), {w.weight0, w.weight1, w.weight2, w.weight3});
        }
        Append(bytes, idx, boneOff);
        Append(bytes, wt, weightOff);
    }

    const bool wide = mesh.indexFormat() == IndexFormat::UInt32;
    std::vector<uint8_t> indices;
    gpu->submeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // The offset is in bytes, not indices. After a first submesh of 6 indices, the second
        // starts at 12 with 16-bit indices or at 24 with 32-bit ones.
        GpuMesh::Range r{indices.size(), static_cast<GLsizei>(tris.size())};
        if (wide) {
            indices.resize(indices.size() + tris.size() * 4);
            std::memcpy(indices.data() + r.byteOffset, tris.data(), tris.size() * 4);
        } else {
            indices.resize(indices.size() + tris.size() * 2);
            auto* out = reinterpret_cast<uint16_t*>(indices.data() + r.byteOffset);
            for (size_t i = 0; i < tris.size(); ++i)
                out[i] = static_cast<uint16_t>(tris[i]);
        }
        gpu->submeshes.push_back(r);
    }
    gpu->indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;

    // The vertex array must be bound first because it records the index buffer binding and the
    // attribute pointers. Each pointer also captures the array buffer bound at the time of the
    // call.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    Upload(GL_ARRAY_BUFFER, gpu->vboBytes, bytes, mesh.dynamic());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
    if (!indices.empty()) Upload(GL_ELEMENT_ARRAY_BUFFER, gpu->eboBytes, indices, mesh.dynamic());
    auto attrib = [](GLuint loc, bool present, GLint size, GLenum type, size_t offset) {
        if (!present) {
            // The vertex array is reused across uploads, so a stream the mesh has since lost must
            // be switched off or it would keep its old offset.
            glDisableVertexAttribArray(loc);
            return;
        }
        glEnableVertexAttribArray(loc);
        // Stride 0 means tightly packed, which fits because each stream is its own block rather
        // than interleaved.
        glVertexAttribPointer(loc, size, type, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    };
    attrib(kPosition, true, 3, GL_FLOAT, posOff);
    attrib(kNormal, hasN, 3, GL_FLOAT, nrmOff);
    attrib(kUV, hasUV, 2, GL_FLOAT, uvOff);
    attrib(kColor, hasC, 4, GL_FLOAT, colOff);
    attrib(kUV2, hasUV2, 2, GL_FLOAT, uv2Off);
    attrib(kBoneIndices, hasBones, 4, GL_FLOAT, boneOff);
    attrib(kBoneWeights, hasBones, 4, GL_FLOAT, weightOff);
    // Unbinding keeps later index buffer binds from altering this mesh's vertex array.
    glBindVertexArray(0);
    gpu->version = mesh.version();
    return gpu;
}

GLuint PrepareTexture(const Texture& texture, const void* owner, const ContextToken& token) {
    auto* gpu = dynamic_cast<GpuTexture*>(texture.gpu.get());
    if (gpu && (gpu->owner != owner || gpu->token.expired())) gpu = nullptr;
    if (gpu && gpu->version == texture.version()) return gpu->id;
    const bool r8 = texture.format() == TextureFormat::R8;
    if (!gpu) {
        auto fresh = std::make_unique<GpuTexture>();
        fresh->owner = owner;
        fresh->token = token;
        glGenTextures(1, &fresh->id);
        gpu = fresh.get();
        texture.gpu = std::move(fresh);
    }
    ++g_uploadCount;
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    // Rows are packed without padding. Under the default alignment of 4, an R8 texture 5 pixels
    // wide would be read at 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = r8 ? GL_RED : GL_RGBA;
    // Existing storage can be rewritten only if size and format both match. A fresh copy starts at
    // 0 by 0, so a texture with real dimensions takes the allocating branch first.
    if (gpu->width == texture.width() && gpu->height == texture.height() && gpu->r8 == r8) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), format, GL_UNSIGNED_BYTE,
                        texture.pixelData().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0, format,
                     GL_UNSIGNED_BYTE, texture.pixelData().data());
        gpu->width = texture.width();
        gpu->height = texture.height();
        gpu->r8 = r8;
    }
    if (r8) {  // alpha-only: white with alpha = red
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    const bool mips = texture.mipmaps() && texture.filterMode != FilterMode::Point;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Mipmapped minification is chosen only when the chain was generated, since a texture lacking
    // its mip levels is incomplete and would not sample properly. Magnification has no mipmapped
    // modes.
    if (mips)
        min =
            texture.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat  ? GL_REPEAT
                       : texture.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE
                                                                    : GL_MIRRORED_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu->version = texture.version();
    return gpu->id;
}

}  // namespace engine::gl
