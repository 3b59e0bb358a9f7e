// Atomic file replacement: a reader sees the old content or the new, never a torn mix, even
// if the process dies midway. Write to "<path>.tmp" in the same folder, flush to disk, rename.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The temporary file WriteFileAtomically uses for `path` (same folder, so rename is atomic).
std::string TempPathFor(const std::string& path);
/// Writes `contents` to `tempPath` and flushes it to disk; false with one log line on failure.
bool WriteTempFile(const std::string& tempPath, std::string_view contents);
/// Renames `tempPath` over `path` (atomic on one file system); false with one log line.
bool CommitTempFile(const std::string& tempPath, const std::string& path);
/// WriteTempFile then CommitTempFile; the temporary file is removed on failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents);
/// Reads a whole file into `out`; false when it does not exist or cannot be read (no log).
bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace engine
