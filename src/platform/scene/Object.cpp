#include "platform/scene/Object.h"

namespace tf {

namespace {
int64_t nextInstanceId = 1;
}

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<LifeToken>()) { life->object = this; }

Object::~Object() { life->object = nullptr; }

}  // namespace tf
