// Fuzz target: a preferences file as found at start-up; the store loads, reads, saves and loads
// again (the saved file must always load cleanly).
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/preferences.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// Plants the input as the stored file, lets one store read it and set a value, then traps if a
// second store on the same folder logs an error or lacks that value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps parallel fuzzing processes out of each other's folder.
    static const std::string folder = (std::filesystem::temp_directory_path() /
                                       ("gunstand-fuzz-prefs-" + std::to_string(::getpid())))
                                          .string();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (!engine::WriteFileAtomically(folder + "/preferences.json",
                                     std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    {
        // The block destroys this store before the second one opens the file.
        engine::Preferences prefs(folder);
        (void)prefs.GetInt("Vib");
        (void)prefs.GetFloat("Volume");
        (void)prefs.GetString("Consent");
        prefs.SetInt("Fuzz", 1);
    }
    // Added only now, so errors logged while reading the damaged input are not counted.
    auto log = std::make_shared<engine::MemorySink>();
    engine::Log::AddSink(log);
    engine::Preferences again(folder);
    engine::Log::RemoveSink(log);
    if (log->ErrorCount() != 0 || again.GetInt("Fuzz") != 1)
        __builtin_trap();
    return 0;
}
