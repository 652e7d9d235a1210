#include "economy/WheelDisc.h"

#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf {

namespace {
// Places a widget on the disc at `clockwiseDeg` from the top.
void PlaceAt(RectTransform* rt, float radius, float clockwiseDeg) {
    if (!rt) return;
    const float a = clockwiseDeg * 3.14159265358979f / 180.0f;
    rt->anchoredPosition = {radius * std::sin(a), radius * std::cos(a)};
}
}  // namespace

void WheelDisc::Reflect(FieldReader& f) {
    f.Field("rotation", rotation);
    f.Field("sectorIcons", sectorIcons);
    f.Field("pegs", pegs);
    f.Field("iconRadius", iconRadius);
    f.Field("pegRadius", pegRadius);
}

float WheelDisc::Orientation() const {
    float a = std::fmod(rotation, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

void WheelDisc::Layout() {
    const int n = SectorCount();
    if (n <= 0) return;
    const float seg = static_cast<float>(360 / n);
    // A disc point at clockwise angle φ shows at φ − rotation once the disc has turned.
    for (int k = 0; k < n; ++k)
        if (Image* icon = sectorIcons[k].Get()) PlaceAt(icon->GetComponent<RectTransform>(), iconRadius, (k + 0.5f) * seg - rotation);
    for (size_t k = 0; k < pegs.size(); ++k) PlaceAt(pegs[k].Get(), pegRadius, static_cast<float>(k) * seg - rotation);
}

}  // namespace tf
