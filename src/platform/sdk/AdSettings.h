// The advert SDK's key and ad unit identifiers. They are settings of a build or an install, never
// code: read from a JSON settings file and the environment, checked for their documented shapes, and
// never written to the log or the screen (a bad value is named by its field only).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tf {

struct AdSettings {
    std::string sdkKey;             // 86 characters: letters, digits, '-' and '_'
    std::string completedAdUnitId;  // each unit: 16 lower-case hexadecimal digits
    std::string failedAdUnitId;
    std::string rewardedAdUnitId;

    // Environment variables that override the file, field by field.
    static constexpr const char* kSettingsFileVar = "TILEFALL_AD_SETTINGS";
    static constexpr const char* kSdkKeyVar = "TILEFALL_AD_SDK_KEY";
    static constexpr const char* kCompletedUnitVar = "TILEFALL_AD_UNIT_COMPLETED";
    static constexpr const char* kFailedUnitVar = "TILEFALL_AD_UNIT_FAILED";
    static constexpr const char* kRewardedUnitVar = "TILEFALL_AD_UNIT_REWARDED";
    static constexpr const char* kFileName = "ad-settings.json";

    static bool IsSdkKeyShape(const std::string& key);
    static bool IsAdUnitShape(const std::string& unit);

    // A settings file {"sdkKey": …, "completedAdUnitId": …, "failedAdUnitId": …, "rewardedAdUnitId": …},
    // then the environment on top. A missing file is no problem; a file that does not parse, a field
    // of the wrong type or shape is a problem, and that field stays empty. A failed unit left empty
    // takes the completed unit, the two interstitials sharing one unit by default.
    static AdSettings Read(const std::filesystem::path& file, std::vector<std::string>& problems);
    // The file named by TILEFALL_AD_SETTINGS, else ad-settings.json beside the attached progress
    // store; problems go to the log as warnings.
    static AdSettings ForThisInstall();
};

}  // namespace tf
