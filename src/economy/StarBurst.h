// A burst of pictures on a canvas (stars, sparkles, rays): each flies out from the centre along its
// own direction, grows and fades. The reward screens play it where a particle effect would play in
// the world, since world particles are hidden behind the interface.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Image;

class StarBurst : public Component {
public:
    std::vector<Ref<Image>> stars;
    float distance = 300;   // reference-canvas units the pieces travel
    float duration = 1.2f;  // seconds of one burst
    float maxScale = 1.0f;
    bool looping = false;   // keep bursting until stopped (rays inside an open chest)

    const char* TypeName() const override { return "StarBurst"; }
    void Reflect(FieldReader& f) override;
    void Awake() override { Hide(); }
    void Update() override;
    void OnDisable() override { Stop(); }

    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    float PlaybackTime() const { return elapsed; }

private:
    void Show(float k);
    void Hide();
    bool playing = false;
    float elapsed = 0;
};

}  // namespace tf
