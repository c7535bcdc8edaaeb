#pragma once

namespace qv::platform {

// Gives the calling thread the scheduling share of background work (nice 10 above the program),
// so long jobs such as making an MP3 never keep the window's thread waiting for a core. Only the
// calling thread changes; calling it again on the same thread does nothing more.
void MakeThreadBackground();

}  // namespace qv::platform
