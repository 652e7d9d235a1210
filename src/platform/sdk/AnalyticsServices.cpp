/*
 * Makes the three providers over one shared log, unless a factory has been set to make them
 * instead. Changing the factory affects later calls only.
 */
#include "platform/sdk/AnalyticsServices.h"

namespace tf {

namespace {
AnalyticsServicesFactory& Factory() {
    // Built on first use, so it can be set even during static initialisation.
    static AnalyticsServicesFactory factory;
    return factory;
}
}  // namespace

AnalyticsServices MakeLocalAnalyticsServices(std::shared_ptr<AnalyticsLog> log) {
    AnalyticsServices s;
    s.gameAnalytics = std::make_unique<LocalGameAnalytics>(log);
    s.facebook = std::make_unique<LocalFacebook>(log);
    s.appMetrica = std::make_unique<LocalAppMetrica>(log);
    return s;
}

AnalyticsServices MakeAnalyticsServices() {
    if (Factory()) return Factory()();
    return MakeLocalAnalyticsServices(AnalyticsLog::ForAttachedStore());
}

void SetAnalyticsServicesFactory(AnalyticsServicesFactory factory) { Factory() = std::move(factory); }

bool NetworkReachable() { return true; }

}  // namespace tf
