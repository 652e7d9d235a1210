/*
 * Builds a colon-joined id in a kept string, copies it with its value into a kept parameter object
 * and appends that object to the log. The constructor gives each object its two keys, and each
 * event then overwrites both values, so nothing carries over from the event before.
 */
#include "platform/sdk/AnalyticsGameAnalytics.h"

namespace tf {

const char* GAProgressionStatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    return "Undefined";
}

const char* GAResourceFlowTypeName(GAResourceFlowType flow) {
    return flow == GAResourceFlowType::Source ? "Source" : "Sink";
}

LocalGameAnalytics::LocalGameAnalytics(std::shared_ptr<AnalyticsLog> log) : log(std::move(log)) {
    eventId.reserve(256);
    SetParam(progression, "event_id", "");
    SetParam(progression, "score", 0);
    SetParam(resource, "event_id", "");
    SetParam(resource, "amount", 0.0f);
    progression["event_id"].get_ref<std::string&>().reserve(256);
    resource["event_id"].get_ref<std::string&>().reserve(256);
}

void LocalGameAnalytics::AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& progressions,
                                             int score) {
    if (!log) return;
    eventId = GAProgressionStatusName(status);
    // An empty list leaves the bare status as the id, such as "Start" with no colon.
    for (const std::string& p : progressions) {
        eventId += ':';
        eventId += p;
    }
    SetParam(progression, "event_id", eventId);
    SetParam(progression, "score", score);
    log->Append("GameAnalytics", "progression", progression, AnalyticsGameTime());
}

void LocalGameAnalytics::AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    if (!log) return;
    eventId = GAResourceFlowTypeName(flow);
    // Pointers keep the three strings from being copied into the list.
    for (const std::string* part : {&currency, &itemType, &itemId}) {
        eventId += ':';
        eventId += *part;
    }
    SetParam(resource, "event_id", eventId);
    // The float is widened to double when stored, so 0.1f is written as 0.10000000149011612.
    SetParam(resource, "amount", amount);
    log->Append("GameAnalytics", "resource", resource, AnalyticsGameTime());
}

}  // namespace tf
