/*
 * Checks access to components by name: setting fields from JSON, calling methods, sending messages
 * through the hierarchy and adding components by type name. The types under test are registered by
 * the REFLECT lines at the end, and Spring and Side first get the traits that tell the reader how
 * to treat them. The fixture's Set parses a JSON text and hands it to the TypeRegistry with a
 * ReadScope, which finds objects by name and carries back the error text. Bad values are tried on
 * a component that already holds good ones, so a partial write would show.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/object.h"
#include "engine/scene/record_fields.h"
#include "tests/engine/scene/probe.h"

using engine::Quaternion;
using engine::Vector3;
using nlohmann::json;

namespace {

struct TextAsset {
    std::string text;
};

// Mode is left without an EnumValueRange, while Side is given one below, so both kinds of enum
// field are covered.
enum class Mode { Off = 0, Slow = 1, Fast = 2 };
enum class Side { Left = 0, Right = 1 };

// An authored record read member by member.
struct Spring {
    float Stiffness = 1.0f;
    Side Anchor = Side::Left;
    std::vector<int> Coils;
};

}  // namespace

// Specializations of engine templates have to stand in a namespace that encloses engine, so the
// unnamed namespace is closed around them. They must also come before the first use that would
// instantiate them, here the REFLECT lines.
template <>
struct engine::EnumValueRange<Side> {
    // Both ends are included: 0 and 1 are read, while -1 and 2 are refused with an error.
    static constexpr long long min = 0, max = 1;
};

template <>
struct engine::FieldTraits<Spring> {
    static bool Read(Spring& v, const nlohmann::json& j, ReadContext& ctx) {
        // Each member is paired with its JSON name. A name outside this list, such as the misspelt
        // "Stifness" below, makes the reading fail, whereas members left out of the JSON are
        // allowed.
        return ReadRecord(v, j, ctx, Member("Stiffness", &Spring::Stiffness),
                          Member("Anchor", &Spring::Anchor), Member("Coils", &Spring::Coils));
    }
    // A Spring holds plain values and no references to scene objects, so assignment copies all of
    // it and the context isn't needed.
    static void Clone(Spring& copy, const Spring& original, CloneContext&) { copy = original; }
};

namespace {

class Fields : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    bool b = false;
    int i = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
    engine::Vector2 v2;
    Vector3 v3;
    engine::Vector4 v4;
    Quaternion q;
    engine::Color c;
    Mode mode = Mode::Off;
    Side side = Side::Left;
    Spring spring;
    std::vector<int> list;
    std::vector<engine::Ref<engine::SceneObject>> refs;
    std::optional<std::vector<int>> maybe;  // null: not set
    engine::AssetRef<TextAsset> text;
    int Hidden() const { return hidden_; }

private:
    int hidden_ = 0;  // private, reachable through REFLECT_ACCESS
};

// Inherits Probe's fields and methods through BASE.
class LoudProbe : public Probe {
public:
    float volume = 1.0f;
    // Adds to the counter only after a wait, so a caller can tell a routine that was really
    // started from one that was merely created.
    engine::Routine Shout() {
        co_await NextFrame();
        ++counter;
    }
};

class ReadScope final : public engine::ReadContext {
public:
    // Looks a name up among the objects of the running scene. A name that isn't found makes the
    // field's reading fail, as the "Nobody" case shows.
    engine::SceneObject* ResolveObject(std::string_view name) override { return engine::Find(name); }
};

class ReflectionTest : public ::testing::Test {
protected:
    ReflectionTest() : engine(Config()) {}
    // Static, because it is called while the fixture's members are still being built. The content
    // folder has to be set here for paths such as "text/hello.txt" to be found.
    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.contentDir = TestContentDir();
        return c;
    }
    // value is JSON text, so a string needs its own quotes inside the literal. The error is
    // cleared first, so what stands in scope.error afterwards belongs to this call.
    bool Set(engine::Component& c, const std::string& field, const std::string& value) {
        scope.error.clear();
        return engine::TypeRegistry::Instance().SetField(c, field, json::parse(value), scope);
    }
    engine::Engine engine;
    ReadScope scope;
};

TEST_F(ReflectionTest, FieldsReadTheirJsonForms) {
    // A loader reports failure by filling in r.error and returning null; the "text/missing.txt"
    // case below depends on that.
    engine::AssetLoaders::Register<TextAsset>([](engine::AssetRequest& r) -> std::shared_ptr<TextAsset> {
        std::ifstream in(r.fullPath);
        if (!in) {
            r.error = "no such file";
            return nullptr;
        }
        std::ostringstream s;
        s << in.rdbuf();
        return std::make_shared<TextAsset>(TextAsset{s.str()});
    });
    // Must exist before the "refs" case is read, since the name is resolved during the reading.
    engine::CreateObject("Target");
    Fields& x = engine::CreateObject("X").AddComponent<Fields>();
    struct Case {
        const char* field;
        const char* json;
    };
    // The cases run in order on one component, so where a field comes twice the last value stays:
    // i becomes -7 and then 3. The value 3.0 fits an int because it has no fraction; 1.5 is
    // refused further down.
    const Case good[] = {{"b", "true"},
                         {"i", "-7"},
                         {"i", "3.0"},
                         {"f", "1.5"},
                         {"d", "2"},
                         {"s", "\"hi\""},
                         {"v2", "[1, 2]"},
                         {"v3", "[1, 2, 3]"},
                         {"v4", "[1, 2, 3, 4]"},
                         {"q", "[0, 90, 0]"},
                         {"c", "[1, 0.5, 0]"},
                         {"mode", "2"},
                         {"side", "1"},
                         {"spring", R"({"Stiffness": 4, "Anchor": 1, "Coils": [2, 3]})"},
                         {"list", "[4, 5, 6]"},
                         {"refs", R"([{"object": "Target"}, null])"},
                         {"maybe", "[]"},
                         {"text", "\"text/hello.txt\""},
                         {"hidden_", "9"}};
    for (const Case& c : good)
        EXPECT_TRUE(Set(x, c.field, c.json)) << c.field << ": " << scope.error;
    EXPECT_TRUE(x.b);
    EXPECT_EQ(x.i, 3);
    EXPECT_EQ(x.f, 1.5f);
    EXPECT_EQ(x.s, "hi");
    EXPECT_TRUE(x.q == Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(x.c.a, 1.0f) << "alpha defaults to 1";
    EXPECT_EQ(x.mode, Mode::Fast);
    EXPECT_EQ(x.side, Side::Right);
    EXPECT_EQ(x.spring.Stiffness, 4.0f);
    EXPECT_EQ(x.spring.Anchor, Side::Right);
    EXPECT_EQ(x.spring.Coils, (std::vector<int>{2, 3}));
    EXPECT_EQ(x.list, (std::vector<int>{4, 5, 6}));
    // A fatal check, as the next line reads the optional's value; the size check on refs guards
    // the indexing in the same way.
    ASSERT_TRUE(x.maybe.has_value()) << "set, though empty";
    EXPECT_TRUE(x.maybe->empty());
    ASSERT_EQ(x.refs.size(), 2u);
    EXPECT_EQ(x.refs[0]->name(), "Target");
    // A null in the list keeps its place as an empty Ref instead of being dropped.
    EXPECT_FALSE(x.refs[1]);
    ASSERT_TRUE(x.text);
    EXPECT_EQ(x.text->text, "hello\n");
    EXPECT_EQ(x.Hidden(), 9);
    // The asset is loaded once per engine.
    Fields& y = engine::CreateObject("Y").AddComponent<Fields>();
    // An asset can be given as a bare path or as an object with an "asset" member; both forms must
    // lead to the same loaded instance.
    EXPECT_TRUE(Set(y, "text", R"({"asset": "text/hello.txt"})"));
    EXPECT_EQ(y.text.asset, x.text.asset);

    // Each value is wrong in one way: type, length, range, an unknown name or a missing target. In
    // the spring with Stiffness 9 and Anchor 5 the first member is good and the second isn't, so
    // the check for 4 afterwards shows that the 9 wasn't kept.
    const Case bad[] = {{"b", "1"},
                        {"i", "1.5"},
                        {"i", "\"3\""},
                        {"v3", "[1, 2]"},
                        {"v3", "[1, \"a\", 3]"},
                        {"q", "[1, 2]"},
                        {"list", "[1, true]"},
                        {"maybe", "[1, true]"},
                        {"side", "2"},
                        {"side", "-1"},
                        {"spring", R"({"Stifness": 4})"},
                        {"spring", R"({"Stiffness": 9, "Anchor": 5})"},
                        {"spring", R"({"Anchor": 5})"},
                        {"spring", "[4]"},
                        {"refs", R"([{"object": "Nobody"}])"},
                        {"refs", R"([{"thing": "Target"}])"},
                        {"text", "\"text/missing.txt\""},
                        {"nosuchfield", "1"}};
    for (const Case& c : bad) {
        EXPECT_FALSE(Set(x, c.field, c.json)) << c.field << " = " << c.json;
        // A refusal without an explanation counts as a failure too.
        EXPECT_FALSE(scope.error.empty()) << c.field;
    }
    EXPECT_EQ(x.i, 3) << "a bad value leaves the field as it was";
    EXPECT_TRUE(x.maybe.has_value());
    EXPECT_TRUE(Set(x, "maybe", "null"));
    EXPECT_FALSE(x.maybe.has_value()) << "null is not set";
    EXPECT_EQ(x.side, Side::Right);
    EXPECT_EQ(x.spring.Stiffness, 4.0f) << "a refused record is left whole";
    // The && makes sure that Set has run before the error text is searched.
    EXPECT_TRUE(Set(x, "spring", R"({"Anchor": 7})") == false &&
                scope.error.find("Anchor") != std::string::npos)
        << "the error names the member: " << scope.error;
}

TEST_F(ReflectionTest, MethodsAreCalledByNameWithFittingArguments) {
    Probe& p = engine::CreateObject("P").AddComponent<Probe>();
    const engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    EXPECT_TRUE(r.CallMethod(p, "Bump"));
    EXPECT_TRUE(r.CallMethod(p, "Add", 4));
    // One from Bump and four from Add.
    EXPECT_EQ(p.counter, 5);
    EXPECT_TRUE(r.CallMethod(p, "SetSpeed", 2));  // an int fits a float parameter
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_TRUE(r.CallMethod(p, "SetLabel", std::string("go")));
    EXPECT_EQ(p.label, "go");
    EXPECT_TRUE(r.CallMethod(p, "Toggle", false));
    // Toggle(false) stores -1, not 0, so a call that passed the false on can't be mistaken for one
    // that never happened.
    EXPECT_EQ(p.counter, -1);

    // An argument of the wrong type, one too many and an unknown name: each is refused without
    // running anything, so the counter keeps its -1.
    EXPECT_FALSE(r.CallMethod(p, "Add", std::string("x")));
    EXPECT_FALSE(r.CallMethod(p, "Bump", 1));
    EXPECT_FALSE(r.CallMethod(p, "Missing"));
    EXPECT_EQ(p.counter, -1);
}

TEST_F(ReflectionTest, MessagesGoToEveryReceiverOnTheWayUp) {
    engine::LogCapture log;
    Probe& parent = engine::CreateObject("Parent").AddComponent<Probe>();
    engine::SceneObject& child = engine::CreateObject("Child");
    child.transform().SetParent(parent.transform());
    Probe& first = child.AddComponent<Probe>();
    Probe& second = child.AddComponent<Probe>();
    // The message reaches both Probes on the child before or after the parent's, and one receiver
    // doesn't stop it: all three counters go from 0 to 2.
    EXPECT_TRUE(child.SendMessageUpwards("Add", 2));
    EXPECT_EQ(first.counter, 2);
    EXPECT_EQ(second.counter, 2);
    EXPECT_EQ(parent.counter, 2);
    // The broadcast goes the other way, from the parent itself down to its children.
    EXPECT_TRUE(parent.gameObject().BroadcastMessage("Bump"));
    EXPECT_EQ(first.counter, 3);
    EXPECT_EQ(parent.counter, 3);
    EXPECT_TRUE(child.SendMessage("Bump"));
    EXPECT_EQ(parent.counter, 3) << "SendMessage stays on its object";

    // Without a receiver the call returns false; the log line is asked for through
    // requireReceiver.
    EXPECT_FALSE(child.SendMessage("NoSuchMethod", {}, /*requireReceiver=*/true));
    EXPECT_TRUE(log.Contains("no receiver"));
    child.SendMessage("Add", std::string("x"));
    EXPECT_TRUE(log.Contains("does not fit"));
}

TEST_F(ReflectionTest, DerivedTypesInheritReflectedMembers) {
    engine::SceneObject& o = engine::CreateObject("Loud");
    // Adding by name gives back a pointer to a base type, hence the cast. Null means that the name
    // is unknown or the type is another one.
    auto* loud = dynamic_cast<LoudProbe*>(o.AddComponent("LoudProbe"));
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(Set(*loud, "counter", "5"));
    EXPECT_TRUE(Set(*loud, "volume", "0.5"));
    EXPECT_EQ(loud->counter, 5);
    EXPECT_EQ(o.GetComponent("Probe"), loud) << "found by its base's name";
    EXPECT_TRUE(o.SendMessage("Bump"));
    EXPECT_EQ(loud->counter, 6);
    // A method returning a routine is started as one.
    EXPECT_TRUE(o.SendMessage("Shout"));
    // The routine was started before any frame, so a single frame ends its wait and takes the
    // counter from 6 to 7.
    engine.Frame(0.125f);
    EXPECT_EQ(loud->counter, 7);

    engine::LogCapture log;
    EXPECT_EQ(o.AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(log.Contains("unknown type"));
}

}  // namespace

// The names given here are the very strings that Set uses, so a renamed member changes its JSON
// name too. The list comes after the unnamed namespace, where Fields and its traits are complete.
REFLECT(Fields, FIELD(b), FIELD(i), FIELD(f), FIELD(d), FIELD(s), FIELD(v2), FIELD(v3), FIELD(v4), FIELD(q),
        FIELD(c), FIELD(mode), FIELD(side), FIELD(spring), FIELD(list), FIELD(refs), FIELD(maybe),
        FIELD(text), FIELD(hidden_));
// BASE makes counter and Bump reachable on a LoudProbe, and lets GetComponent find it under
// "Probe".
REFLECT(LoudProbe, BASE(Probe), FIELD(volume), METHOD(Shout));
