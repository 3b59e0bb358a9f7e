// ALSA's own messages (the "ALSA lib …" lines its probe of missing sound cards prints on the
// terminal) sent to the game's log instead: info lines, so the log file keeps them and the
// terminal shows them with --verbose only.
#pragma once

namespace engine::sdl {

/// Installs the handler in the process's ALSA library (the one SDL's ALSA driver loads), when
/// there is one; call before the sound device is opened. Repeated calls do nothing more.
void RouteAlsaMessagesToLog();

} // namespace engine::sdl
