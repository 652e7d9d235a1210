// Facebook app events as the game uses them: an initialisation that completes later, the app
// activation, and named events with a parameter dictionary and an optional value to sum.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AnalyticsLog.h"

namespace tf {

class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;
    virtual bool IsInitialized() const = 0;
    // `onInitComplete` runs on the game thread once the SDK is ready (possibly during the call).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    // False when the SDK refused the event (not initialised yet).
    virtual bool LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AnalyticsParams& parameters) = 0;
};

// Lines: event = the event name, params = the dictionary, and "value_to_sum" beside them when one is
// given. Activation writes "fb_mobile_activate_app". The stand-in is ready as soon as it is asked.
class LocalFacebook : public FacebookSdk {
public:
    explicit LocalFacebook(std::shared_ptr<AnalyticsLog> log) : log(std::move(log)) {}
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    bool LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AnalyticsParams& parameters) override;

private:
    std::shared_ptr<AnalyticsLog> log;
    bool initialized = false;
};

}  // namespace tf
