/*
 * Reads and sets the clocks of the current scene, found anew on each call, so nothing is cached
 * across a change of scene.
 */
#include "platform/time/Time.h"

#include "platform/scene/Scene.h"

namespace tf {

namespace {
// A current scene must exist, even for a read.
TimeState& State() { return Scene::Current()->time; }
}  // namespace

float Time::DeltaTime() { return State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
float Time::TimeScale() { return State().timeScale; }
// Negative scales become 0, so -1 pauses.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::GameTime() { return State().time; }
double Time::RealTime() { return State().unscaledTime; }
long Time::FrameCount() { return State().frameCount; }

}  // namespace tf
