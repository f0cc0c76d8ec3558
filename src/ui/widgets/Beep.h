#pragma once

// The desktop's default message sound. Never blocks and never complains where there is no
// sound.
namespace Beep {

void play();

} // namespace Beep
