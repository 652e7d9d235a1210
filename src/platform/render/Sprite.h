// A picture asset: a PNG under content/sprites, known by its file name without extension.
#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace tf {

class Sprite : public Object {
public:
    std::string path;
    int width = 0;
    int height = 0;
};

}  // namespace tf
