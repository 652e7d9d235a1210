// A small animation state machine: named states, bool and trigger parameters, and transitions
// taken when their condition holds. Game code sets the parameters and reads the state; what each
// state looks like is the game's too (it hands the renderer a pose), so no name here means a clip.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

struct AnimatorParameter {
    std::string name;
    bool trigger = false;      // a trigger is consumed by the transition it fires
    bool defaultValue = false;
    void Reflect(FieldReader& f);
};

struct AnimatorTransition {
    std::string from = "*";    // "*" = from any state (other than `to`)
    std::string to;
    std::string parameter;     // bool parameter or trigger
    bool value = true;         // for bool parameters: the value that takes the transition
    void Reflect(FieldReader& f);
};

class Animator : public Component {
public:
    std::vector<std::string> states;
    std::string defaultState;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;

    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Back to the default state with default parameter values.
    void Rebind();
    // Takes any transitions due now; `dt` advances the time in the current state.
    void Evaluate(float dt);
    const std::string& CurrentState() const { return current; }
    float TimeInState() const { return timeInState; }
    int RebindCount() const { return rebinds; }

private:
    int Find(const std::string& name) const;
    // Parameters changed (or the machine reset) since the last evaluation found no transition
    // due: until then evaluating again finds none either, so a runner standing or running in
    // one state does not search its transitions by name every frame.
    void Unsettle() { settled = false; }
    std::vector<bool> values;
    bool settled = false;
    size_t settledTransitions = 0;  // the lists' sizes when it settled: lists edited since start afresh
    size_t settledParameters = 0;
    std::string current;
    float timeInState = 0;
    int rebinds = 0;
};

}  // namespace tf
