#include "platform/tween/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace tf {

DelayHandle Scheduler::StartDelayed(uint64_t owner, float seconds, InlineFunction<void()> step, bool realTime) {
    assert(step && "a delayed step needs something to do");
    const DelayHandle handle{nextId++};
    // A delay read from content may be negative or not a number: it then fires on the next Update.
    const double delay = seconds > 0 ? static_cast<double>(seconds) : 0.0;
    (updating ? started : waiting).push_back(Entry{handle.id, owner, delay, 0.0, realTime, false, std::move(step)});
    return handle;
}

Scheduler::Entry* Scheduler::Find(uint64_t id) {
    for (auto* list : {&waiting, &started}) {
        for (Entry& e : *list) {
            if (e.id == id && !e.done) return &e;
        }
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::Find(uint64_t id) const { return const_cast<Scheduler*>(this)->Find(id); }

bool Scheduler::Cancel(DelayHandle handle) {
    Entry* entry = handle ? Find(handle.id) : nullptr;
    if (!entry) return false;
    entry->done = true;
    return true;
}

void Scheduler::CancelOwner(uint64_t owner) {
    for (auto* list : {&waiting, &started}) {
        for (Entry& e : *list) {
            if (e.owner == owner) e.done = true;
        }
    }
}

void Scheduler::CancelAll() {
    for (auto* list : {&waiting, &started}) {
        for (Entry& e : *list) e.done = true;
    }
}

void Scheduler::Reserve(std::size_t count) {
    // Grown by doubling, so that a floor reserving tile by tile does not move the lists each time.
    const std::size_t all = waiting.size() + started.size() + count;
    for (auto* list : {&waiting, &started})
        if (list->capacity() < all) list->reserve(std::max(all, 2 * list->capacity()));
    if (due.capacity() < all) due.reserve(std::max(all, 2 * due.capacity()));
    // Steps whose captures do not fit in place.
    BlockPool::Reserve(1, count);
}

void Scheduler::Update(float scaledDt, float unscaledDt) {
    assert(!updating && "Update is not re-entrant");
    const double gameDt = scaledDt > 0 ? scaledDt : 0.0;
    const double realDt = unscaledDt > 0 ? unscaledDt : 0.0;
    updating = true;

    due.clear();
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Entry& e = waiting[i];
        if (e.done) continue;
        const double dt = e.realTime ? realDt : gameDt;
        const double remaining = e.delay - e.counted;
        e.counted += dt;
        if (e.counted >= e.delay) due.push_back(Due{dt > 0 ? std::max(remaining, 0.0) / dt : 0.0, e.id, i});
    }
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.id < b.id; });

    // Steps may start, cancel or fire nothing else during the walk: new ones go to `started`,
    // cancels only mark, so `waiting` keeps its shape.
    for (const Due& d : due) {
        Entry& e = waiting[d.index];
        if (e.done) continue;  // cancelled by a step that fired before it
        e.done = true;
        e.step();
    }
    updating = false;

    std::erase_if(waiting, [](const Entry& e) { return e.done; });
    for (Entry& e : started) {
        if (!e.done) waiting.push_back(std::move(e));
    }
    started.clear();
}

std::size_t Scheduler::PendingCount() const {
    std::size_t count = 0;
    for (const auto* list : {&waiting, &started}) {
        for (const Entry& e : *list) count += e.done ? 0 : 1;
    }
    return count;
}

bool Scheduler::IsPending(DelayHandle handle) const { return handle && Find(handle.id) != nullptr; }

}  // namespace tf
