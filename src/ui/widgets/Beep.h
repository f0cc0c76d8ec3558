#pragma once

// The desktop's default message sound. Never blocks and never complains where there is no
// sound.
namespace Beep {

void play();

// Tests count beeps instead of hearing them.
using Hook = void (*)();
void setHook(Hook hook);

} // namespace Beep
