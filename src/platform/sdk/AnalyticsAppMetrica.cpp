#include "platform/sdk/AnalyticsAppMetrica.h"

namespace tf {

void LocalAppMetrica::ReportEvent(const std::string& eventName, const std::string& jsonParameters) {
    if (!log) return;
    // The game's own parameter texts come from a compact dump, so they go into the line as they
    // are; anything else is parsed, and written back in the same form.
    if (IsCompactFlatObject(jsonParameters)) {
        log->AppendFormatted("AppMetrica", eventName, jsonParameters, AnalyticsGameTime());
        return;
    }
    AnalyticsLine line{"AppMetrica", eventName, AnalyticsParams::object(), AnalyticsGameTime()};
    AnalyticsParams parsed = AnalyticsParams::parse(jsonParameters, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) line.params = std::move(parsed);
    else if (!jsonParameters.empty()) line.params["raw"] = jsonParameters;
    log->Append(line);
}

}  // namespace tf
