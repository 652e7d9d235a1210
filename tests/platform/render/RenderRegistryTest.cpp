// The render registry lists exactly the mesh renderers and particle systems that are switched on,
// in the scene's order, through every way a component comes and goes: added to a live object,
// switched off and on (itself or a parent), reparented under an inactive parent, destroyed at
// once or at the frame's end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf {
namespace {

// Changes a scene step by step and compares the registry's list with a fresh search of that scene,
// so the expected order need not be written out after every change. Listed returns a copy taken at
// the moment of the call, while the template for the other component types holds a reference to
// the live list and also watches its version. Within a test the steps build on one another, so
// their order matters. The last test needs no scene: it checks that a material property is the
// same value by name and by number, and that clones keep their own.
class RenderRegistryTest : public ::testing::Test {
protected:
    MeshRenderer* AddMesh(const std::string& name, GameObject* parent = nullptr) {
        return scene.CreateGameObject(name, parent)->AddComponent<MeshRenderer>();
    }
    std::vector<MeshRenderer*> Listed() { return scene.System<RenderRegistry>().meshRenderers.Items(); }
    // What a search of the scene finds: the order the registry must keep.
    std::vector<MeshRenderer*> Found() const { return scene.FindObjectsOfType<MeshRenderer>(); }
    Scene scene;
};

TEST_F(RenderRegistryTest, ListsWhatIsOnInSceneOrderThroughSwitchesAndReparenting) {
    GameObject* floor = scene.CreateGameObject("Floor");
    MeshRenderer* a = AddMesh("A", floor);
    MeshRenderer* b = AddMesh("B", floor);
    MeshRenderer* c = AddMesh("C");
    GameObject* hidden = scene.CreateGameObject("Hidden");
    hidden->SetActive(false);
    // Written out by hand once, so the later comparisons with Found start from a known order and
    // not merely from two lists that agree.
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{a, b, c}));

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"the first switched off", [&] { a->GetGameObject()->SetActive(false); }},
        {"and on again: back in its place, not at the end", [&] { a->GetGameObject()->SetActive(true); }},
        {"the parent switched off", [&] { floor->SetActive(false); }},
        {"the parent on again", [&] { floor->SetActive(true); }},
        {"one moved under an inactive parent", [&] { b->GetGameObject()->SetParent(hidden); }},
        {"the inactive parent switched on", [&] { hidden->SetActive(true); }},
        {"moved back under the floor", [&] { b->GetGameObject()->SetParent(floor); }},
        {"a renderer added to a live object", [&] { a->GetGameObject()->AddComponent<MeshRenderer>(); }},
        {"a renderer added to an inactive object", [&] {
             // An earlier step left this object on; unless it goes off first, the renderer would
             // be added to a live object, as in the step before.
             hidden->SetActive(false);
             hidden->AddComponent<MeshRenderer>();
         }},
        {"that object switched on", [&] { hidden->SetActive(true); }},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Listed(), Found()) << s.what;
    }
    // Three at the start, one added to A and one to Hidden. The count also rules out that both
    // lists agree by missing the same renderer.
    EXPECT_EQ(Listed().size(), 5u);
}

TEST_F(RenderRegistryTest, DestroyedRenderersLeaveAtOnceOrAtTheFramesEnd) {
    GameObject* level = scene.CreateGameObject("Level");
    std::vector<MeshRenderer*> tiles;
    // The vector keeps its pointers after tiles are destroyed, so each later step has to pick one
    // that is still there: 1, then 2.
    for (int i = 0; i < 6; ++i) tiles.push_back(AddMesh("Tile", level));
    MeshRenderer* water = AddMesh("Water");
    ASSERT_EQ(Listed().size(), 7u);

    scene.Destroy(tiles[1]->GetGameObject());
    EXPECT_EQ(Listed().size(), 7u) << "a deferred destroy waits for the frame's end";
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Listed(), Found());
    EXPECT_EQ(Listed().size(), 6u);

    // Its object stays under the level without a renderer. Four tiles and the water remain listed,
    // and destroying the level takes those four.
    scene.Destroy(tiles[2]);  // the component alone
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Listed(), Found());

    scene.DestroyImmediate(level);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{water}));
    // A new level's renderers join behind what stayed, in their own order.
    GameObject* next = scene.CreateGameObject("Level");
    MeshRenderer* first = AddMesh("Tile", next);
    MeshRenderer* second = AddMesh("Tile", next);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{water, first, second}));
}

// Particle systems, canvases, images and texts are listed the same way as mesh renderers.
template <class T>
void ExpectListedWhileOn(Scene& scene, RegisteredList<T>& list) {
    // The list has to be empty on entry, since the comparisons name all its items; the last
    // destroy leaves it empty again. One component sits on the parent and one on a child, so a
    // single switch covers an object's own state and an inherited one.
    GameObject* parent = scene.CreateGameObject("Parent");
    T* first = parent->AddComponent<T>();
    T* second = scene.CreateGameObject("Child", parent)->AddComponent<T>();
    EXPECT_EQ(list.Items(), (std::vector<T*>{first, second}));
    // Copied before the switch, because list refers to the live list, whose version moves on.
    const uint64_t version = list.Version();
    parent->SetActive(false);
    EXPECT_TRUE(list.Items().empty());
    EXPECT_NE(list.Version(), version) << "what caches the list learns that it changed";
    parent->SetActive(true);
    EXPECT_EQ(list.Items(), (std::vector<T*>{first, second}));
    scene.DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(list.Items(), (std::vector<T*>{first}));
    scene.DestroyImmediate(parent);
    EXPECT_TRUE(list.Items().empty());
}

TEST_F(RenderRegistryTest, EffectsAndInterfaceWidgetsAreListedWhileOn) {
    RenderRegistry& registry = scene.System<RenderRegistry>();
    ExpectListedWhileOn(scene, registry.particleSystems);
    ExpectListedWhileOn(scene, registry.canvases);
    ExpectListedWhileOn(scene, registry.images);
    ExpectListedWhileOn(scene, registry.texts);
}

TEST(MaterialPropertyTest, NamesAndNumbersAgreeAndFloatsReadTheSameEitherWay) {
    const int dissolve = MaterialProperty::Id("_DissolveValue");
    EXPECT_EQ(MaterialProperty::Id("_DissolveValue"), dissolve);
    EXPECT_NE(MaterialProperty::Id("_ScrollSpeed"), dissolve);
    EXPECT_EQ(MaterialProperty::Name(dissolve), "_DissolveValue");
    EXPECT_EQ(MaterialProperty::Name(-1), "");

    Material m;
    EXPECT_EQ(m.GetFloat(dissolve), 0.0f) << "an unset property reads as 0";
    // Written straight into the map under the name, past SetFloat, yet found by number: both ways
    // lead to one entry, so the size is still 1 after the next write.
    m.floats["_DissolveValue"] = 0.25f;  // as content loading sets it
    EXPECT_EQ(m.GetFloat(dissolve), 0.25f);
    m.SetFloat("_DissolveValue", 0.5f);
    EXPECT_EQ(m.GetFloat(dissolve), 0.5f);
    EXPECT_EQ(m.floats.size(), 1u);
    auto copy = m.Clone();
    // Set by number and read back by name below: m keeps 0.5 while the copy has 1.
    copy->SetFloat(dissolve, 1.0f);
    EXPECT_EQ(m.GetFloat("_DissolveValue"), 0.5f) << "an instance has its own values";
    EXPECT_EQ(copy->GetFloat("_DissolveValue"), 1.0f);
    EXPECT_EQ(copy->Asset(), &m);
    EXPECT_EQ(copy->Clone()->Asset(), &m) << "a copy of a copy still belongs to the asset";
}

}  // namespace
}  // namespace tf
