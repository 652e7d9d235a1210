// Service access by type. `Singleton<T>::Instance()` finds the scene's active component of type T
// (or derived), or creates an empty holder object carrying a fresh one; once a service deriving
// from Singleton<T> is torn down, the type answers nothing. `SingletonScriptableObject<T>` gives
// the one configuration asset of type T.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace tf {

// Readable type names for messages ("GameManagerBase" rather than a mangled name).
std::string TypeNameOf(const std::type_info& type);
// Qualified form for the configuration-asset errors ("tf.GameConfig").
std::string FullTypeNameOf(const std::type_info& type);

template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        State& s = state();
        if (s.m_ShuttingDown) {
            Log::Warning("[Singleton] Instance '" + TypeNameOf(typeid(T)) + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(s.m_Lock);
        T* cached = s.m_Instance.Get();
        if (!cached) {
            Scene* scene = Scene::Current();
            if (!scene) return nullptr;
            cached = scene->FindObjectOfType<T>();
            if (!cached) {
                GameObject* holder = scene->CreateGameObject(TypeNameOf(typeid(T)) + " (Singleton)");
                cached = holder->AddComponent<T>();
            }
            s.m_Instance = Ref<T>(cached);
        }
        return cached;
    }

    // Whether the type's service has been torn down (tests and teardown checks).
    static bool IsShuttingDown() { return state().m_ShuttingDown; }

    void OnDestroy() override { state().m_ShuttingDown = true; }

private:
    struct State {
        bool m_ShuttingDown = false;
        std::mutex m_Lock;
        Ref<T> m_Instance;
        uint64_t generation = 0;
    };
    // One state per type and per scene: a new scene (a new run of the game, or a new test)
    // starts with nothing cached and nothing torn down.
    static State& state() {
        static State s;
        if (s.generation != Scene::Generation()) {
            s.m_ShuttingDown = false;
            s.m_Instance = Ref<T>();
            s.generation = Scene::Generation();
        }
        return s;
    }
};

// The component of type T on `from` or the nearest ancestor that has one, else the scene's service.
// Components of a level copy use it to reach their own level's services: while a copy is still
// being built, a lookup by type alone may not see it yet.
template <class T>
T* FindOnOwnLevel(const GameObject* from) {
    for (const GameObject* o = from; o; o = o->GetParent())
        if (T* t = o->GetComponent<T>()) return t;
    return Singleton<T>::Instance();
}

template <class T>
class SingletonScriptableObject : public ScriptableObject {
public:
    static T* Instance() {
        Assets* assets = Assets::Current();
        if (_instance && assets && loadedFrom == assets->Generation()) return _instance;
        _instance = nullptr;
        std::vector<T*> found = assets ? assets->ConfigsOfType<T>() : std::vector<T*>{};
        if (found.empty()) {
            Log::Error("There are no objects of type " + FullTypeNameOf(typeid(T)));
            return nullptr;
        }
        _instance = found.front();
        loadedFrom = assets->Generation();
        if (found.size() > 1) Log::Error("There are more than 1 object of type " + FullTypeNameOf(typeid(T)));
        return _instance;
    }

private:
    static inline T* _instance = nullptr;
    static inline uint64_t loadedFrom = 0;
};

}  // namespace tf
