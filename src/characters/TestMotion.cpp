/*
 * Exposes both parameter sets by field name and, when a pointer goes down, records its position in
 * pressPoint.
 */
#include "characters/TestMotion.h"

#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace tf {

void TestMotion::Reflect(FieldReader& f) {
    f.Field("rb", rb);
    f.Field("forceRb", forceRb);
    f.Field("sens", sens);
    f.Field("grv", grv);
    f.Field("forceVerticalRb", forceVerticalRb);
    f.Field("forceHorizontalRb", forceHorizontalRb);
    f.Field("velocityLimitXRb", velocityLimitXRb);
    f.Field("velocityLimitYRb", velocityLimitYRb);
    f.Field("velocityLimitZRb", velocityLimitZRb);
    f.Field("objectToMove", objectToMove);
    f.Field("forceTr", forceTr);
    f.Field("forceVerticalTr", forceVerticalTr);
    f.Field("forceHorizontalTr", forceHorizontalTr);
    f.Field("velocityLimitXTr", velocityLimitXTr);
    f.Field("velocityLimitYTr", velocityLimitYTr);
    f.Field("velocityLimitZTr", velocityLimitZTr);
    // The press point is a reflected field too, so it can hold a loaded value until the first
    // press replaces it.
    f.Field("pressPoint", pressPoint);
}

void TestMotion::Update() {
    // Updates without a new press leave the point alone, so it keeps the start of a drag.
    if (!Input::GetPointerDown()) return;
    const Vector3 p = Input::PointerPosition();
    pressPoint = Vector2(p.x, p.y);
}

}  // namespace tf
