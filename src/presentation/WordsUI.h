// Keeps the two stacked texts of the word display (the target word behind, the progress in front)
// at one font size, so that the letters spelt so far cover the target's letters exactly.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Text;

class WordsUI : public Component {
public:
    Ref<Text> BackgroundText;
    Ref<Text> ForegroundText;
    // While set, the front follows the background every frame (for a background whose size or
    // text changes, such as a new target word at every level).
    bool isUpdating = false;

    const char* TypeName() const override { return "WordsUI"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    // Gives the front the size the back is shown at, and lays it from the back's first letter on.
    void SetFontSize();
};

}  // namespace tf
