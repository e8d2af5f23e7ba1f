/*
 * Builds the sound's name from its index; without an audio manager nothing plays.
 */
#include "ui/SFXHandler.h"

#include "engine/core/Format.h"
#include "ui/AudioManager.h"

void SFXHandler::play(int index) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->Play(engine::Format(FORMAT_SOUND, index), true, 0.f, false, 1.f, true);
}
