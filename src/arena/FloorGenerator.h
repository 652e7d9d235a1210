// Lays out the level's floor: a block of square, hexagonal or triangular tiles, each alone in its
// own holder, column by column; the order it creates them in is the order every task deals in.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Template;

enum class GridType : int32_t { Square = 0, Hexagon = 1, Triangle = 2 };

class FloorGenerator : public Component {
public:
    // A floor beyond this many tiles is a typo in the level data, not a level.
    static constexpr double kMaxTiles = 10000;

    bool isUpdating = false;
    GridType Type = GridType::Square;
    const Template* PlatformPrefab = nullptr;
    Vector3 StartPosition{0, 0, 0};
    Vector3 GlobalScale{1, 1, 1};
    Vector3 PlatformScale{1, 1, 1};
    Vector3 PlatformRotation{0, 0, 0};
    Vector2 Dimensions{5, 5};
    Vector2 Offset{1, 1};
    std::vector<Ref<GameObject>> PlatformParents;
    Vector3 Center{0, 0, 0};

    const char* TypeName() const override { return "FloorGenerator"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;  // builds the floor when the level copy is created
    void GenerateGrid();
    void GeneratePlatform(const Vector3& position, const Vector3& rotation);
    // Where tile k of the grid goes and how it is turned, before the holder's scale (for tests and tools).
    static void TilePlacement(GridType type, const Vector3& start, const Vector2& offset, int column, int row,
                              Vector3& position, Vector3& rotation);
};

}  // namespace tf
