// The visible part of a test runner: its mesh and the stand / run / fall / dance state machine the
// game's runners use, shared by the player's and the computer runners' fixtures.
#pragma once

#include <nlohmann/json.hpp>

namespace tf::testing {

inline nlohmann::json RunnerMeshNode() {
    return nlohmann::json::parse(R"({"name": "Mesh", "components": [
        {"type": "MeshRenderer", "mesh": "runner", "material": "RunnerDefault"},
        {"type": "Animator", "states": ["Stand", "Run", "Fall", "Dance"], "defaultState": "Stand",
         "parameters": [{"name": "Run/Stay"}, {"name": "Fall", "trigger": true}, {"name": "Dance", "trigger": true}],
         "transitions": [
            {"from": "Stand", "to": "Run", "parameter": "Run/Stay", "value": true},
            {"from": "Run", "to": "Stand", "parameter": "Run/Stay", "value": false},
            {"from": "*", "to": "Fall", "parameter": "Fall"},
            {"from": "*", "to": "Dance", "parameter": "Dance"}]}]})");
}

// `runner` with every bare {"name": "Mesh"} node filled in with the runner mesh above.
inline nlohmann::json WithRunnerMesh(nlohmann::json runner) {
    if (runner.is_object() && runner.size() == 1 && runner.value("name", "") == "Mesh") return RunnerMeshNode();
    if (runner.is_object() && runner.contains("children"))
        for (auto& child : runner["children"]) child = WithRunnerMesh(child);
    return runner;
}

}  // namespace tf::testing
