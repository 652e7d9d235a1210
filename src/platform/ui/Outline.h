// A rim around the object's text or image: copies in eight directions at `effectDistance`.
#pragma once

#include "platform/ui/Shadow.h"

namespace tf {

class Outline : public Shadow {
public:
    void Offsets(std::vector<Vector2>& out) const override;
};

}  // namespace tf
