// The scene's clocks: scaled game time (its rate can be 0, which pauses the game), unscaled real
// time, and the fixed physics step. Game code reads them through the static accessors.
#pragma once

namespace tf {

struct TimeState {
    float deltaTime = 0;          // scaled frame time (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real frame time
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;              // game time since the scene started
    double unscaledTime = 0;
    long frameCount = 0;
    bool inFixedStep = false;
    float frameDelta = 0;         // scaled frame time, kept while a fixed step runs
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();
    static double RealTime();
    static long FrameCount();
};

}  // namespace tf
