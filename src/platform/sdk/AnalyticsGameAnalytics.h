// GameAnalytics as the game uses it: progression and resource design events. The local provider
// writes each one in the service's own shape, a colon-joined event id with its value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsLog.h"

namespace tf {

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAResourceFlowType { Source, Sink };

const char* GAProgressionStatusName(GAProgressionStatus status);
const char* GAResourceFlowTypeName(GAResourceFlowType flow);

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    // One to three progression strings, most general first.
    virtual void AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& progressions,
                                     int score) = 0;
    virtual void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
};

// Lines: event "progression", params {"event_id": "Start:Level - 3:GameConfiVer - 0", "score": 40};
// event "resource", params {"event_id": "Source:Coins:DailyReward:15", "amount": 10}.
class LocalGameAnalytics : public GameAnalyticsSdk {
public:
    explicit LocalGameAnalytics(std::shared_ptr<AnalyticsLog> log);
    void Initialize() override {}
    void AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& progressions,
                             int score) override;
    void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;

private:
    std::shared_ptr<AnalyticsLog> log;
    // Kept from event to event with their keys, so an event allocates nothing.
    std::string eventId;
    AnalyticsParams progression = AnalyticsParams::object();
    AnalyticsParams resource = AnalyticsParams::object();
};

}  // namespace tf
