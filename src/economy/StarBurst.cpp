/*
 * Moves images outward from a shared centre on a single clock. Play rewinds the clock, Update
 * advances it and passes Show a phase between 0 and 1, and Show works out each pose from that
 * phase alone, so no pose depends on the frame before. Stop rewinds too and deactivates the
 * images.
 */
#include "economy/StarBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf {

void StarBurst::Reflect(FieldReader& f) {
    f.Field("stars", stars);
    f.Field("distance", distance);
    f.Field("duration", duration);
    f.Field("maxScale", maxScale);
    f.Field("looping", looping);
}

void StarBurst::Play() {
    playing = true;
    elapsed = 0;
    Show(0);
}

void StarBurst::Stop() {
    playing = false;
    elapsed = 0;
    Hide();
}

void StarBurst::Update() {
    if (!playing) return;
    elapsed += Time::DeltaTime();
    const float d = duration > 0 ? duration : 1.0f;
    // A one-shot has to end before the modulo below, which at elapsed == d would give 0 and show
    // the first pose again.
    if (elapsed >= d && !looping) {
        Stop();
        return;
    }
    Show(std::fmod(elapsed, d) / d);
}

void StarBurst::Show(float k) {
    const size_t n = stars.size();
    for (size_t i = 0; i < n; ++i) {
        Image* img = stars[i].Get();
        if (!img) continue;
        img->GetGameObject()->SetActive(true);
        // Every second piece lags a little, so the burst reads as two rings rather than one.
        const float lag = (i % 2) ? 0.15f : 0.0f;
        const float t = std::clamp((k - lag) / (1 - lag), 0.0f, 1.0f);
        // Clockwise from the top; empty slots still count, so they leave gaps.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float out = 1 - (1 - t) * (1 - t);
        if (RectTransform* rt = img->GetComponent<RectTransform>())
            rt->anchoredPosition = {distance * out * std::sin(a), distance * out * std::cos(a)};
        // Starts at about 0.31 of maxScale, peaks near t = 0.31 and is back to zero from about t =
        // 0.69.
        const float s = maxScale * std::sin(3.14159265f * std::min(1.0f, t * 1.3f + 0.1f));
        img->GetTransform().SetLocalScale({s, s, 1});
        img->color.a = 1 - t * t;
    }
}

void StarBurst::Hide() {
    for (auto& s : stars)
        if (Image* img = s.Get()) img->GetGameObject()->SetActive(false);
}

}  // namespace tf
