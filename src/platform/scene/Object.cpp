/*
 * Gives each object an id from one shared counter and a token that outlives it for its weak
 * references.
 */
#include "platform/scene/Object.h"

namespace tf {

namespace {
int64_t nextInstanceId = 1;
}

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<LifeToken>()) { life->object = this; }

Object::~Object() { life->object = nullptr; }

int64_t Object::PeekNextInstanceID() { return nextInstanceId; }

void Object::SkipInstanceIDs(int64_t count) {
    if (count > 0) nextInstanceId += count;
}

Object::IdScope::IdScope(int64_t first) : resume(nextInstanceId) { nextInstanceId = first; }

// Scopes can nest, since each restores the value its constructor saved.
Object::IdScope::~IdScope() { nextInstanceId = resume; }

}  // namespace tf
