// A button pressed by a finger released over it — unless something drawn on top of it catches the
// touch first.
#pragma once

#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Button : public Component {
public:
    bool interactable = true;
    // Multiplies the colours of the button and everything on it while a finger holds it down.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    std::vector<std::function<void()>> onClick;

    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    void RemoveAllListeners() { onClick.clear(); }
    // What a finger released over the button does.
    void Press();
    // A finger went down on the button and is still held over it.
    bool IsPressed() const;

    // Called for every press that reaches a button's listeners, whichever button it is: the game's
    // one place to give all buttons a common answer (the click sound) without the interface layer
    // knowing of it. Empty when nothing is installed.
    static std::function<void()> anyPress;
};

}  // namespace tf
