// Delayed steps of one scene: "wait this many seconds, then act", owned by the component that
// started them so that they die with it. Advanced once per frame, in game time or in real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tween/InlineFunction.h"

namespace tf {

// Names one delayed step; stays harmless after the step has fired or been cancelled.
struct DelayHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const DelayHandle&, const DelayHandle&) = default;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The step fires on the first Update at which the time it has counted reaches `seconds`
    // (so 0 fires on the next Update, even with game time paused). A step started during Update
    // starts counting on the next one. Game-time steps count the scaled frame time, real-time
    // ones the unscaled one.
    DelayHandle StartDelayed(uint64_t owner, float seconds, InlineFunction<void()> step, bool realTime = false);
    // True when the step was still waiting.
    bool Cancel(DelayHandle handle);
    // Drops every waiting step of this owner (the scene calls it when the owner's object is
    // destroyed or switched off).
    void CancelOwner(uint64_t owner);
    void CancelAll();
    // Makes room for `count` more steps to wait at once without a heap allocation.
    void Reserve(std::size_t count);

    // Steps that fall due in the same Update fire in the order of their due time within the frame,
    // ties in the order they were started.
    void Update(float scaledDt, float unscaledDt);

    std::size_t PendingCount() const;
    bool IsPending(DelayHandle handle) const;

private:
    struct Entry {
        uint64_t id;
        uint64_t owner;
        double delay;
        double counted;
        bool realTime;
        bool done;  // fired or cancelled; dropped after the walk
        InlineFunction<void()> step;
    };
    struct Due {
        double at;  // fraction of the frame at which the step fell due
        uint64_t id;
        std::size_t index;
    };

    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;

    std::vector<Entry> waiting;
    std::vector<Entry> started;  // started during Update; joins `waiting` afterwards
    std::vector<Due> due;        // kept between updates so that its storage is reused
    uint64_t nextId = 1;
    bool updating = false;
};

}  // namespace tf
