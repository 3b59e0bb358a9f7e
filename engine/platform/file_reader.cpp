// The file reader: see file_reader.h.
#include "engine/platform/file_reader.h"

#include "engine/platform/atomic_file.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// One reader for the process, swapped whole so that a reader in use is never half replaced.
struct ReaderSlot {
    std::shared_ptr<const FileReader> standard = std::make_shared<StdFileReader>();
    std::shared_ptr<const FileReader> current = standard;
};

ReaderSlot& Slot() {
    static ReaderSlot slot;
    return slot;
}

} // namespace

bool StdFileReader::Read(const std::string& path, std::string& out) const {
    // The hardened read: regular files only, never blocking on a FIFO, within the size cap.
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    out = std::move(text);
    return true;
}

bool StdFileReader::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

const FileReader& Files() {
    return *std::atomic_load(&Slot().current);
}

void InstallFileReader(std::shared_ptr<const FileReader> reader) {
    ReaderSlot& slot = Slot();
    std::atomic_store(&slot.current, reader ? std::move(reader) : slot.standard);
}

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& out) {
    std::string text;
    if (!Files().Read(path, text))
        return false;
    out.assign(text.begin(), text.end());
    return true;
}

} // namespace engine
