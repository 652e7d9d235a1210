/*
 * Acts only when the background flag changes: going in, it notes whether the audio was already
 * paused and pauses it; coming out, it restores that noted state.
 */
#include "app/AppPause.h"

#include "platform/audio/AudioService.h"
#include "platform/log/Log.h"

namespace tf {

bool AppPause::Hold(bool background, AudioService* audio) {
    if (background == holding) return holding;
    holding = background;
    if (holding) {
        audioWasPaused = audio && audio->Paused();
        if (audio) audio->SetPaused(true);
        Log::Info("App - paused");
    } else {
        if (audio) audio->SetPaused(audioWasPaused);
        Log::Info("App - resumed");
    }
    return holding;
}

}  // namespace tf
