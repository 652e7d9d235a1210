/*
 * Writes activations and named events as lines of the shared log. Named events are refused until
 * Init has run, while activation needs no initialisation.
 */
#include "platform/sdk/AnalyticsFacebook.h"

namespace tf {

void LocalFacebook::Init(std::function<void()> onInitComplete) {
    // Set before the callback runs, so events logged from inside it are already accepted.
    initialized = true;
    if (onInitComplete) onInitComplete();
}

void LocalFacebook::ActivateApp() {
    if (log) log->AppendFormatted("Facebook", "fb_mobile_activate_app", "{}", AnalyticsGameTime());
}

bool LocalFacebook::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AnalyticsParams& parameters) {
    if (!initialized) return false;
    // Having no log still counts as success; false is returned only before Init.
    if (!log) return true;
    if (!valueToSum) {
        if (parameters.is_object()) log->Append("Facebook", name, parameters, AnalyticsGameTime());
        else log->AppendFormatted("Facebook", name, "{}", AnalyticsGameTime());
        return true;
    }
    // The sum goes beside the parameters, so the line needs its own copy of them.
    AnalyticsLine line{"Facebook", name, parameters.is_object() ? parameters : AnalyticsParams::object(), AnalyticsGameTime()};
    if (valueToSum) line.params["value_to_sum"] = *valueToSum;
    log->Append(line);
    return true;
}

}  // namespace tf
