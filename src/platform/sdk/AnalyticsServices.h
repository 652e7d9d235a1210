// The three analytics services the game reports to, made together. A real SDK binding replaces the
// factory; game code only ever sees the interfaces.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/AnalyticsAppMetrica.h"
#include "platform/sdk/AnalyticsFacebook.h"
#include "platform/sdk/AnalyticsGameAnalytics.h"

namespace tf {

struct AnalyticsServices {
    std::unique_ptr<GameAnalyticsSdk> gameAnalytics;
    std::unique_ptr<FacebookSdk> facebook;
    std::unique_ptr<AppMetricaSdk> appMetrica;
};

using AnalyticsServicesFactory = std::function<AnalyticsServices()>;

// The local providers, all writing to one log (none: they write nothing).
AnalyticsServices MakeLocalAnalyticsServices(std::shared_ptr<AnalyticsLog> log);
// What the game creates: by default the local providers on the attached store's analytics.jsonl.
AnalyticsServices MakeAnalyticsServices();
// Null restores the default.
void SetAnalyticsServicesFactory(AnalyticsServicesFactory factory);

// Whether the device reports any network reachability. A desktop is taken as connected.
bool NetworkReachable();

}  // namespace tf
