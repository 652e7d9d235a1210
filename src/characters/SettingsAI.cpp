/*
 * Loads the tuning values by field name and, when asked, copies the path bounds and tile chance to
 * the EnemyAI found on its own level.
 */
#include "characters/SettingsAI.h"

#include "characters/EnemyAI.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"

namespace tf {

void SettingsAI::Reflect(FieldReader& f) {
    f.Field("minPathPoints", minPathPoints);
    f.Field("maxPathPoints", maxPathPoints);
    f.Enum("levelTypeAI", levelTypeAI, 5);
    f.Field("correctPlatformPercentChance", correctPlatformPercentChance);
}

void SettingsAI::TransferAISettingsInf() {
    EnemyAI* ai = FindOnOwnLevel<EnemyAI>(GetGameObject());
    // A level without an EnemyAI is a normal case and changes nothing.
    if (!ai) return;
    ai->minPathPoints = minPathPoints;
    ai->maxPathPoints = maxPathPoints;
    ai->correctPlatformPercentChance = correctPlatformPercentChance;
}

}  // namespace tf
