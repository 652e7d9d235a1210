// A callable held by value, like std::function, for the callbacks of tweens and delayed steps.
// Captures up to `Inline` bytes (a handle, a pointer and a value or two) are stored in place; a
// larger one goes to a BlockPool block, so making one allocates nothing once the pool is warm.
// It can be moved, not copied: a callback has one owner.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/tween/BlockPool.h"

namespace tf {

template <class Signature, std::size_t Inline = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Inline>
class InlineFunction<R(Args...), Inline> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // An empty std::function or a null function pointer makes an empty callback, as with
        // std::function, so that "is there a callback" keeps meaning the same.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (StoredInPlace<D>()) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
            ops = &InPlaceOps<D>::kOps;
        } else {
            void* block = BlockPool::Allocate(sizeof(D));
            try {
                ::new (block) D(std::forward<F>(f));
            } catch (...) {
                BlockPool::Deallocate(block, sizeof(D));
                throw;
            }
            ::new (static_cast<void*>(storage)) void*(block);
            ops = &PooledOps<D>::kOps;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction>>>
    InlineFunction& operator=(F&& f) {
        InlineFunction(std::forward<F>(f)).Swap(*this);
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops != nullptr; }
    friend bool operator==(const InlineFunction& f, std::nullptr_t) noexcept { return !f; }

    R operator()(Args... args) const {
        if (!ops) throw std::bad_function_call();
        return ops->call(storage, std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class D>
    static constexpr bool StoredInPlace() {
        return sizeof(D) <= Inline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    struct Ops {
        R (*call)(void* storage, Args&&... args);
        // Moves the callable from one storage to another, leaving the first one empty.
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class D>
    struct InPlaceOps {
        static D& Of(void* s) { return *std::launder(reinterpret_cast<D*>(s)); }
        static R Call(void* s, Args&&... args) { return std::invoke(Of(s), std::forward<Args>(args)...); }
        static void Move(void* from, void* to) noexcept {
            ::new (to) D(std::move(Of(from)));
            Of(from).~D();
        }
        static void Destroy(void* s) noexcept { Of(s).~D(); }
        static constexpr Ops kOps{&Call, &Move, &Destroy};
    };

    template <class D>
    struct PooledOps {
        static void*& Block(void* s) { return *std::launder(reinterpret_cast<void**>(s)); }
        static D& Of(void* s) { return *static_cast<D*>(Block(s)); }
        static R Call(void* s, Args&&... args) { return std::invoke(Of(s), std::forward<Args>(args)...); }
        static void Move(void* from, void* to) noexcept { ::new (to) void*(Block(from)); }
        static void Destroy(void* s) noexcept {
            D* f = &Of(s);
            f->~D();
            BlockPool::Deallocate(f, sizeof(D));
        }
        static constexpr Ops kOps{&Call, &Move, &Destroy};
    };

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops) return;
        other.ops->move(other.storage, storage);
        ops = other.ops;
        other.ops = nullptr;
    }
    void Reset() noexcept {
        if (!ops) return;
        const Ops* was = ops;
        ops = nullptr;
        was->destroy(storage);
    }
    void Swap(InlineFunction& other) noexcept {
        InlineFunction held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    static_assert(Inline >= sizeof(void*), "the storage holds at least a pointer to a pooled callable");
    alignas(std::max_align_t) mutable unsigned char storage[Inline];
    const Ops* ops = nullptr;
};

}  // namespace tf
