// Tweens of one field of a scene object or component reached through a weak handle, so that a
// tween outliving its object (destroyed with a level, say) neither reads nor writes freed memory.
// The field is named by a member pointer (&RectTransform::anchoredPosition), by an accessor that
// returns a reference to it (a lambda for a field further in), by a transform field read and
// written through the transform (kLocalScale), or by a getter and setter pair of member functions.
// Owner and target are set on the result as for any tween.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

namespace tf {

namespace detail {

inline Transform& TransformOf(GameObject& object) { return object.transform; }
inline Transform& TransformOf(Component& component) { return component.GetTransform(); }
inline Transform& TransformOf(Transform& transform) { return transform; }

// What accessor `Access` reaches inside a T: the type that is tweened.
template <class T, class Access>
using FieldOf = std::remove_cvref_t<std::invoke_result_t<Access&, T&>>;

template <class V, class Get, class Set>
std::shared_ptr<Tween> TweenValue(TweenManager& tweens, Get get, Set set, const V& end, float duration) {
    if constexpr (std::is_same_v<V, float>) {
        return tweens.TweenFloat(std::move(get), std::move(set), end, duration);
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return tweens.TweenVector2(std::move(get), std::move(set), end, duration);
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return tweens.TweenVector3(std::move(get), std::move(set), end, duration);
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return tweens.TweenRotation(std::move(get), std::move(set), end, duration);
    } else {
        static_assert(std::is_same_v<V, Color>, "a field tween drives a float, Vector2, Vector3, Quaternion or Color");
        return tweens.TweenColor(std::move(get), std::move(set), end, duration);
    }
}

}  // namespace detail

// A transform field read and written through its getter and setter (the transform notes what
// changed), for any object, component or transform: called, it reads the field; Set writes it.
template <class V, const V& (Transform::*Get)() const, void (Transform::*Put)(const V&)>
struct TransformField {
    template <class X>
    V operator()(X& x) const {
        return (detail::TransformOf(x).*Get)();
    }
    template <class X>
    void Set(X& x, const V& value) const {
        (detail::TransformOf(x).*Put)(value);
    }
};
// The transform fields a tween drives most.
inline constexpr TransformField<Vector3, &Transform::GetLocalScale, &Transform::SetLocalScale> kLocalScale{};
inline constexpr TransformField<Quaternion, &Transform::GetLocalRotation, &Transform::SetLocalRotation> kLocalRotation{};
inline constexpr TransformField<Vector3, &Transform::GetLocalPosition, &Transform::SetLocalPosition> kLocalPosition{};

// Drives the field `access` reaches in the object behind `handle` to `end` over `duration`
// seconds. Once the object is gone the tween writes nothing; one that starts after it went starts
// at `end`.
template <class T, class Access, class V = detail::FieldOf<T, Access>>
std::shared_ptr<Tween> TweenField(TweenManager& tweens, const Ref<T>& handle, Access access,
                                  const std::type_identity_t<V>& end, float duration) {
    constexpr bool kWritesThroughSet = requires(const Access& a, T& object, const V& value) { a.Set(object, value); };
    static_assert(kWritesThroughSet || std::is_lvalue_reference_v<std::invoke_result_t<Access&, T&>>,
                  "the accessor returns a reference to the field it tweens, or writes it with Set");
    auto get = [handle, access, end]() -> V {
        T* object = handle.Get();
        return object ? V(std::invoke(access, *object)) : end;
    };
    auto set = [handle, access](const V& value) {
        if (T* object = handle.Get()) {
            if constexpr (kWritesThroughSet)
                access.Set(*object, value);
            else
                std::invoke(access, *object) = value;
        }
    };
    return detail::TweenValue<V>(tweens, std::move(get), std::move(set), end, duration);
}

// The same for a value read and written through a pair of member functions (a property that does
// more than store the value).
template <class T, class V, class R, class A>
std::shared_ptr<Tween> TweenField(TweenManager& tweens, const Ref<T>& handle, R (T::*getter)() const,
                                  void (T::*setter)(A), const V& end, float duration) {
    auto get = [handle, getter, end]() -> V {
        const T* object = handle.Get();
        return object ? V((object->*getter)()) : end;
    };
    auto set = [handle, setter](const V& value) {
        if (T* object = handle.Get()) (object->*setter)(value);
    };
    return detail::TweenValue<V>(tweens, std::move(get), std::move(set), end, duration);
}

}  // namespace tf
