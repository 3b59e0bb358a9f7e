// Fuzz target: input scripts (the --script commands) parsed line by line.
#include "engine/automation/script_player.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::ScriptCommand> commands;
    (void)engine::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                              commands);
    return 0;
}
