// Atomic file replacement: a reader sees the old content or the new, never a torn mix, even
// if the process dies midway or another process saves the same file at once. Write to a
// temporary file of this save's own in the same folder ("<path>.<pid>.<n>.tmp", created new:
// the first n free), flush to disk, rename. Reads take regular files only, up to a size limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// "<path>.<processId>.<n>.tmp": the n-th temporary name (from 1) a save of `path` by that
/// process tries (same folder, so rename is atomic).
std::string TempPathFor(const std::string& path, long processId, int n);
/// This process's first choice: TempPathFor(path, getpid(), 1).
std::string TempPathFor(const std::string& path);
/// True when `name`, a file name in the folder of `path`, is a temporary name of a save of
/// `path` by any process (or one older builds used: "<file>.tmp", "<file>.tmp.XXXXXX").
bool IsTempNameOf(const std::string& path, std::string_view name);
/// Creates `tempPath` (only if nothing holds that name: no link is followed, nothing is
/// overwritten), writes `contents` and flushes it to disk; false on failure, with the reason in
/// `error` when given, else as one log line.
bool WriteTempFile(const std::string& tempPath, std::string_view contents,
                   std::string* error = nullptr);
/// Renames `tempPath` over `path` (atomic on one file system); false on failure, with the
/// reason in `error` when given, else as one log line.
bool CommitTempFile(const std::string& tempPath, const std::string& path,
                    std::string* error = nullptr);
/// WriteTempFile to the first free TempPathFor(path, getpid(), n), then CommitTempFile; on
/// failure only that file of its own is removed. The reason goes to `error` when given, else
/// to the log.
bool WriteFileAtomically(const std::string& path, std::string_view contents,
                         std::string* error = nullptr);

/// Files larger than this are not read whole (64 MiB).
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;
/// Reads a whole regular file of at most `maxBytes` into `out`; false when it does not exist,
/// is not a regular file (a folder, a FIFO, a device), is larger, or cannot be read (no log;
/// ReadFileProblem says which).
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);
/// Why ReadWholeFile(path, …, maxBytes) fails: "" when it would succeed or the file does not
/// exist, else a short reason ("is a folder", "is not a regular file", "is larger than …").
std::string ReadFileProblem(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

} // namespace engine
