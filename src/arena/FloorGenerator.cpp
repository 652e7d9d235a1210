/*
 * Builds the tile floor when the object wakes, and again on any later call of GenerateGrid. A
 * rebuild first destroys the old holders, then works out Center, because the new holders are
 * placed there, and then walks the grid: TilePlacement turns a column and row into a position and
 * a turn, and GeneratePlatform spawns one tile from them inside its own holder. PlatformParents
 * gathers the holders in creation order. Last, that list goes to the LevelManager, and what comes
 * back becomes the level's generatedPlatforms.
 */
#include "arena/FloorGenerator.h"

#include <cmath>
#include <string>

#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace tf {

void FloorGenerator::Reflect(FieldReader& f) {
    f.Field("isUpdating", isUpdating);
    f.Enum("Type", Type, 3);
    f.Field("PlatformPrefab", PlatformPrefab);
    f.Field("StartPosition", StartPosition);
    f.Field("GlobalScale", GlobalScale);
    f.Field("PlatformScale", PlatformScale);
    f.Field("PlatformRotation", PlatformRotation);
    f.Field("Dimensions", Dimensions);
    f.Field("Offset", Offset);
    f.Field("PlatformParents", PlatformParents);
    f.Field("Center", Center);
    if (!PlatformPrefab) f.Error("PlatformPrefab", "the floor needs a tile template");
    if (!std::isfinite(Dimensions.x) || !std::isfinite(Dimensions.y) || Dimensions.x < 0 || Dimensions.y < 0)
        f.Error("Dimensions", "expected two non-negative numbers of columns and rows");
}

void FloorGenerator::Awake() { GenerateGrid(); }

void FloorGenerator::TilePlacement(GridType type, const Vector3& start, const Vector2& offset, int column, int row,
                                   Vector3& position, Vector3& rotation) {
    const float c = static_cast<float>(column);
    const float r = static_cast<float>(row);
    rotation = Vector3(0, 0, 0);
    switch (type) {
        case GridType::Square:
            position = Vector3(start.x + c * offset.x, start.y, start.z + r * offset.y);
            break;
        case GridType::Hexagon:
            // Even rows sit half a column over so the hexagons nest into the odd rows.
            position = Vector3(start.x + c * offset.x, start.y, start.z + r * offset.y);
            // With offset.x 2, row 0 starts at start.x + 1 and row 1 at start.x.
            if (row % 2 == 0) position.x += offset.x * 0.5f;
            break;
        case GridType::Triangle: {
            // Triangles alternate their point direction; each pair interlocks by a quarter of the row pitch.
            position = Vector3(start.x + c * offset.x, start.y, start.z + r * 1.5f * offset.y);
            // The shift comes to a quarter of offset.y: with offset.y 4 the rows are 6 apart and
            // the shift is 1, so neighbours in a row lie 2 apart in z.
            const float interlock = offset.y / 3.0f * 0.75f;
            if ((column + row) % 2 != 0) {
                position.z += interlock;
                rotation = Vector3(0, 180, 0);
            } else {
                position.z -= interlock;
            }
            break;
        }
    }
}

void FloorGenerator::GenerateGrid() {
    Scene& scene = GetScene();
    for (const auto& holder : PlatformParents)
        if (GameObject* h = holder.Get()) scene.DestroyImmediate(h);
    PlatformParents.clear();

    Center = Vector3(StartPosition.x + Dimensions.x * Offset.x * 0.5f, StartPosition.y,
                     StartPosition.z + Dimensions.y * Offset.y * 0.5f);
    GetTransform().SetPosition(Center);

    // The loops below run while the index is less than the dimension, so 4.5 columns make 5; hence
    // the rounding up before the product is compared with kMaxTiles. The finite test catches NaN,
    // which std::max would turn into 0 and let through. Zero or negative dimensions pass and give
    // an empty floor without an error.
    const bool sane = std::isfinite(Dimensions.x) && std::isfinite(Dimensions.y) &&
                      std::ceil(std::max(0.0f, Dimensions.x)) * std::ceil(std::max(0.0f, Dimensions.y)) <= kMaxTiles;
    if (!PlatformPrefab) {
        Log::Error("FloorGenerator - no tile template on '" + GetGameObject()->name + "', the floor stays empty");
    } else if (!sane) {
        Log::Error("FloorGenerator - dimensions (" + std::to_string(Dimensions.x) + ", " +
                   std::to_string(Dimensions.y) + ") on '" + GetGameObject()->name +
                   "' are out of range, the floor stays empty");
    } else {
        // Column by column: the task dealers rely on this order.
        for (int c = 0; static_cast<float>(c) < Dimensions.x; ++c) {
            for (int r = 0; static_cast<float>(r) < Dimensions.y; ++r) {
                Vector3 position, rotation;
                TilePlacement(Type, StartPosition, Offset, c, r, position, rotation);
                GeneratePlatform(position, rotation);
            }
        }
    }

    // This is reached after an error too, so the controller then receives an empty list rather
    // than the old holders.
    LevelManager* controller = FindOnOwnLevel<LevelManager>(GetGameObject());
    if (!controller) return;
    std::vector<Ref<GameObject>> holders = controller->GetFloorGeneratorInf(PlatformParents);
    if (LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject())) level->generatedPlatforms = std::move(holders);
}

void FloorGenerator::GeneratePlatform(const Vector3& position, const Vector3& rotation) {
    if (!PlatformPrefab) return;
    Scene& scene = GetScene();
    GameObject* holder = scene.CreateGameObject("PlatformParent", GetGameObject());
    // The holder's pivot is Center: a tile at x 4 with Center.x 2.5 and GlobalScale.x 2 ends up at
    // 5.5, given no other scale above it.
    holder->transform.SetPosition(Center);
    // The angles are added before conversion, so a flipped triangle gets 180 on top of
    // PlatformRotation.y.
    GameObject* tile =
        Instantiate(scene, *PlatformPrefab, SpawnOptions{holder, true, position, FromEuler(PlatformRotation + rotation)});
    if (tile) {
        tile->transform.SetLocalScale(PlatformScale);
    } else {
        Log::Error("FloorGenerator - the tile template could not be built; its holder stays empty");
    }
    // Scaling the holder after the tile is placed scales the whole block about Center.
    holder->transform.SetLocalScale(GlobalScale);
    // The holder is listed even without a tile, so that the next rebuild can destroy it.
    PlatformParents.emplace_back(holder);
}

}  // namespace tf
