// The stand-in advert on screen, for the local advert provider of desktops: while it shows an
// advert, a full-screen panel over everything with a countdown and a close button. Closing early ends
// the advert unwatched (no reward); the panel takes every press, so nothing under it is touched.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Button;
class Text;

class AdStandIn : public Component {
public:
    Ref<GameObject> panel;
    Ref<Text> headline;
    Ref<Text> countdown;
    Ref<Button> closeButton;

    const char* TypeName() const override { return "AdStandIn"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;
};

}  // namespace tf
