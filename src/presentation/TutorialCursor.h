// The tutorial overlay (tap hint and hand hint). Its hints arrive with the tutorial work; the
// level controller already switches it at the right moments, which for now only records the state.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class TutorialCursor : public Component {
public:
    bool isActive = false;
    const char* TypeName() const override { return "TutorialCursor"; }
    void ActivateTutorial() { isActive = true; }
    void DeactivateTutorial() { isActive = false; }
    void ClickTutorial() {}
    // The looping hand hint; the level controller owns the wait before it.
    void InfinitiveMoveTutorial() {}
};

}  // namespace tf
