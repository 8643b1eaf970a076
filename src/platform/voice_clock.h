// Voices a back end only times: each plays for its clip's length in seconds of real
// time, a looping one until stopped. Shared by the silent SDL mixer and the browser's
// Web Audio, which play the sound elsewhere and only need to know when it is over.
#pragma once

namespace platform {

// Counts `realDt` seconds off every voice that does not loop and drops those whose
// time has run out. `Voices` maps ids to voices with `remaining` and `loop`.
template <class Voices>
void runVoiceClocks(Voices& voices, float realDt) {
    for (auto it = voices.begin(); it != voices.end();) {
        auto& v = it->second;
        if (!v.loop) v.remaining -= realDt;
        if (!v.loop && v.remaining <= 0)
            it = voices.erase(it);
        else
            ++it;
    }
}

}  // namespace platform
