// Base of everything the scene can destroy: an instance id, a name, and the life token through
// which weak references (Ref<T>) learn that the object is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tf {

class Object;

// Shared between an object and every weak reference to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int64_t GetInstanceID() const { return instanceId; }
    // The id the next object gets, and a way past ids that work done elsewhere would have taken (a
    // start that skips building content for checking gives out the ids that building took).
    static int64_t PeekNextInstanceID();
    static void SkipInstanceIDs(int64_t count);
    // While one lives, new objects take ids from `first` on; the sequence goes back to where it was
    // when it ends. For content built later inside a range of ids kept for it when it was skipped.
    class IdScope {
    public:
        explicit IdScope(int64_t first);
        ~IdScope();
        IdScope(const IdScope&) = delete;
        IdScope& operator=(const IdScope&) = delete;

    private:
        int64_t resume;
    };
    const std::shared_ptr<LifeToken>& Life() const { return life; }
    bool IsAlive() const { return life->object != nullptr; }

    std::string name;

protected:
    // Called by the scene when the object is destroyed: every Ref to it reads as null from now on.
    void MarkDead() { life->object = nullptr; }
    friend class Scene;
    friend class GameObject;

private:
    int64_t instanceId;
    std::shared_ptr<LifeToken> life;
};

}  // namespace tf
