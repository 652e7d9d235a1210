// Instanced draws: opaque meshes that share mesh, material asset and shader variant become one draw in the order
// the first of each appears, each keeping its own values; see-through ones stay back to front,
// merged only where neighbours share both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshBatcher.h"

namespace tf {
namespace {

// Runs hand-written lists of meshes through a batcher and compares the draws it makes with short
// strings. Each row goes through Add between Begin and Finish, its tag stored in the instance's
// colour. Describe then follows each draw's first and count into the shared instance array, so one
// expected string pins the grouping, the order and the contents of a draw. A second test repeats
// one frame and compares the addresses of the two arrays.
struct Added {
    int mesh;
    const Material* material;
    bool blended;
    float distance;
    float tag;  // carried in the colour, to tell instances apart
    int variant = 0;
};

// The tag goes into two fields at a fixed ratio, 3 giving colour 3 and params 0.3, so Describe can
// notice an instance whose fields were mixed with another's.
MeshInstance Tagged(float tag) {
    MeshInstance i;
    i.color = {tag, 0, 0, 1};
    i.params = {tag / 10, 0, 0, 0};
    return i;
}

// Each draw as "mesh/material[tags...]" with a "~" for a see-through one.
std::vector<std::string> Describe(const MeshBatcher& b, const std::vector<const Material*>& materials) {
    std::vector<std::string> out;
    for (const MeshDraw& d : b.Draws()) {
        // Stays -1 for a material missing from the list. Null can be a listed one: the test puts
        // it at index 3, so meshes without a material read as "2/3".
        int material = -1;
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i] == d.material) material = static_cast<int>(i);
        std::string s = (d.blended ? "~" : "") + std::to_string(d.mesh) + "/" + std::to_string(material) +
                        (d.variant ? "v" + std::to_string(d.variant) : "") + "[";
        for (uint32_t k = 0; k < d.count; ++k) {
            const MeshInstance& inst = b.Instances()[d.first + k];
            EXPECT_FLOAT_EQ(inst.params.x, inst.color.x / 10) << "an instance keeps all its own values";
            s += (k ? " " : "") + std::to_string(static_cast<int>(inst.color.x));
        }
        out.push_back(s + "]");
    }
    return out;
}

TEST(MeshBatcherTest, GroupsByMeshAndMaterialKeepingOrderAndBlendingBackToFront) {
    Material floorAsset, coinAsset, glassAsset;
    const std::vector<const Material*> m = {&floorAsset, &coinAsset, &glassAsset, nullptr};
    struct Case {
        const char* name;
        std::vector<Added> added;
        std::vector<std::string> draws;
    };
    // In the "farthest first" case tags 1, 3 and 4 lie at distances 4, 9 and 4, which gives 3 1 4:
    // equal distances must keep the order of adding.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a floor of one kind is one draw, in arrival order",
         {{0, m[0], false, 0, 1}, {0, m[0], false, 0, 2}, {0, m[0], false, 0, 3}},
         {"0/0[1 2 3]"}},
        {"mesh and material both part the draws; groups in order of first appearance",
         {{0, m[0], false, 0, 1},
          {1, m[1], false, 0, 2},
          {0, m[0], false, 0, 3},
          {0, m[1], false, 0, 4},
          {1, m[1], false, 0, 5},
          {2, m[3], false, 0, 6},
          {2, m[3], false, 0, 7}},
         {"0/0[1 3]", "1/1[2 5]", "0/1[4]", "2/3[6 7]"}},
        {"see-through after opaque, farthest first, ties in arrival order",
         {{0, m[2], true, 4, 1}, {0, m[0], false, 0, 2}, {0, m[2], true, 9, 3}, {0, m[2], true, 4, 4}},
         {"0/0[2]", "~0/2[3 1 4]"}},
        {"see-through neighbours of another kind are not merged across",
         {{0, m[2], true, 9, 1}, {1, m[2], true, 5, 2}, {0, m[2], true, 1, 3}},
         {"~0/2[1]", "~1/2[2]", "~0/2[3]"}},
        {"a shader variant parts a draw of one mesh and material, opaque or see-through",
         {{0, m[0], false, 0, 1, 0},
          {0, m[0], false, 0, 2, 1},
          {0, m[0], false, 0, 3, 0},
          {0, m[0], false, 0, 4, 1},
          {0, m[2], true, 9, 5, 1},
          {0, m[2], true, 8, 6, 0},
          {0, m[2], true, 7, 7, 0}},
         {"0/0[1 3]", "0/0v1[2 4]", "~0/2v1[5]", "~0/2[6 7]"}},
    };
    // One batcher serves every case, so Begin also has to drop whatever the case before left
    // behind.
    MeshBatcher batcher;
    for (const Case& c : cases) {
        batcher.Begin();
        for (const Added& a : c.added) batcher.Add(a.mesh, a.material, a.blended, a.distance, Tagged(a.tag), a.variant);
        batcher.Finish();
        EXPECT_EQ(Describe(batcher, m), c.draws) << c.name;
        EXPECT_EQ(batcher.Instances().size(), c.added.size()) << c.name;
    }
}

TEST(MeshBatcherTest, AFrameLikeTheLastReusesItsStorage) {
    Material tile;
    MeshBatcher batcher;
    auto frame = [&] {
        batcher.Begin();
        // Every seventh mesh is see-through, 58 of 400. From far to near their mesh numbers run 0,
        // 2, 1 and so on, so no neighbours merge: 58 draws of one instance follow 3 opaque ones.
        for (int i = 0; i < 400; ++i) batcher.Add(i % 3, &tile, i % 7 == 0, static_cast<float>(i), Tagged(1));
        batcher.Finish();
    };
    frame();
    // Taken after the first frame, once the arrays have grown to the size this frame needs.
    const MeshInstance* instances = batcher.Instances().data();
    const MeshDraw* draws = batcher.Draws().data();
    frame();
    EXPECT_EQ(batcher.Instances().data(), instances);
    EXPECT_EQ(batcher.Draws().data(), draws);
}

}  // namespace
}  // namespace tf
