/*
 * Turns scene and template JSON into objects and components, and copies existing hierarchies. A
 * build has two stages: the entries are walked depth first to make the objects, with component
 * fields only queued in pending_, then ApplyPendingFields reads the fields, so a reference may
 * name an object that comes later in the file. A template placement clones the loaded template and
 * lets the entry change the copy. Cloning is split the same way, with fields copied once each
 * original has its counterpart. The queue points into the JSON document, which must stay in place
 * and unchanged until the build returns.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/json_reader.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

namespace engine {

using namespace std::string_view_literals;

using nlohmann::json;

// The objects of one file, against which references in that file resolve.
struct SceneBuilder::Scope final : ReadContext {
    // Parentless objects in file order; both kinds of lookup start here and reach the others
    // through their transforms.
    std::vector<SceneObject*> roots;
    // Set while the file's references are resolved, when its objects stand still. Once a name's search has
    // read many objects, the rest are looked up in an index of the first object of each name in the
    // search's order (searching a large level's whole file for each reference reads every object again).
    bool settled = false;
    bool indexed = false;
    // The keys are views that hold no text of their own, so the index is good only while the
    // objects and their names stay as they are.
    std::unordered_map<std::string_view, SceneObject*> firstByName;
    static constexpr std::size_t kSearchBeforeIndex = 64;

    // Checks an object before its children and finishes one child's subtree before the next. read
    // grows by one for each object visited and carries over from root to root within one lookup.
    static SceneObject* FindByName(SceneObject& o, std::string_view name, std::size_t& read) {
        ++read;
        if (o.name() == name) return &o;
        for (Transform* child : o.transform().Children()) {
            if (SceneObject* found = FindByName(child->gameObject(), name, read)) return found;
        }
        return nullptr;
    }

    static void ListDepthFirst(SceneObject& o, std::vector<SceneObject*>& out) {
        out.push_back(&o);
        for (Transform* child : o.transform().Children())
            ListDepthFirst(child->gameObject(), out);
    }

    // The walk visits objects in the order FindByName does, and try_emplace keeps the first entry
    // for a name. With objects A, B, A the index therefore returns the same A that a search would.
    void IndexNames() {
        std::vector<SceneObject*> all;
        for (SceneObject* r : roots)
            ListDepthFirst(*r, all);
        firstByName.reserve(all.size());
        for (SceneObject* o : all)
            firstByName.try_emplace(o->name(), o);
        indexed = true;
    }

    // Must run before objects are added, renamed or destroyed again, because the index would go on
    // answering from the old state.
    void Unsettle() {
        settled = indexed = false;
        firstByName = {};
    }

    // A lookup that walks the tree builds the index only after it has its own answer, so the gain
    // starts with the next lookup. Reading 64 objects leaves the index unbuilt and reading 65
    // builds it. A name that is missing reads every object, so in a file of more than 64 objects
    // one such miss is enough.
    SceneObject* FirstNamed(std::string_view name) {
        if (indexed) {
            const auto it = firstByName.find(name);
            return it == firstByName.end() ? nullptr : it->second;
        }
        std::size_t read = 0;
        SceneObject* found = nullptr;
        for (SceneObject* r : roots) {
            if ((found = FindByName(*r, name, read)) != nullptr) break;
        }
        if (settled && read > kSearchBeforeIndex) IndexNames();
        return found;
    }

    // A name without a slash matches an object at any depth, but a path must start at a root. For
    // "A/B/C" the slash is at 1, so a root named A is asked for "B/C". Roots may share a name:
    // when one lacks the rest of the path, the next root with that name is tried.
    SceneObject* ResolveObject(std::string_view path) override {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos) return FirstNamed(path);
        const std::string_view first = path.substr(0, slash);
        for (SceneObject* r : roots) {
            if (r->name() != first) continue;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
};

// Fields of one component entry, waiting for the whole file to be built. The scope pointer stays
// good while scopes_ grows because each scope is allocated on its own.
struct SceneBuilder::PendingFields {
    Ref<Component> component;
    const json* entry;
    Scope* scope;
};

SceneBuilder::SceneBuilder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}
// Defined here because Scope and PendingFields, which the members hold, are complete only in this
// file.
SceneBuilder::~SceneBuilder() = default;

std::string SceneBuilder::Where(const SceneObject& object) const {
    return file_ + ": object '" + object.name() + "'";
}

namespace {

// The member key of a JSON object, or null.
const json* Member(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

// A single number fills all three parts, so 2 gives (2, 2, 2). On failure out keeps its value,
// since the elements are checked before it is written.
bool ReadVector3(const json& j, Vector3& out) {
    if (j.is_number()) {
        const float f = j.get<float>();
        out = {f, f, f};
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& v : j) {
        if (!v.is_number()) return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// The element count picks the meaning: three numbers are Euler angles, four are a quaternion. The
// quaternion is normalized so that a file need not hold an exact unit value: [0, 0, 0, 2] becomes
// (0, 0, 0, 1).
bool ReadRotation(const json& j, Quaternion& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (const auto& v : j) {
        if (!v.is_number()) return false;
    }
    if (j.size() == 3) {
        out = Quaternion::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    } else {
        out = Quaternion(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>())
                  .Normalized();
    }
    return true;
}

}  // namespace

// A bad value is logged and leaves that property as it was, and the remaining keys are still
// applied. placement is true when the object came from a template, which makes "name" a rename and
// "overrides" an accepted key.
void SceneBuilder::ApplyProperties(SceneObject& object, const json& entry, Scope& scope, bool placement) {
    (void)scope;
    const ProjectSettings& settings = engine_.Settings();
    // Iterators rather than items(): each of its entries makes a string of its own.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        if (key == "name"sv) {
            // A name that is not a string gets past this line to the error below; the object was
            // then made as "New Object".
            if (!placement && value.is_string()) continue;  // set when the object was made
            if (value.is_string()) {
                object.SetName(value.get<std::string>());
            } else {
                Log::Error("{}: 'name' is not a string", Where(object));
            }
        } else if (key == "tag"sv) {
            // A project that lists no tags accepts every tag string.
            if (!value.is_string()) {
                Log::Error("{}: 'tag' is not a string", Where(object));
            } else if (!settings.tags.empty() && !settings.HasTag(value.get<std::string>())) {
                Log::Error("{}: unknown tag '{}'", Where(object), value.get<std::string>());
            } else {
                object.tag_ = value.get<std::string>();
            }
        } else if (key == "layer"sv) {
            // Starting at -1 sends values of other types, such as 2.5 or true, to the same error
            // as a number outside 0 to 31.
            int layer = -1;
            if (value.is_number_integer()) {
                layer = value.get<int>();
            } else if (value.is_string()) {
                layer = settings.NameToLayer(value.get<std::string>());
            }
            if (layer < 0 || layer >= 32) {
                Log::Error("{}: unknown layer {}", Where(object), value.dump());
            } else {
                object.layer_ = layer;
            }
        } else if (key == "active"sv) {
            if (value.is_boolean()) {
                object.activeSelf_ = value.get<bool>();
            } else {
                Log::Error("{}: 'active' is not true or false", Where(object));
            }
        } else if (key == "position"sv) {
            Vector3 v;
            // The array test is needed because ReadVector3 also takes a single number, which is
            // meant for scale only.
            if (value.is_array() && ReadVector3(value, v)) {
                object.transform().SetLocalPosition(v);
            } else {
                Log::Error("{}: 'position' needs [x, y, z]", Where(object));
            }
        } else if (key == "rotation"sv) {
            Quaternion q;
            if (ReadRotation(value, q)) {
                object.transform().SetLocalRotation(q);
            } else {
                Log::Error("{}: 'rotation' needs Euler degrees [x, y, z] or [x, y, z, w]", Where(object));
            }
        } else if (key == "scale"sv) {
            Vector3 v;
            if (ReadVector3(value, v)) {
                object.transform().SetLocalScale(v);
            } else {
                Log::Error("{}: 'scale' needs [x, y, z] or a number", Where(object));
            }
        } else if (key == "components"sv || key == "children"sv || key == "template"sv ||
                   (placement && key == "overrides"sv) || key == "path"sv) {
            // Handled by the caller.
        } else {
            Log::Warning("{}: unknown key '{}' ignored", Where(object), key);
        }
    }
}

// Entries are handled one by one, and a bad one is skipped without losing the rest. Only creation
// and the enabled state happen here; the other keys wait in pending_. With overrideExisting an
// entry changes a component the object already has and adds one only when there is no match.
void SceneBuilder::AddComponents(SceneObject& object, const json& list, Scope& scope, bool overrideExisting) {
    if (!list.is_array()) {
        Log::Error("{}: 'components' is not an array", Where(object));
        return;
    }
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (const json& entry : list) {
        const json* typeValue = entry.is_object() ? Member(entry, "type") : nullptr;
        if (typeValue == nullptr || !typeValue->is_string()) {
            Log::Error("{}: a component entry needs a \"type\" (skipped)", Where(object));
            continue;
        }
        const std::string& type = typeValue->get_ref<const std::string&>();
        Component* component = nullptr;
        if (overrideExisting) {
            // The type name must match exactly, and the first match wins, so two entries of one
            // type both change the same component.
            for (const auto& c : object.components()) {
                const TypeInfo* info = registry.TypeOf(*c);
                if (info != nullptr && info->name == type) {
                    component = c.get();
                    break;
                }
            }
        }
        if (component == nullptr) {
            // The object already has its transform, so the entry configures that one instead of
            // creating another.
            if (type == "Transform"sv) {
                component = &object.transform();
            } else {
                const TypeInfo* info = registry.Find(type);
                if (info == nullptr) {
                    Log::Error("{}: unknown component type '{}' (skipped)", Where(object), type);
                    continue;
                }
                if (info->create == nullptr) {
                    Log::Error("{}: component type '{}' is abstract (skipped)", Where(object), type);
                    continue;
                }
                component = object.CreateComponent(*info);
                if (component == nullptr) continue;
            }
        }
        // Set at once, which is why ApplyPendingFields passes over this key.
        if (const json* enabled = Member(entry, "enabled")) {
            auto* b = ComponentCast<Behaviour>(component);
            if (b == nullptr || !enabled->is_boolean()) {
                Log::Error("{}: component '{}': 'enabled' needs a behaviour and true or false", Where(object),
                           type);
            } else {
                b->SetEnabled(enabled->get<bool>());
            }
        }
        // Queue order decides the outcome when two entries set the same field: the later one wins.
        // Fields cloned from a template are already copied by now, so values from the file replace
        // them.
        pending_.push_back({Ref<Component>(component), &entry, &scope});
    }
}

// Returns null when the entry is skipped, in which case no object was made for it. Otherwise the
// object is complete except for its queued component fields.
SceneObject* SceneBuilder::BuildObject(const json& entry, Scene& store, Transform* parent, Scope& scope,
                                       int depth) {
    if (!entry.is_object()) {
        Log::Error("{}: an object entry is not a JSON object (skipped)", file_);
        return nullptr;
    }
    // The keys this step reads, in one pass over the entry: large scenes have thousands of entries.
    const json* name = nullptr;
    const json* components = nullptr;
    const json* children = nullptr;
    bool overrides = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        // Nothing has been created yet, so the whole entry can be handed over wherever the key
        // turns up in the pass.
        if (key == "template"sv) return PlaceTemplate(entry, store, parent, scope, depth);
        if (key == "name"sv) {
            name = &it.value();
        } else if (key == "components"sv) {
            components = &it.value();
        } else if (key == "children"sv) {
            children = &it.value();
        } else if (key == "overrides"sv) {
            overrides = true;
        }
    }

    SceneObject& object = store.NewObject(
        name != nullptr && name->is_string() ? name->get<std::string>() : std::string("New Object"), false);
    // Done right after creation, while the object is still last in the store's root list, which
    // spares Link a search.
    Link(object, parent);
    if (parent == nullptr) scope.roots.push_back(&object);
    ApplyProperties(object, entry, scope, false);
    if (overrides) Log::Warning("{}: 'overrides' only applies to a template placement", Where(object));
    if (components != nullptr) AddComponents(object, *components, scope, false);
    if (children != nullptr) BuildChildren(*children, store, object, scope, depth);
    return &object;
}

void SceneBuilder::BuildChildren(const json& children, Scene& store, SceneObject& parent, Scope& scope,
                                 int parentDepth) {
    if (!children.is_array()) {
        Log::Error("{}: 'children' is not an array", Where(parent));
        return;
    }
    // Leaves before the depth test, so an empty array on an object at the deepest level is no
    // error.
    if (children.empty()) return;
    // With a limit of 128, a parent at level 127 may have children at 128, but one at 128 may have
    // none.
    if (parentDepth >= kMaxObjectDepth) {
        if (!depthReported_)
            Log::Error("{}: children deeper than {} levels skipped", Where(parent), kMaxObjectDepth);
        // Shared with PlaceTemplate, so one builder logs the depth error once however many
        // branches are cut.
        depthReported_ = true;
        return;
    }
    for (const json& child : children)
        BuildObject(child, store, &parent.transform(), scope, parentDepth + 1);
}

namespace {

// Levels of the hierarchy under t, t itself being level 1.
int HierarchyHeight(const Transform& t) {
    int deepest = 0;
    for (const Transform* child : t.Children())
        deepest = std::max(deepest, HierarchyHeight(*child));
    return deepest + 1;
}

}  // namespace

SceneObject* SceneBuilder::PlaceTemplate(const json& entry, Scene& store, Transform* parent, Scope& scope,
                                         int depth) {
    // The key must exist, since operator[] on a const JSON object does not add a missing one;
    // BuildObject calls here only after seeing it.
    const json& path = entry["template"];
    if (!path.is_string()) {
        Log::Error("{}: 'template' is not a path (object skipped)", file_);
        return nullptr;
    }
    const Template* t = engine_.Templates().Load(path.get<std::string>());
    if (t == nullptr) {
        Log::Error("{}: template '{}' could not be loaded (object skipped)", file_, path.get<std::string>());
        return nullptr;
    }
    // The template's root takes level depth, hence the minus one. A template 3 levels high fits at
    // depth 126 (125 + 3 = 128) and is refused whole at 127 (126 + 3 = 129), before anything is
    // cloned.
    if (depth - 1 + HierarchyHeight(t->Root().transform()) > kMaxObjectDepth) {
        if (!depthReported_)
            Log::Error("{}: template '{}' would nest objects deeper than {} levels (object skipped)", file_,
                       path.get<std::string>(), kMaxObjectDepth);
        depthReported_ = true;
        return nullptr;
    }
    // The copy comes first with the template's values, and the steps below replace or add to them.
    // Changes reach the copy alone, so other placements of the template are unaffected.
    SceneObject& object = Clone(t->Root(), store, parent);
    if (parent == nullptr) scope.roots.push_back(&object);
    ApplyProperties(object, entry, scope, true);
    if (entry.contains("components")) AddComponents(object, entry["components"], scope, true);
    if (entry.contains("children")) BuildChildren(entry["children"], store, object, scope, depth);
    if (entry.contains("overrides")) {
        const json& overrides = entry["overrides"];
        if (!overrides.is_array()) {
            Log::Error("{}: 'overrides' is not an array", Where(object));
        } else {
            // Overrides run after the entry's own components and children, so they have the last
            // word on a property set twice. A bad override is skipped and the others still apply.
            for (const json& o : overrides) {
                if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) {
                    Log::Error("{}: an override needs a \"path\" inside the template", Where(object));
                    continue;
                }
                Transform* target = object.transform().Find(o["path"].get<std::string>());
                if (target == nullptr) {
                    Log::Error("{}: override path '{}' not found in the template", Where(object),
                               o["path"].get<std::string>());
                    continue;
                }
                ApplyProperties(target->gameObject(), o, scope, true);
                if (o.contains("components"))
                    AddComponents(target->gameObject(), o["components"], scope, true);
            }
        }
    }
    return &object;
}

// Second stage of a build, run when all objects of the file exist. A field that cannot be read is
// logged and the next one is tried, so errors here do not fail the build.
void SceneBuilder::ApplyPendingFields() {
    const TypeRegistry& registry = TypeRegistry::Instance();
    // No objects are added during this stage, so lookups may start to use a name index.
    for (PendingFields& p : pending_)
        p.scope->settled = true;
    for (PendingFields& p : pending_) {
        Component* c = p.component.Get();
        // The component may have gone since it was queued; its fields are then dropped.
        if (c == nullptr) continue;
        const TypeInfo* info = registry.TypeOf(*c);
        for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
            const std::string& key = it.key();
            if (key == "type"sv || key == "enabled"sv) continue;
            // The scope is shared by many fields, and a message left from an earlier one would
            // otherwise be logged again.
            p.scope->error.clear();
            const FieldInfo* field = info != nullptr ? info->FindField(key) : nullptr;
            if (field == nullptr) {
                p.scope->error = "unknown field '" + key + "'";
            } else if (field->read(field->access(*c), it.value(), *p.scope)) {
                continue;
            }
            Log::Error("{}: component '{}': field '{}': {}", Where(c->gameObject()),
                       info != nullptr ? info->name : std::string("Transform"), key, p.scope->error);
        }
    }
    for (PendingFields& p : pending_) {
        // Many entries share one scope; the test drops its index once rather than for each entry.
        if (p.scope->settled) p.scope->Unsettle();
    }
    // Removes the pointers into the document, which need not outlive the build.
    pending_.clear();
}

// True means that the document had an object list, not that every entry was built: skipped entries
// are only logged.
bool SceneBuilder::BuildScene(const json& document, Scene& store) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Log::Error("{}: a scene file needs an \"objects\" array", file_);
        return false;
    }
    // A scope of its own keeps names in this file from resolving to objects of another build.
    scopes_.push_back(std::make_unique<Scope>());
    Scope& scope = *scopes_.back();
    for (const json& entry : document["objects"])
        BuildObject(entry, store, nullptr, scope, 1);
    ApplyPendingFields();
    return true;
}

// Takes either the object itself or a list holding just that object. The root may in turn place
// another template, since it goes through BuildObject like any entry; if that fails, the result is
// null.
SceneObject* SceneBuilder::BuildTemplate(const json& document, Scene& store) {
    const json* root = &document;
    if (document.is_object() && document.contains("objects")) {
        if (!document["objects"].is_array() || document["objects"].size() != 1) {
            Log::Error("{}: a template holds exactly one root object", file_);
            return nullptr;
        }
        root = &document["objects"][0];
    }
    if (!root->is_object()) {
        Log::Error("{}: a template file needs one object", file_);
        return nullptr;
    }
    scopes_.push_back(std::make_unique<Scope>());
    SceneObject* object = BuildObject(*root, store, nullptr, *scopes_.back(), 1);
    ApplyPendingFields();
    return object;
}

namespace {

class MapCloneContext final : public CloneContext {
public:
    std::unordered_map<const Object*, Object*> map;
    // Something outside the copied hierarchy is not in the map and comes back unchanged, so the
    // copy shares it with the original. References inside the hierarchy lead to the copies.
    Object* Remap(Object* original) const override {
        auto it = map.find(original);
        return it != map.end() ? it->second : original;
    }
};

struct ClonePair {
    const Component* original;
    Component* copy;
};

}  // namespace

// Gathered over the whole recursion: the map serves references, and the pairs list whose fields
// are still to be copied.
struct SceneBuilder::CloneState {
    MapCloneContext ctx;
    std::vector<ClonePair> pairs;
};

// With no parent the object stays in the root list where NewObject put it. The new child goes last
// among its siblings, so building in file order keeps that order.
void SceneBuilder::Link(SceneObject& object, Transform* parent) {
    if (parent == nullptr) return;
    Scene& store = *object.store_;
    auto& roots = store.roots_;
    // A just-made object is normally last, and removing it there costs the same however many roots
    // exist. Otherwise the list is searched, and the order of the other roots is kept.
    if (!roots.empty() && roots.back() == &object) {
        roots.pop_back();
    } else {
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
    Transform& t = object.transform();
    t.parent_ = parent;
    parent->children_.push_back(&t);
    t.MarkDirty();
}

// Copies one object and then its children, recording each counterpart in state. Reflected fields
// are left alone here because the objects they refer to may not be copied yet.
SceneObject& SceneBuilder::CloneObject(const SceneObject& original, Scene& store, Transform* parent,
                                       CloneState& state) {
    MapCloneContext& ctx = state.ctx;
    std::vector<ClonePair>& pairs = state.pairs;
    const TypeRegistry& registry = TypeRegistry::Instance();
    SceneObject& copy = store.NewObject(original.name(), false);
    copy.tag_ = original.tag();
    copy.layer_ = original.layer();
    copy.activeSelf_ = original.activeSelf();
    ctx.map[&original] = &copy;

    const Transform& ot = original.transform();
    // typeid gives the actual type, so this catches a transform of a derived class. It has to come
    // before copy.transform() is fetched below, so that ct is the transform the copy ends up with.
    if (typeid(ot) != typeid(Transform)) {
        if (const TypeInfo* info = registry.TypeOf(ot); info != nullptr && info->create != nullptr) {
            copy.CreateComponent(*info);
        }
    }
    Transform& ct = copy.transform();
    ct.localPosition_ = ot.localPosition_;
    ct.localRotation_ = ot.localRotation_;
    ct.localScale_ = ot.localScale_;
    // Link works on one store's root list and so needs both objects in the same store; other
    // parents go through SetParent. The local values above were written straight to the fields, so
    // the transform must be marked dirty, which Link does itself.
    if (parent != nullptr && parent->gameObject().store_ == &store) {
        Link(copy, parent);
    } else {
        ct.MarkDirty();
        if (parent != nullptr) ct.SetParent(parent, false);
    }
    ctx.map[&ot] = &ct;
    pairs.push_back({&ot, &ct});

    // Starts at 1 because the transform, at index 0, was handled above.
    for (std::size_t i = 1; i < original.components().size(); ++i) {
        const Component& oc = *original.components()[i];
        const TypeInfo* info = registry.TypeOf(oc);
        if (info == nullptr || info->create == nullptr) {
            Log::Warning("Copy of '{}': a component type that is not reflected was left out",
                         original.name());
            continue;
        }
        Component* cc = copy.CreateComponent(*info);
        if (cc == nullptr) continue;
        // The enabled state is carried over separately from the reflected fields. The static_cast
        // holds because cc was created from the type information of oc.
        if (const auto* ob = dynamic_cast<const Behaviour*>(&oc))
            static_cast<Behaviour*>(cc)->SetEnabled(ob->enabled());
        ctx.map[&oc] = cc;
        pairs.push_back({&oc, cc});
    }
    for (const Transform* child : ot.Children())
        CloneObject(child->gameObject(), store, &ct, state);
    return copy;
}

SceneObject& SceneBuilder::Clone(const SceneObject& original, Scene& store, Transform* parent) {
    CloneState state;
    SceneObject& copy = CloneObject(original, store, parent, state);
    const TypeRegistry& registry = TypeRegistry::Instance();
    // Waits for the complete map: a field on the root that refers to a child could not be remapped
    // while only the root had been copied.
    for (const ClonePair& p : state.pairs)
        registry.CopyFields(*p.copy, *p.original, state.ctx);
    return copy;
}

}  // namespace engine
