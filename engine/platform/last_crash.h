// The last run's crash report, told to the player once: the newest report in the crash folder
// that no start has told of yet. The name of the one told last is kept beside the reports, and
// a report is untold when its name's stamp (UTC, then the pid) is later than that one's.
#pragma once

#include <string>

namespace engine {

/// The file in the crash folder naming the report told last.
inline constexpr const char* kToldCrashFile = "told.txt";

/// The newest report in `folder` (a regular file, not empty, named as RunFileName names them) when
/// it is later than the one told last, now marked as told; empty when there is none or it was told.
/// A mark that cannot be written is one warning (the report is then told again next time).
std::string TakeUntoldCrashReport(const std::string& folder);

} // namespace engine
