/*
 * Runs a state machine whose states and parameters are matched by name. The setters write into
 * values, a list parallel to parameters, and clear the settled mark; Evaluate then follows due
 * transitions from current and sets the mark once none is left, so later frames skip the search.
 * Awake fills values and picks the starting state, and is also called on demand when the two lists
 * differ in length.
 */
#include "platform/animation/Animator.h"

#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tf {

void AnimatorParameter::Reflect(FieldReader& f) {
    f.Field("name", name);
    f.Field("trigger", trigger);
    f.Field("default", defaultValue);
}

void AnimatorTransition::Reflect(FieldReader& f) {
    f.Field("from", from);
    f.Field("to", to);
    f.Field("parameter", parameter);
    f.Field("value", value);
}

void Animator::Reflect(FieldReader& f) {
    f.Field("states", states);
    f.Field("defaultState", defaultState);
    f.Records("parameters", parameters);
    f.Records("transitions", transitions);
    auto known = [&](const std::string& s) {
        for (const auto& st : states)
            if (st == s) return true;
        return false;
    };
    // An empty default is allowed: Awake then starts in the first state.
    if (!defaultState.empty() && !known(defaultState))
        f.Error("defaultState", "\"" + defaultState + "\" is not one of the states");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        std::string field = "transitions[" + std::to_string(i) + "]";
        if (!known(t.to)) f.Error(field, "goes to unknown state \"" + t.to + "\"");
        if (t.from != "*" && !known(t.from)) f.Error(field, "comes from unknown state \"" + t.from + "\"");
        bool param = false;
        for (const auto& p : parameters) param = param || p.name == t.parameter;
        if (!param) f.Error(field, "uses unknown parameter \"" + t.parameter + "\"");
    }
}

void Animator::Awake() {
    Unsettle();
    values.assign(parameters.size(), false);
    for (size_t i = 0; i < parameters.size(); ++i) values[i] = parameters[i].defaultValue;
    current = defaultState.empty() && !states.empty() ? states.front() : defaultState;
}

// With duplicate names the first one wins; -1 means no such parameter.
int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = Find(name);
    if (i < 0) return Log::Warning("Animator '" + GetGameObject()->name + "' has no parameter \"" + name + "\"");
    // Covers a call made before Awake or after parameters grew, when the index could fall outside
    // values. It puts every value and the state back to their defaults before the write.
    if (values.size() != parameters.size()) Awake();
    values[i] = value;
    Unsettle();
}

bool Animator::GetBool(const std::string& name) const {
    int i = Find(name);
    return i >= 0 && static_cast<size_t>(i) < values.size() && values[i];
}

void Animator::SetTrigger(const std::string& name) { SetBool(name, true); }

void Animator::ResetTrigger(const std::string& name) {
    int i = Find(name);
    if (i >= 0 && static_cast<size_t>(i) < values.size()) values[i] = false;
    Unsettle();
}

void Animator::Rebind() {
    // Awake does not touch timeInState, so a full restart has to clear it separately.
    Awake();
    timeInState = 0;
    ++rebinds;
}

void Animator::Evaluate(float dt) {
    if (values.size() != parameters.size()) Awake();
    // Time is added before the early return, so it keeps running in a settled state.
    timeInState += dt;
    if (settled && settledTransitions == transitions.size() && settledParameters == parameters.size()) return;
    // At most a few hops per evaluation, so a cycle of transitions cannot hang the frame.
    for (int hop = 0; hop < 4; ++hop) {
        bool moved = false;
        // List order is the priority: the first due transition wins, and the next hop searches
        // again from the new state.
        for (const auto& t : transitions) {
            // Skipping transitions into the current state keeps a "*" entry whose bool stays true
            // from restarting that state on every hop.
            if (t.to == current || (t.from != "*" && t.from != current)) continue;
            int p = Find(t.parameter);
            if (p < 0) continue;
            // A trigger ignores t.value; a bool transition with value = false fires while its
            // parameter is false.
            bool fires = parameters[p].trigger ? values[p] : values[p] == t.value;
            if (!fires) continue;
            if (parameters[p].trigger) values[p] = false;
            current = t.to;
            timeInState = 0;
            moved = true;
            break;
        }
        if (!moved) {
            settled = true;
            settledTransitions = transitions.size();
            settledParameters = parameters.size();
            break;
        }
    }
}

void Animator::Update() { Evaluate(Time::DeltaTime()); }

}  // namespace tf
