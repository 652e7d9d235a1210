/*
 * Builds the advert settings in two passes over one table of field rules: the JSON file first,
 * then the environment on top. Each value must match its field's shape before it is stored, so a
 * field ends up either empty or well formed. Failures are gathered as texts and never stop the
 * read; ForThisInstall picks the file and logs them.
 */
#include "platform/sdk/AdSettings.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

namespace tf {

namespace {
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Ties a JSON name and an environment variable to the member they fill and the check they must
// pass. A new setting needs one row in the table, and both passes pick it up.
struct FieldRule {
    const char* name;
    const char* envVar;
    std::string AdSettings::*field;
    bool (*shape)(const std::string&);
    const char* shapeText;
};

const FieldRule kRules[] = {
    {"sdkKey", AdSettings::kSdkKeyVar, &AdSettings::sdkKey, &AdSettings::IsSdkKeyShape,
     "86 characters of letters, digits, '-' and '_'"},
    {"completedAdUnitId", AdSettings::kCompletedUnitVar, &AdSettings::completedAdUnitId, &AdSettings::IsAdUnitShape,
     "16 lower-case hexadecimal digits"},
    {"failedAdUnitId", AdSettings::kFailedUnitVar, &AdSettings::failedAdUnitId, &AdSettings::IsAdUnitShape,
     "16 lower-case hexadecimal digits"},
    {"rewardedAdUnitId", AdSettings::kRewardedUnitVar, &AdSettings::rewardedAdUnitId, &AdSettings::IsAdUnitShape,
     "16 lower-case hexadecimal digits"},
};
}  // namespace

bool AdSettings::IsSdkKeyShape(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key)
        if (!IsKeyChar(c)) return false;
    return true;
}

bool AdSettings::IsAdUnitShape(const std::string& unit) {
    if (unit.size() != 16) return false;
    for (char c : unit)
        if (!IsLowerHex(c)) return false;
    return true;
}

AdSettings AdSettings::Read(const std::filesystem::path& file, std::vector<std::string>& problems) {
    AdSettings s;
    // Values are secrets: a problem names the file and the field, never what was found there.
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as a
    // missing file.
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // next.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            problems.push_back(file.string() + ": not a JSON object");
        } else {
            for (const FieldRule& r : kRules) {
                auto it = j.find(r.name);
                if (it == j.end()) continue;
                if (!it->is_string()) {
                    problems.push_back(file.string() + ": " + r.name + ": not a text");
                    continue;
                }
                std::string v = it->get<std::string>();
                if (!r.shape(v)) {
                    problems.push_back(file.string() + ": " + r.name + ": must be " + r.shapeText);
                    continue;
                }
                s.*r.field = std::move(v);
            }
        }
    }
    for (const FieldRule& r : kRules) {
        const char* env = std::getenv(r.envVar);
        // A variable that is unset or empty leaves the file's value standing, so the environment
        // cannot blank a field.
        if (!env || !*env) continue;
        std::string v = env;
        if (!r.shape(v)) {
            problems.push_back(std::string(r.envVar) + ": must be " + r.shapeText);
            // A misshapen variable is reported, and the value from the file, if there was one,
            // stays in use.
            continue;
        }
        s.*r.field = std::move(v);
    }
    // Done after both passes, so a completed unit from the environment carries over too. A failed
    // unit rejected for its shape is also empty here and takes the completed one.
    if (s.failedAdUnitId.empty()) s.failedAdUnitId = s.completedAdUnitId;
    return s;
}

AdSettings AdSettings::ForThisInstall() {
    std::filesystem::path file;
    // A path from the environment wins even if no such file exists; the store's folder is not
    // tried after it. With neither, the path stays empty and Read uses the environment alone.
    if (const char* env = std::getenv(kSettingsFileVar); env && *env)
        file = env;
    else if (KeyValueStore* store = Prefs::Attached())
        file = store->FilePath().parent_path() / kFileName;
    std::vector<std::string> problems;
    AdSettings s = Read(file, problems);
    for (const std::string& p : problems) Log::Warning("Ad settings - " + p);
    return s;
}

}  // namespace tf
