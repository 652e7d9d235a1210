// The turning disc of the fortune wheel. Its angle (degrees, unbounded) is what a spin animates;
// widgets are drawn upright, so the disc shows its turn by carrying its sector icons and the pegs
// between sectors round the centre. Sector k lies clockwise from the top at [k·seg, (k+1)·seg)
// with seg = 360 div N, so the pointer at the top shows sector k while angle mod 360 is in that range.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class RectTransform;
class Image;

class WheelDisc : public Component {
public:
    float rotation = 0;
    std::vector<Ref<Image>> sectorIcons;      // one per sector, in sector order
    std::vector<Ref<RectTransform>> pegs;     // one per sector boundary
    float iconRadius = 250;
    float pegRadius = 370;

    const char* TypeName() const override { return "WheelDisc"; }
    void Reflect(FieldReader& f) override;
    void Awake() override { Layout(); }
    // After the frame's tweens, so the disc shows this frame's angle.
    void LateUpdate() override { Layout(); }

    // The disc's orientation in [0, 360).
    float Orientation() const;
    int SectorCount() const { return static_cast<int>(sectorIcons.size()); }
    void Layout();
};

}  // namespace tf
