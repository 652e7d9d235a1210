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

void LocalGameAnalytics::AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& progressions,
                                             int score) {
    if (!log) return;
    std::string id = GAProgressionStatusName(status);
    for (const std::string& p : progressions) id += ":" + p;
    AnalyticsLine line{"GameAnalytics", "progression", AnalyticsParams::object(), AnalyticsGameTime()};
    line.params["event_id"] = id;
    line.params["score"] = score;
    log->Append(line);
}

void LocalGameAnalytics::AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    if (!log) return;
    AnalyticsLine line{"GameAnalytics", "resource", AnalyticsParams::object(), AnalyticsGameTime()};
    line.params["event_id"] = std::string(GAResourceFlowTypeName(flow)) + ":" + currency + ":" + itemType + ":" + itemId;
    line.params["amount"] = amount;
    log->Append(line);
}

}  // namespace tf
