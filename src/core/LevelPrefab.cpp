/*
 * Reads a level definition's authored fields, then reports the ones its task kind cannot do
 * without. All fields are read before the first check, because what is needed depends on the task
 * kind and, for colour levels, on how the colour is shown. No check returns early, so a level
 * lacking several things has each of them reported.
 */
#include "core/LevelPrefab.h"

#include "platform/assets/FieldReader.h"

namespace tf {

// The switch has no default, so a number outside the enum that was cast to LvlType drops past it
// and gets "Unknown".
const char* LvlTypeName(LvlType type) {
    switch (type) {
        case LvlType::ColorTask: return "ColorTask";
        case LvlType::WordTask: return "WordTask";
        case LvlType::PlayerColorTask: return "PlayerColorTask";
        case LvlType::MathematicalTask: return "MathematicalTask";
        case LvlType::ImageTask: return "ImageTask";
    }
    return "Unknown";
}

void LevelPrefab::Reflect(FieldReader& f) {
    f.Field("minutesForTask", minutesForTask);
    f.Field("secondsForTask", secondsForTask);
    // The 5 here and the 2 for colorLvlTaskType match the number of values in each enum; keep them
    // in step when a kind is added.
    f.Enum("lvlType", lvlType, 5);
    f.Field("taskDescription", taskDescription);
    f.Field("EnvironmentThemeIndex", EnvironmentThemeIndex);
    f.Field("taskSprite", taskSprite);
    f.Field("aimMaterial", aimMaterial);
    f.Field("aimUIColor", aimUIColor);
    f.Enum("colorLvlTaskType", colorLvlTaskType, 2);
    f.Field("textColorDescription", textColorDescription);
    f.Field("aimWord", aimWord);
    f.Field("playerMaterial", playerMaterial);
    f.Field("aimPlayerMaterial", aimPlayerMaterial);
    f.Field("playerTrail", playerTrail);
    f.Field("textColor", textColor);
    f.Field("mathTaskDescription", mathTaskDescription);
    f.Field("correctMathAnswer", correctMathAnswer);

    // What each task kind cannot run without.
    auto need = [&](bool ok, const char* field, const char* why) {
        if (!ok) f.Error(field, why);
    };
    // Each part is tested by itself, so 1 minute with -10 seconds is refused although the sum is
    // positive. Zero passes.
    if (minutesForTask < 0 || secondsForTask < 0) f.Error("secondsForTask", "the timer must not be negative");
    switch (lvlType) {
        case LvlType::ColorTask:
            need(aimMaterial, "aimMaterial", "a colour level needs its target material");
            if (colorLvlTaskType == ColorLvlTaskType::PlatformColorImage)
                need(taskSprite, "taskSprite", "a colour level shown as a picture needs taskSprite");
            else
                need(!textColorDescription.empty(), "textColorDescription",
                     "a colour level shown as a colour word needs textColorDescription");
            break;
        case LvlType::WordTask:
            need(!aimWord.empty(), "aimWord", "a word level needs the word to spell");
            break;
        case LvlType::PlayerColorTask:
            need(aimMaterial, "aimMaterial", "a player-colour level needs its target material");
            need(playerMaterial, "playerMaterial", "a player-colour level needs the runner's material");
            need(playerTrail, "playerTrail", "a player-colour level needs the runner's trail");
            break;
        case LvlType::MathematicalTask:
            // Only the text is tested: correctMathAnswer may rightly be 0, so its value cannot
            // show whether it was filled in.
            need(!mathTaskDescription.empty(), "mathTaskDescription", "an arithmetic level needs its sum");
            break;
        case LvlType::ImageTask:
            need(taskSprite, "taskSprite", "a picture level needs its target picture");
            break;
    }
}

}  // namespace tf
