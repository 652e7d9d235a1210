#include "economy/PiggyBankView.h"

#include <algorithm>
#include <string>

#include "economy/PiggyBank.h"
#include "platform/assets/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tf {

void PiggyBankView::Reflect(FieldReader& f) {
    f.Field("contentText", contentText);
    f.Field("fill", fill);
    f.Field("fillWidth", fillWidth);
}

void PiggyBankView::Refresh() {
    // Looked up, never created: a view must not conjure a second bank, and the bank reads its
    // settings itself once the configuration variant is in place.
    PiggyBank* bank = this->bank.Get();
    if (!bank) {
        bank = GetScene().FindObjectOfType<PiggyBank>();
        this->bank = Ref<PiggyBank>(bank);
    }
    if (!bank || !bank->IsInitialised()) return;
    if (bank->bankContent == shownContent && bank->bankSize == shownSize) return;
    shownContent = bank->bankContent;
    shownSize = bank->bankSize;
    if (Text* t = contentText.Get()) t->text = std::to_string(shownContent) + " / " + std::to_string(shownSize);
    if (RectTransform* bar = fill.Get()) {
        const float part = shownSize > 0 ? std::clamp(static_cast<float>(shownContent) / shownSize, 0.0f, 1.0f) : 0.0f;
        bar->sizeDelta.x = fillWidth * part;
    }
}

}  // namespace tf
