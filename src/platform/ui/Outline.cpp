/*
 * Turns one distance into eight offsets, diagonals first.
 */
#include "platform/ui/Outline.h"

namespace tf {

// Appends without clearing out: distance (2, 3) adds (±2, ±3), then (±2, 0) and (0, ±3).
void Outline::Offsets(std::vector<Vector2>& out) const {
    const Vector2 d = effectDistance;
    for (Vector2 o : {Vector2(d.x, d.y), Vector2(-d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, -d.y), Vector2(d.x, 0),
                      Vector2(-d.x, 0), Vector2(0, d.y), Vector2(0, -d.y)})
        out.push_back(o);
}

}  // namespace tf
