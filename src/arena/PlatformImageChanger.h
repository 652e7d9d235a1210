// Deals the pictures of a picture level to its tiles and marks the ones showing the target.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class PlatformImageChanger : public Component {
public:
    const char* TypeName() const override { return "PlatformImageChanger"; }
    void SetPlatformsImages() {}
};

}  // namespace tf
