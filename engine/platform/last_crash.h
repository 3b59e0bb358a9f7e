// The last run's crash report, told to the player once: the newest report in the crash folder
// that no start has told of yet. The name of the one told last is kept beside the reports.
#pragma once

#include <string>

namespace engine {

/// The file in the crash folder naming the report told last.
inline constexpr const char* kToldCrashFile = "told.txt";

/// The newest "crash-….txt" in `folder` when no start has told of it yet, now marked as told;
/// empty when there is none or it was told before. A mark that cannot be written is one
/// warning (the report is then told again next time).
std::string TakeUntoldCrashReport(const std::string& folder);

} // namespace engine
