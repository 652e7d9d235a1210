// Holds the flag that gates the first level of every start of the game behind a touch.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class FirstStartManager : public Component {
public:
    bool isItFirstStart = true;
    const char* TypeName() const override { return "FirstStartManager"; }
    bool IsItFirstStart() const { return isItFirstStart; }
    void IsItFirstStart(bool value) { isItFirstStart = value; }
};

}  // namespace tf
