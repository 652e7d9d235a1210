// The piggy bank on the menu: its content against its size, as a text and a filling bar.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace tf {

class Text;
class RectTransform;
class PiggyBank;

class PiggyBankView : public Component {
public:
    Ref<Text> contentText;
    Ref<RectTransform> fill;
    float fillWidth = 100;  // the bar's width when the bank is full

    const char* TypeName() const override { return "PiggyBankView"; }
    void Reflect(FieldReader& f) override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

    // Redraws only when the content or the size changed, so an idle menu frame allocates nothing.
    void Refresh();

private:
    Ref<PiggyBank> bank;
    int32_t shownContent = -1;
    int32_t shownSize = -1;
};

}  // namespace tf
