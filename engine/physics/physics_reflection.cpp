// What content may author on the physics components, and how the nested settings read from JSON.
#include <nlohmann/json.hpp>

#include "engine/physics/colliders.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_fields.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/json_reader.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/reflection.h"

namespace engine {

// A FieldTraits specialisation has to be declared before the first code that makes the compiler
// use it, so these come ahead of the REFLECT lines at the end.
template <>
struct FieldTraits<SoftJointLimit> {
    static bool Read(SoftJointLimit& v, const nlohmann::json& j, ReadContext& ctx) {
        // The braces pair each JSON key with a member pointer, so a new float setting needs only
        // another pair here. The helper's result is passed straight on, and a failed read reaches
        // the caller as false.
        return ReadFloatMembers(v, j, ctx,
                                {{"limit", &SoftJointLimit::limit},
                                 {"bounciness", &SoftJointLimit::bounciness},
                                 {"contactDistance", &SoftJointLimit::contactDistance}});
    }
    static void Clone(SoftJointLimit& c, const SoftJointLimit& o, CloneContext&) { c = o; }
};

template <>
struct FieldTraits<SoftJointLimitSpring> {
    static bool Read(SoftJointLimitSpring& v, const nlohmann::json& j, ReadContext& ctx) {
        return ReadFloatMembers(
            v, j, ctx,
            {{"spring", &SoftJointLimitSpring::spring}, {"damper", &SoftJointLimitSpring::damper}});
    }
    static void Clone(SoftJointLimitSpring& c, const SoftJointLimitSpring& o, CloneContext&) { c = o; }
};

template <>
struct FieldTraits<JointDrive> {
    static bool Read(JointDrive& v, const nlohmann::json& j, ReadContext& ctx) {
        return ReadFloatMembers(v, j, ctx,
                                {{"positionSpring", &JointDrive::positionSpring},
                                 {"positionDamper", &JointDrive::positionDamper},
                                 {"maximumForce", &JointDrive::maximumForce}});
    }
    static void Clone(JointDrive& c, const JointDrive& o, CloneContext&) { c = o; }
};

template <>
struct FieldTraits<JointLimits> {
    static bool Read(JointLimits& v, const nlohmann::json& j, ReadContext& ctx) {
        return ReadFloatMembers(v, j, ctx,
                                {{"min", &JointLimits::min},
                                 {"max", &JointLimits::max},
                                 {"bounciness", &JointLimits::bounciness}});
    }
    static void Clone(JointLimits& c, const JointLimits& o, CloneContext&) { c = o; }
};

template <>
struct FieldTraits<JointSpring> {
    static bool Read(JointSpring& v, const nlohmann::json& j, ReadContext& ctx) {
        return ReadFloatMembers(v, j, ctx,
                                {{"spring", &JointSpring::spring},
                                 {"damper", &JointSpring::damper},
                                 {"targetPosition", &JointSpring::targetPosition}});
    }
    static void Clone(JointSpring& c, const JointSpring& o, CloneContext&) { c = o; }
};

template <>
struct FieldTraits<JointMotor> {
    static bool Read(JointMotor& v, const nlohmann::json& j, ReadContext& ctx) {
        // The helper takes float members only, so the boolean freeSpin is read separately
        // afterwards, once the floats have been accepted.
        if (!ReadFloatMembers(
                v, j, ctx,
                {{"targetVelocity", &JointMotor::targetVelocity}, {"force", &JointMotor::force}})) {
            return false;
        }
        // A missing freeSpin, or one that is not a boolean, is no error: the value already in v
        // stays.
        if (auto it = j.find("freeSpin"); it != j.end() && it->is_boolean()) v.freeSpin = it->get<bool>();
        return true;
    }
    static void Clone(JointMotor& c, const JointMotor& o, CloneContext&) { c = o; }
};

// Builds a fresh material and hands it to v only at the very end, so a failed read leaves the
// previous material in place. It also means that other holders of the old shared material never
// see it change.
bool FieldTraits<std::shared_ptr<PhysicMaterial>>::Read(std::shared_ptr<PhysicMaterial>& v,
                                                        const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    auto m = std::make_shared<PhysicMaterial>();
    if (!ReadFloatMembers(*m, j, ctx,
                          {{"dynamicFriction", &PhysicMaterial::dynamicFriction},
                           {"staticFriction", &PhysicMaterial::staticFriction},
                           {"bounciness", &PhysicMaterial::bounciness}})) {
        return false;
    }
    // Both combine modes pass the same check through a key and a member pointer. A missing key
    // keeps the default of PhysicMaterial.
    for (auto [key, member] : {std::pair{"frictionCombine", &PhysicMaterial::frictionCombine},
                               std::pair{"bounceCombine", &PhysicMaterial::bounceCombine}}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        // The type test must come first, because get<int>() throws on a string or an object. The
        // range test then guards the enum cast below: 2 is stored as Minimum, while 4 or -1 ends
        // the read with an error that names the key.
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 3) {
            ctx.error =
                std::string("'") + key + "' must be 0 (Average), 1 (Multiply), 2 (Minimum) or 3 (Maximum)";
            return false;
        }
        (*m).*member = static_cast<PhysicMaterialCombine>(it->get<int>());
    }
    // The name is optional, and a value that is not a string is passed over without an error.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) m->name = it->get<std::string>();
    v = std::move(m);
    return true;
}

namespace {

// Appends to m.vertices as it goes, so after a failure m holds the vertices before the bad one.
// The callers drop m in that case.
bool ReadVertices(const nlohmann::json& list, MeshData& m, std::string& error) {
    for (const auto& p : list) {
        // The size is tested before the elements are touched, since indexing a const JSON array
        // past its end is undefined. [1, 2] therefore fails here, and so does [1, 2, "3"].
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            error = "each vertex must be [x, y, z]";
            return false;
        }
        m.vertices.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    return true;
}

// Appends rather than replaces, which lets LoadMeshFile call it once per submesh and end up with
// one joined index list.
bool ReadIndices(const nlohmann::json& list, MeshData& m, std::string& error) {
    for (const auto& i : list) {
        if (!i.is_number_integer()) {
            error = "indices must be integers";
            return false;
        }
        m.indices.push_back(i.get<int>());
    }
    return true;
}

// The triangles of a mesh file (the renderer's mesh form: "vertices" and "triangles" or "submeshes"), so that
// a baked collider shares the file its renderer draws.
std::shared_ptr<MeshData> LoadMeshFile(AssetRequest& r) {
    nlohmann::json j;
    if (!ReadJsonFile(r.fullPath, j, r.error)) return nullptr;
    // The iterator is set to end() for a root that is not an object, and the next test rejects
    // that root before reading through it.
    auto vertices = j.is_object() ? j.find("vertices") : j.end();
    if (!j.is_object() || vertices == j.end() || !vertices->is_array()) {
        r.error = r.path + ": a mesh file needs a 'vertices' array";
        return nullptr;
    }
    auto m = std::make_shared<MeshData>();
    if (!ReadVertices(*vertices, *m, r.error)) return nullptr;
    // These pointers refer to values inside j, which outlives them because both are locals of this
    // function.
    std::vector<const nlohmann::json*> lists;
    // A 'submeshes' array wins over 'triangles'. Its lists all index the one vertex array, so they
    // can be joined without any offset. With neither key the mesh is returned with vertices and no
    // indices.
    if (auto subs = j.find("submeshes"); subs != j.end() && subs->is_array()) {
        for (const auto& s : *subs)
            lists.push_back(&s);
    } else if (auto tris = j.find("triangles"); tris != j.end()) {
        lists.push_back(&*tris);
    }
    for (const nlohmann::json* list : lists) {
        // Each list must hold whole triangles by itself: 6 indices make two, 7 are refused.
        // Checking per list keeps a short submesh from borrowing indices from the next one once
        // they are joined.
        if (!list->is_array() || list->size() % 3 != 0) {
            r.error = r.path + ": triangles must be an array of index triples";
            return nullptr;
        }
        if (!ReadIndices(*list, *m, r.error)) return nullptr;
    }
    // Runs after every list is joined, so one pass covers all submeshes. With 4 vertices the
    // indices 0 to 3 pass, and 4 or -1 rejects the file.
    for (int index : m->indices) {
        if (index < 0 || index >= static_cast<int>(m->vertices.size())) {
            r.error = r.path + ": a triangle index is out of range";
            return nullptr;
        }
    }
    return m;
}

// The initialiser runs for its side effect during static initialisation, and the constant itself
// is not read. It takes place only if this object file is linked in, which PhysicsReflectionAnchor
// below ensures.
[[maybe_unused]] const bool kMeshFileLoaderRegistered = [] {
    AssetLoaders::Register<MeshData>(LoadMeshFile);
    return true;
}();

}  // namespace

template <>
struct FieldTraits<std::shared_ptr<const MeshData>> {
    // Inline {"vertices": [...], "indices": [...]}, or the content path of a mesh file.
    static bool Read(std::shared_ptr<const MeshData>& v, const nlohmann::json& j, ReadContext& ctx) {
        // Null is a valid value meaning no mesh, and it clears one set earlier.
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (j.is_string()) {
            std::string error;
            // A string goes to the loader registered above for MeshData. The error is gathered in
            // a local and reaches ctx only when no mesh comes back.
            std::shared_ptr<MeshData> m = AssetLoaders::Load<MeshData>(j.get<std::string>(), error);
            if (!m) {
                ctx.error = error;
                return false;
            }
            v = std::move(m);
            return true;
        }
        // Looking up a key in a JSON value that is not an object gives end(), so both lookups may
        // precede the is_object test.
        auto vertices = j.find("vertices");
        auto indices = j.find("indices");
        if (!j.is_object() || vertices == j.end() || indices == j.end() || !vertices->is_array() ||
            !indices->is_array()) {
            ctx.error = "a mesh needs 'vertices' and 'indices' arrays";
            return false;
        }
        auto m = std::make_shared<MeshData>();
        // Indices are not read once the vertices have failed, so ctx.error keeps the first
        // message. v is assigned only after both succeed.
        if (!ReadVertices(*vertices, *m, ctx.error) || !ReadIndices(*indices, *m, ctx.error)) return false;
        v = std::move(m);
        return true;
    }
    // Copies share one mesh, which the const element type keeps them from altering through this
    // pointer.
    static void Clone(std::shared_ptr<const MeshData>& c, const std::shared_ptr<const MeshData>& o,
                      CloneContext&) {
        c = o;
    }
};

}  // namespace engine

namespace engine {

// Referenced by PhysicsSystem so that this file's registrations are linked into every user.
int PhysicsReflectionAnchor() {
    // The value has no meaning. Returning one lets the PhysicsSystem constructor call this as the
    // initialiser of a static.
    return 1;
}

REFLECT(Rigidbody, FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
        FIELD(interpolation), FIELD(collisionDetectionMode), FIELD(constraints), FIELD(maxAngularVelocity),
        FIELD(solverIterations), FIELD(sleepLinearThreshold), FIELD(sleepAngularThreshold));
// Fields listed here reach the concrete colliders through BASE(Collider), so they are not repeated
// below. Joint and its derived types work the same way.
REFLECT(Collider, FIELD(isTrigger), FIELD(material));
REFLECT(BoxCollider, BASE(Collider), FIELD(center), FIELD(size));
REFLECT(SphereCollider, BASE(Collider), FIELD(center), FIELD(radius));
REFLECT(CapsuleCollider, BASE(Collider), FIELD(center), FIELD(radius), FIELD(height), FIELD(direction));
REFLECT(MeshCollider, BASE(Collider), FIELD(convex), FIELD(meshData));
REFLECT(Joint, FIELD(connectedBody), FIELD(anchor), FIELD(connectedAnchor),
        FIELD(autoConfigureConnectedAnchor), FIELD(axis), FIELD(breakForce), FIELD(breakTorque),
        FIELD(enableCollision));
REFLECT(ConfigurableJoint, BASE(Joint), FIELD(secondaryAxis), FIELD(xMotion), FIELD(yMotion), FIELD(zMotion),
        FIELD(angularXMotion), FIELD(angularYMotion), FIELD(angularZMotion), FIELD(linearLimit),
        FIELD(linearLimitSpring), FIELD(lowAngularXLimit), FIELD(highAngularXLimit),
        FIELD(angularXLimitSpring), FIELD(angularYLimit), FIELD(angularZLimit), FIELD(angularYZLimitSpring),
        FIELD(xDrive), FIELD(yDrive), FIELD(zDrive), FIELD(angularXDrive), FIELD(angularYZDrive),
        FIELD(targetPosition), FIELD(targetRotation));
REFLECT(FixedJoint, BASE(Joint));
REFLECT(ConstantForce, FIELD(force), FIELD(relativeForce), FIELD(torque), FIELD(relativeTorque));
REFLECT(HingeJoint, BASE(Joint), FIELD(useLimits), FIELD(limits), FIELD(useSpring), FIELD(spring),
        FIELD(useMotor), FIELD(motor));

}  // namespace engine
