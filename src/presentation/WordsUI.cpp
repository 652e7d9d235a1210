#include "presentation/WordsUI.h"

#include "platform/assets/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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
    if (!back || !front) return;
    RectTransform* backRect = back->GetComponent<RectTransform>();
    RectTransform* frontRect = front->GetComponent<RectTransform>();
    const float width = back->text.empty() || !backRect ? 0.0f : back->PreferredWidth();
    const float room = backRect ? backRect->sizeDelta.x : 0.0f;
    // The toolkit shrinks a line wider than its rectangle; the front takes the size the back is shown at.
    const float fit = width > room && width > 0 && room > 0 ? room / width : 1.0f;
    front->fontSize = back->fontSize * fit;
    if (width <= 0 || !frontRect) return;
    // The front starts where the back's first letter does and runs left to right from there, so
    // the letters spelt so far lie on the target's first letters, whatever the back's alignment.
    const int anchor = static_cast<int>(back->alignment);
    const float used = width * fit;
    const float start = anchor % 3 == 0 ? 0.0f : anchor % 3 == 1 ? (room - used) * 0.5f : room - used;
    frontRect->anchor = backRect->anchor;
    frontRect->pivot = backRect->pivot;
    frontRect->sizeDelta = backRect->sizeDelta;
    frontRect->anchoredPosition = backRect->anchoredPosition + Vector2(start, 0);
    front->alignment = static_cast<TextAnchor>(anchor - anchor % 3);
    front->fontStyle = back->fontStyle;
}

}  // namespace tf
