#include "presentation/WordsUI.h"

#include "platform/assets/FieldReader.h"
#include "platform/ui/Widgets.h"

namespace tf {

void WordsUI::Reflect(FieldReader& f) {
    f.Field("BackgroundText", BackgroundText);
    f.Field("ForegroundText", ForegroundText);
    f.Field("isUpdating", isUpdating);
}

void WordsUI::Awake() { SetFontSize(); }

void WordsUI::Update() {
    if (isUpdating) SetFontSize();
}

void WordsUI::SetFontSize() {
    Text* back = BackgroundText.Get();
    Text* front = ForegroundText.Get();
    if (back && front) front->fontSize = back->fontSize;
}

}  // namespace tf
