/*
 * Builds meshes, materials, textures, sprites and particle settings from JSON, and registers the
 * loaders that do the same for asset files. A string usually names an asset and goes through
 * AssetLoaders, whose mesh and material loaders parse the file and come back to the same readers
 * with a context that resolves no objects. Failures travel as false or a null pointer with the
 * reason in ctx.error, and keyed helpers put their key in front on the way out. Asset fields are
 * replaced only after a complete read, while settings structs are filled in place, so keys left
 * out keep their current values.
 */
#include "engine/render/render_fields.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/mesh_builder.h"
#include "engine/scene/asset_ref.h"

// JSON forms:
//   mesh:     "Cube" | "Sphere" | "Capsule" | "Cylinder" | "Plane" | "Quad" (shared primitive), a path to a
//             .json file holding a mesh object, or an object: {"primitive": "Cube", "size": [x, y, z]},
//             {"primitive": "Sphere", "radius": r}, {"primitive": "Capsule" | "Cylinder", "radius",
//             "height"},
//             {"primitive": "Plane", "width", "depth", "subdivisions"}, {"primitive": "Quad", "width",
//             "height"}, or {"vertices": [[x, y, z]...], "triangles": [i...] | "submeshes": [[i...]...],
//             "uv", "uv2", "normals" (recalculated when absent), "colors", "boneWeights": [[bone, weight,
//             ...] per vertex, one to four pairs], "bindposes": [[16 floats, column-major] per bone]}.
//   material: a path to a .json file holding a material object, or {"name", "shader": "Lit" | "Unlit" |
//             "Transparent" | "Particle" | "Sky", "color": [r, g, b, a], "mainTexture", "mainTextureOffset",
//             "mainTextureScale", "secondaryTexture", "secondaryTextureOffset", "secondaryTextureScale",
//             "floats": {"_Offset": 0}, "colors": {"_Name": [r, g, b, a]}}.
//   texture:  a path to an image, or {"path", "width", "height", "color", "filter": "Point" | "Bilinear" |
//             "Trilinear", "wrap": "Repeat" | "Clamp" | "Mirror", "alphaOnly": bool}.
//   sprite:   a texture form (whole texture), or {"texture", "rect": [x, y, w, h], "pivot": [x, y],
//             "pixelsPerUnit"}.
//   curve:    a number, [min, max] or {"min", "max"}.

namespace engine {

namespace {

using json = nlohmann::json;

// Parses with exceptions turned off, so malformed text comes back as a discarded value and is
// reported through error, just like a file that cannot be opened. Both messages already contain
// the path.
bool ReadFile(const std::string& path, json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) {
        error = path + " is not valid JSON";
        return false;
    }
    return true;
}

// Reads an optional key: when it is absent or null the call succeeds and value keeps what the
// caller put there, which is how defaults work throughout. On failure the key is put before the
// inner message, so nested reads build a trail such as "mainTexture: color: ..." that leads to the
// bad entry.
template <class T>
bool Get(const json& obj, const char* key, T& value, ReadContext& ctx) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!FieldTraits<T>::Read(value, *it, ctx)) {
        ctx.error = std::string(key) + ": " + ctx.error;
        return false;
    }
    return true;
}

// Reader context for asset files, which hold no object references.
class NoObjects : public ReadContext {
public:
    // Every name resolves to null, so asset files can share the field readers without a scene to
    // look objects up in.
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

// Matches the exact spelling, case included, and leaves type untouched when nothing fits. ReadMesh
// relies on the false result to treat the string as a file path instead.
bool PrimitiveByName(const std::string& name, PrimitiveType& type) {
    static const std::pair<const char*, PrimitiveType> kNames[] = {
        {"Cube", PrimitiveType::Cube},       {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
    for (const auto& [n, t] : kNames) {
        if (name == n) {
            type = t;
            return true;
        }
    }
    return false;
}

// Accepts either the enumerator's number, which is cast directly without consulting the table, or
// one of the listed names. Any other JSON type, and a name not in the table, ends in the same
// error with the offending value dumped into it; out is then unchanged.
template <class E, size_t N>
bool EnumByName(const json& j, const std::pair<const char*, E> (&names)[N], E& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        out = static_cast<E>(j.get<int>());
        return true;
    }
    if (j.is_string()) {
        for (const auto& [n, e] : names) {
            if (j.get<std::string>() == n) {
                out = e;
                return true;
            }
        }
    }
    ctx.error = "unknown value " + j.dump();
    return false;
}

// The enum counterpart of Get, needed because the name table has to be passed along. An absent key
// keeps the current value, but an explicit null is handed to EnumByName and reported as an unknown
// value.
template <class E, size_t N>
bool GetEnum(const json& obj, const char* key, const std::pair<const char*, E> (&names)[N], E& out,
             ReadContext& ctx) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!EnumByName(*it, names, out, ctx)) {
        ctx.error = std::string(key) + ": " + ctx.error;
        return false;
    }
    return true;
}

// The strings in these tables are the spellings used in JSON, so renaming one stops existing data
// from loading. A new enumerator needs a row here before it can be written by name.
const std::pair<const char*, ShaderKind> kShaders[] = {{"Lit", ShaderKind::Lit},
                                                       {"Unlit", ShaderKind::Unlit},
                                                       {"Transparent", ShaderKind::Transparent},
                                                       {"Particle", ShaderKind::Particle},
                                                       {"Sky", ShaderKind::Sky}};
const std::pair<const char*, FilterMode> kFilters[] = {
    {"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}};
const std::pair<const char*, TextureWrapMode> kWraps[] = {{"Repeat", TextureWrapMode::Repeat},
                                                          {"Clamp", TextureWrapMode::Clamp},
                                                          {"Mirror", TextureWrapMode::Mirror}};
const std::pair<const char*, ParticleSystemSimulationSpace> kSpaces[] = {
    {"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}};
const std::pair<const char*, ParticleSystemShapeType> kShapes[] = {
    {"Cone", ParticleSystemShapeType::Cone},
    {"Sphere", ParticleSystemShapeType::Sphere},
    {"Box", ParticleSystemShapeType::Box}};

// A lenient read for plain sizes: a missing key and a value of the wrong type both give the
// fallback, and no error is set. A "radius" written as the string "2" therefore produces a sphere
// of the default radius 0.5.
float Num(const json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<float>() : fallback;
}

std::shared_ptr<Texture> TextureFromJson(const json& j, ReadContext& ctx);

// Makes sure ctx.error holds a message whenever null is returned, even if the loader left its own
// error empty, since callers put their key in front of that text.
std::shared_ptr<Texture> LoadTexturePath(const std::string& path, ReadContext& ctx) {
    std::string error;
    auto t = AssetLoaders::Load<Texture>(path, error);
    if (!t) ctx.error = error.empty() ? "cannot load texture " + path : error;
    return t;
}

// Yields either the loaded texture itself, for a bare string, or a texture owned by this one use,
// for an object. Only the object form can change filter and wrap, which is why it never works on
// the loaded texture directly.
std::shared_ptr<Texture> TextureFromJson(const json& j, ReadContext& ctx) {
    if (j.is_string()) return LoadTexturePath(j.get<std::string>(), ctx);
    if (!j.is_object()) {
        ctx.error = "expected a texture path or object";
        return nullptr;
    }
    std::shared_ptr<Texture> tex;
    if (j.contains("path") && j["path"].is_string()) {
        tex = LoadTexturePath(j["path"].get<std::string>(), ctx);
        if (!tex) return nullptr;
        // A copy, so that the settings below do not change the shared file's texture.
        auto copy = std::make_shared<Texture>(tex->width(), tex->height(), tex->format(), tex->mipmaps());
        // Size, format and mipmap setting went in through the constructor; pixels and name are
        // carried over here. Filter and wrap are not, so they start from a new Texture's values
        // and then take whatever the JSON gives.
        copy->pixelData() = tex->pixelData();
        copy->name = tex->name;
        tex = std::move(copy);
    } else {
        // Without a string "path" the texture is one solid colour. An empty object gives a single
        // white RGBA8 pixel, and alphaOnly switches the storage to the one-channel R8 format.
        const int w = static_cast<int>(Num(j, "width", 1)), h = static_cast<int>(Num(j, "height", 1));
        const bool alphaOnly = j.value("alphaOnly", false);
        tex = std::make_shared<Texture>(w, h, alphaOnly ? TextureFormat::R8 : TextureFormat::RGBA8);
        Color c(1, 1, 1, 1);
        if (!Get(j, "color", c, ctx)) return nullptr;
        tex->Fill(Color32(c));
    }
    if (!GetEnum(j, "filter", kFilters, tex->filterMode, ctx) ||
        !GetEnum(j, "wrap", kWraps, tex->wrapMode, ctx))
        return nullptr;
    return tex;
}

// Fills one texture property together with its placement, deriving the other keys from the first:
// "mainTexture" leads to "mainTextureOffset" and "mainTextureScale". The three are independent, so
// offset and scale can be given without a texture. A failure can leave m partly set, which is
// harmless because ReadMaterial then drops it.
bool ReadTextureSlot(const json& j, const char* key, const char* property, Material& m, ReadContext& ctx) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) {
        auto tex = TextureFromJson(*it, ctx);
        if (!tex) {
            ctx.error = std::string(key) + ": " + ctx.error;
            return false;
        }
        m.SetTexture(property, std::move(tex));
    }
    // The current placement seeds both reads, and only keys that are present are written back, so
    // the material's own defaults survive when a key is left out.
    Vector2 offset = m.GetTextureOffset(property), scale = m.GetTextureScale(property);
    const std::string base = std::string(key);
    if (!Get(j, (base + "Offset").c_str(), offset, ctx) || !Get(j, (base + "Scale").c_str(), scale, ctx))
        return false;
    if (j.contains(base + "Offset")) m.SetTextureOffset(property, offset);
    if (j.contains(base + "Scale")) m.SetTextureScale(property, scale);
    return true;
}

// A string hands back the material that AssetLoaders gives, with nothing changed on it; an object
// builds a new one. The name stays empty when none is given, which the file loader uses as its cue
// to name the material after its path.
std::shared_ptr<Material> ReadMaterial(const json& j, ReadContext& ctx) {
    if (j.is_string()) {
        std::string error;
        auto m = AssetLoaders::Load<Material>(j.get<std::string>(), error);
        if (!m) ctx.error = error;
        return m;
    }
    if (!j.is_object()) {
        ctx.error = "expected a material path or object";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = j.value("name", std::string());
    if (!GetEnum(j, "shader", kShaders, m->shader, ctx)) return nullptr;
    // White is set explicitly when "color" is absent, so the result does not depend on the colour
    // a new Material starts with.
    Color c(1, 1, 1, 1);
    if (!Get(j, "color", c, ctx)) return nullptr;
    m->SetColor(c);
    if (!ReadTextureSlot(j, "mainTexture", "_MainTex", *m, ctx) ||
        !ReadTextureSlot(j, "secondaryTexture", "_SecondaryTex", *m, ctx))
        return nullptr;
    // Entries in "floats" that are not numbers are skipped without an error, whereas a malformed
    // entry in "colors" below rejects the whole material.
    if (auto f = j.find("floats"); f != j.end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it)
            if (it->is_number()) m->SetFloat(it.key(), it->get<float>());
    if (auto cs = j.find("colors"); cs != j.end() && cs->is_object()) {
        for (auto it = cs->begin(); it != cs->end(); ++it) {
            Color v;
            if (!FieldTraits<Color>::Read(v, *it, ctx)) return nullptr;
            m->SetColor(it.key(), v);
        }
    }
    return m;
}

// Bone influences and bind poses of a skinned mesh; the vertices are already set.
bool ReadSkin(const json& j, Mesh& mesh, ReadContext& ctx) {
    // The entry count is compared with the mesh's vertices, so SetVertices must have run before
    // this. Entry i belongs to vertex i.
    if (auto w = j.find("boneWeights"); w != j.end()) {
        if (!w->is_array() || w->size() != static_cast<size_t>(mesh.vertexCount())) {
            ctx.error = "boneWeights must hold one entry per vertex";
            return false;
        }
        std::vector<BoneWeight> weights;
        weights.reserve(w->size());
        for (const json& v : *w) {
            // Pairs are stored flat, so a valid entry has 2, 4, 6 or 8 numbers; the upper limit
            // comes from the four influences a BoneWeight can hold.
            if (!v.is_array() || v.empty() || v.size() > 8 || v.size() % 2 != 0) {
                ctx.error = "a bone weight entry is one to four [bone, weight] pairs";
                return false;
            }
            BoneWeight bw;
            bw.weight0 = 0;
            // Pointers to the separately named fields let the loop address influences by number.
            // The entry [3, 0.75, 7, 0.25] sets boneIndex0 to 3, weight0 to 0.75, boneIndex1 to 7
            // and weight1 to 0.25. Weights are stored as given, without scaling them to a sum of
            // one.
            int* index[4] = {&bw.boneIndex0, &bw.boneIndex1, &bw.boneIndex2, &bw.boneIndex3};
            float* weight[4] = {&bw.weight0, &bw.weight1, &bw.weight2, &bw.weight3};
            for (size_t k = 0; k < v.size() / 2; ++k) {
                const json& b = v[2 * k];
                const json& f = v[2 * k + 1];
                if (!b.is_number_integer() || b.get<int>() < 0 || !f.is_number()) {
                    ctx.error = "a bone weight pair is [non-negative bone index, weight]";
                    return false;
                }
                *index[k] = b.get<int>();
                *weight[k] = f.get<float>();
            }
            weights.push_back(bw);
        }
        mesh.SetBoneWeights(std::move(weights));
    }
    if (auto b = j.find("bindposes"); b != j.end()) {
        if (!b->is_array()) {
            ctx.error = "bindposes is not an array";
            return false;
        }
        // Matrices are appended in file order, so a pose's place in the array is the bone it
        // belongs to. The 16 numbers are copied in the order given, with no transposing, so in the
        // column-major layout a translation sits at indices 12 to 14.
        for (const json& m : *b) {
            std::array<float, 16> matrix{};
            if (!m.is_array() || m.size() != 16) {
                ctx.error = "a bind pose is 16 numbers";
                return false;
            }
            for (size_t k = 0; k < 16; ++k) {
                if (!m[k].is_number()) {
                    ctx.error = "a bind pose is 16 numbers";
                    return false;
                }
                matrix[k] = m[k].get<float>();
            }
            mesh.bindposes.push_back(matrix);
        }
    }
    return true;
}

// Tries the forms from cheapest to fullest: a primitive's name, a file path, a primitive with
// sizes, then raw vertex data. Names win over paths, so the string "Cube" is never looked up as a
// file, while "cube" is.
std::shared_ptr<Mesh> ReadMesh(const json& j, ReadContext& ctx) {
    PrimitiveType type{};
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (PrimitiveByName(s, type)) return MeshBuilder::Primitive(type);
        std::string error;
        auto m = AssetLoaders::Load<Mesh>(s, error);
        if (!m) ctx.error = error;
        return m;
    }
    if (!j.is_object()) {
        ctx.error = "expected a primitive name, a mesh path or a mesh object";
        return nullptr;
    }
    // Once "primitive" is present, every path below returns, so vertex data in the same object is
    // ignored. The name lookup can only yield the six cases handled by the switch.
    if (auto p = j.find("primitive"); p != j.end()) {
        if (!p->is_string() || !PrimitiveByName(p->get<std::string>(), type)) {
            ctx.error = "unknown primitive " + p->dump();
            return nullptr;
        }
        switch (type) {
            case PrimitiveType::Cube: {
                Vector3 size = Vector3::one();
                if (!Get(j, "size", size, ctx)) return nullptr;
                return MeshBuilder::Cube(size);
            }
            case PrimitiveType::Sphere:
                return MeshBuilder::Sphere(Num(j, "radius", 0.5f));
            case PrimitiveType::Capsule:
                return MeshBuilder::Capsule(Num(j, "radius", 0.5f), Num(j, "height", 2));
            case PrimitiveType::Cylinder:
                return MeshBuilder::Cylinder(Num(j, "radius", 0.5f), Num(j, "height", 2));
            case PrimitiveType::Plane:
                return MeshBuilder::Plane(Num(j, "width", 10), Num(j, "depth", 10),
                                          static_cast<int>(Num(j, "subdivisions", 10)));
            case PrimitiveType::Quad:
                return MeshBuilder::Quad(Num(j, "width", 1), Num(j, "height", 1));
        }
    }
    auto mesh = std::make_shared<Mesh>();
    // "Mesh" doubles as the mark of an unnamed mesh: the file loader below replaces exactly this
    // name with the asset path. Changing the default means changing that comparison as well.
    mesh->name = j.value("name", std::string("Mesh"));
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv, uv2;
    std::vector<Color> colors;
    if (!Get(j, "vertices", v, ctx) || !Get(j, "normals", n, ctx) || !Get(j, "uv", uv, ctx) ||
        !Get(j, "uv2", uv2, ctx) || !Get(j, "colors", colors, ctx))
        return nullptr;
    // The count is taken before the vertices are moved into the mesh, which leaves v in a state
    // that should not be read. Empty streams count as absent, so only those with data have to
    // match it.
    const size_t count = v.size();
    for (auto* stream : {&n}) {
        if (!stream->empty() && stream->size() != count) {
            ctx.error = "normals must match the vertex count";
            return nullptr;
        }
    }
    if ((!uv.empty() && uv.size() != count) || (!uv2.empty() && uv2.size() != count) ||
        (!colors.empty() && colors.size() != count)) {
        ctx.error = "uv, uv2 and colors must match the vertex count";
        return nullptr;
    }
    mesh->SetVertices(std::move(v));
    std::vector<std::vector<int>> subs;
    // "submeshes" takes precedence and "triangles" is then not read. Otherwise there is one
    // submesh, whose list stays empty when "triangles" is missing too.
    if (j.contains("submeshes")) {
        if (!Get(j, "submeshes", subs, ctx)) return nullptr;
    } else {
        subs.emplace_back();
        if (!Get(j, "triangles", subs[0], ctx)) return nullptr;
    }
    // The submesh slots are created before the loop fills them by index.
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t s = 0; s < subs.size(); ++s) {
        std::vector<uint32_t> tris;
        for (int i : subs[s]) {
            // The sign has to be tested before the cast, because -1 would turn into 4294967295 as
            // an unsigned index. Further faults in a list are left to SetTriangles, which reports
            // them by returning false.
            if (i < 0) {
                ctx.error = "negative index";
                return nullptr;
            }
            tris.push_back(static_cast<uint32_t>(i));
        }
        if (!mesh->SetTriangles(std::move(tris), static_cast<int>(s))) {
            ctx.error = "bad triangle list in submesh " + std::to_string(s);
            return nullptr;
        }
    }
    if (!ReadSkin(j, *mesh, ctx)) return nullptr;
    if (!uv.empty()) mesh->SetUVs(std::move(uv));
    if (!uv2.empty()) mesh->SetUV2s(std::move(uv2));
    if (!colors.empty()) mesh->SetColors(std::move(colors));
    // Recalculated normals are derived from positions and triangles, so this step comes after both
    // are in the mesh.
    if (n.empty())
        mesh->RecalculateNormals();
    else
        mesh->SetNormals(std::move(n));
    return mesh;
}

// The initializer runs for its side effect: it registers the three loaders during static
// initialization, and nothing reads the flag itself. The path forms above depend on these
// registrations, since they ask AssetLoaders for the asset by type.
[[maybe_unused]] const bool kLoadersRegistered = [] {
    AssetLoaders::Register<Texture>([](AssetRequest& r) -> std::shared_ptr<Texture> {
        return Texture::LoadFromFile(r.fullPath, &r.error);
    });
    AssetLoaders::Register<Mesh>([](AssetRequest& r) -> std::shared_ptr<Mesh> {
        json j;
        if (!ReadFile(r.fullPath, j, r.error)) return nullptr;
        auto m = MeshFromJson(j, r.error);
        // Files are opened by fullPath but named by path, the form in which the asset was
        // requested.
        if (m && m->name == "Mesh") m->name = r.path;
        return m;
    });
    AssetLoaders::Register<Material>([](AssetRequest& r) -> std::shared_ptr<Material> {
        json j;
        if (!ReadFile(r.fullPath, j, r.error)) return nullptr;
        // ReadMaterial also accepts a bare string as a path, so without this test a file holding
        // just a string would lead on to another material, possibly itself.
        if (!j.is_object()) {
            r.error = r.path + ": a material file holds one object";
            return nullptr;
        }
        auto m = MaterialFromJson(j, r.error);
        if (m && m->name.empty()) m->name = r.path;
        return m;
    });
    return true;
}();

}  // namespace

// Entry point for JSON that stands outside a scene. The error text is written only when null is
// returned, so callers should test the pointer and not the string. A JSON null is an error here,
// unlike in the field reader below.
std::shared_ptr<Mesh> MeshFromJson(const json& j, std::string& error) {
    NoObjects ctx;
    auto m = ReadMesh(j, ctx);
    if (!m) error = ctx.error;
    return m;
}

// Works like MeshFromJson, and also accepts a path string, in which case the result comes from
// AssetLoaders.
std::shared_ptr<Material> MaterialFromJson(const json& j, std::string& error) {
    NoObjects ctx;
    auto m = ReadMaterial(j, ctx);
    if (!m) error = ctx.error;
    return m;
}

// Null clears the field, and a failed read leaves the old mesh in place. Get skips nulls before
// calling a reader, so clearing happens only where Read is called directly with the null.
bool FieldTraits<std::shared_ptr<Mesh>>::Read(std::shared_ptr<Mesh>& value, const json& j, ReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return true;
    }
    auto m = ReadMesh(j, ctx);
    if (!m) return false;
    value = std::move(m);
    return true;
}

// Reads into a local first, so a material that fails halfway never replaces the one already held.
bool FieldTraits<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& value, const json& j,
                                                  ReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return true;
    }
    auto m = ReadMaterial(j, ctx);
    if (!m) return false;
    value = std::move(m);
    return true;
}

// A bare path puts the loaded texture in the field, while an object puts in a separate one whose
// settings can differ.
bool FieldTraits<std::shared_ptr<Texture>>::Read(std::shared_ptr<Texture>& value, const json& j,
                                                 ReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return true;
    }
    auto t = TextureFromJson(j, ctx);
    if (!t) return false;
    value = std::move(t);
    return true;
}

// An object counts as a sprite description only if it has "texture"; any other object, and any
// string, is read as a texture that the sprite covers completely.
bool FieldTraits<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& value, const json& j,
                                                ReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return true;
    }
    const bool object = j.is_object() && j.contains("texture");
    auto tex = TextureFromJson(object ? j["texture"] : j, ctx);
    if (!tex) return false;
    auto s = Sprite::Create(tex);
    if (object) {
        // The rectangle travels as a Vector4 in the order x, y, width, height. It starts from what
        // Sprite::Create chose, so leaving out "rect" keeps that area while pivot or pixelsPerUnit
        // can still be changed.
        Vector4 rect(s->rect.x, s->rect.y, s->rect.width, s->rect.height);
        if (!Get(j, "rect", rect, ctx) || !Get(j, "pivot", s->pivot, ctx) ||
            !Get(j, "pixelsPerUnit", s->pixelsPerUnit, ctx))
            return false;
        s->rect = Rect(rect.x, rect.y, rect.z, rect.w);
    }
    value = std::move(s);
    return true;
}

// A single number gives a constant, with min and max equal; [1, 3] gives a range. In the object
// form max falls back to min, so {"min": 2} is the constant 2, while {"max": 5} ranges from 0 to
// 5. Arrays of another length, or with anything but numbers, are rejected.
bool FieldTraits<MinMaxCurve>::Read(MinMaxCurve& value, const json& j, ReadContext& ctx) {
    if (j.is_number()) {
        value = MinMaxCurve(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        value = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    if (j.is_object()) {
        value = MinMaxCurve(Num(j, "min", 0), Num(j, "max", Num(j, "min", 0)));
        return true;
    }
    ctx.error = "expected a number, [min, max] or {min, max}";
    return false;
}

// The reads are chained with &&, so the first bad key stops the rest and its message is the one
// kept. Keys before it have already been stored.
bool FieldTraits<ParticleBurst>::Read(ParticleBurst& value, const json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected {time, count}";
        return false;
    }
    return Get(j, "time", value.time, ctx) && Get(j, "count", value.count, ctx);
}

// Acts as an overlay on the current settings: {"loop": false} changes that one field and leaves
// the rest. Keys that are not listed here are ignored, so a new field in MainModule has no effect
// from JSON until it is added to this chain.
bool FieldTraits<ParticleSystem::MainModule>::Read(ParticleSystem::MainModule& m, const json& j,
                                                   ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    return Get(j, "duration", m.duration, ctx) && Get(j, "loop", m.loop, ctx) &&
           Get(j, "startLifetime", m.startLifetime, ctx) && Get(j, "startSpeed", m.startSpeed, ctx) &&
           Get(j, "startSize", m.startSize, ctx) && Get(j, "startColor", m.startColor, ctx) &&
           Get(j, "gravityModifier", m.gravityModifier, ctx) && Get(j, "maxParticles", m.maxParticles, ctx) &&
           GetEnum(j, "simulationSpace", kSpaces, m.simulationSpace, ctx) &&
           Get(j, "playOnAwake", m.playOnAwake, ctx) && Get(j, "simulationSpeed", m.simulationSpeed, ctx);
}

// rateOverTime accepts all the curve forms, so [5, 15] is a range of rates.
bool FieldTraits<ParticleSystem::EmissionModule>::Read(ParticleSystem::EmissionModule& m, const json& j,
                                                       ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    return Get(j, "enabled", m.enabled, ctx) && Get(j, "rateOverTime", m.rateOverTime, ctx) &&
           Get(j, "bursts", m.bursts, ctx);
}

// Fields are stored whatever the shapeType, so an angle given with "Box" is kept although the
// description of angle concerns the cone.
bool FieldTraits<ParticleSystem::ShapeModule>::Read(ParticleSystem::ShapeModule& m, const json& j,
                                                    ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    return Get(j, "enabled", m.enabled, ctx) && GetEnum(j, "shapeType", kShapes, m.shapeType, ctx) &&
           Get(j, "angle", m.angle, ctx) && Get(j, "radius", m.radius, ctx) &&
           Get(j, "boxSize", m.boxSize, ctx);
}

// Giving "start" or "end" does not switch the module on; "enabled" has to be set as well, because
// it is false by default.
bool FieldTraits<ParticleSystem::ColorOverLifetimeModule>::Read(ParticleSystem::ColorOverLifetimeModule& m,
                                                                const json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    return Get(j, "enabled", m.enabled, ctx) && Get(j, "start", m.start, ctx) && Get(j, "end", m.end, ctx);
}

// Here start and end are plain factors, not curves, so a [min, max] range does not go through the
// MinMaxCurve reader. As with the colour module, "enabled" must be given for them to count.
bool FieldTraits<ParticleSystem::SizeOverLifetimeModule>::Read(ParticleSystem::SizeOverLifetimeModule& m,
                                                               const json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    return Get(j, "enabled", m.enabled, ctx) && Get(j, "start", m.start, ctx) && Get(j, "end", m.end, ctx);
}

// The renderers are read with the caller's context, which is what resolves object references, so
// this reader is meant for scene data and not for asset files read through NoObjects.
bool FieldTraits<LOD>::Read(LOD& value, const json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error = "expected {screenRelativeTransitionHeight, renderers}";
        return false;
    }
    return Get(j, "screenRelativeTransitionHeight", value.screenRelativeTransitionHeight, ctx) &&
           Get(j, "renderers", value.renderers, ctx);
}

}  // namespace engine
