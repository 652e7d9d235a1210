#include "platform/sdk/AnalyticsAppMetrica.h"

namespace tf {

void LocalAppMetrica::ReportEvent(const std::string& eventName, const std::string& jsonParameters) {
    if (!log) return;
    AnalyticsLine line{"AppMetrica", eventName, AnalyticsParams::object(), AnalyticsGameTime()};
    AnalyticsParams parsed = AnalyticsParams::parse(jsonParameters, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) line.params = std::move(parsed);
    else if (!jsonParameters.empty()) line.params["raw"] = jsonParameters;
    log->Append(line);
}

}  // namespace tf
