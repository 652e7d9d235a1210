// AppMetrica as the game uses it: custom events named with a JSON parameter object, and a request
// to send the buffered events now.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AnalyticsLog.h"

namespace tf {

class AppMetricaSdk {
public:
    virtual ~AppMetricaSdk() = default;
    virtual void ReportEvent(const std::string& eventName, const std::string& jsonParameters) = 0;
    virtual void SendEventsBuffer() = 0;
};

// Lines: event = the name, params = the parsed object (a text that is not an object is kept under
// "raw"). Every line reaches the file at once, so sending the buffer has nothing left to do.
class LocalAppMetrica : public AppMetricaSdk {
public:
    explicit LocalAppMetrica(std::shared_ptr<AnalyticsLog> log) : log(std::move(log)) {}
    void ReportEvent(const std::string& eventName, const std::string& jsonParameters) override;
    void SendEventsBuffer() override {}

private:
    std::shared_ptr<AnalyticsLog> log;
};

}  // namespace tf
