// Fuzz target: the consent module's configuration file (content/config/consent.json).
#include "sdk/consent/consent_config.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Copies the bytes into a string, parses them into a fresh config and ignores the outcome, since
// refusing bad input is no failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sdk::ConsentConfig config;
    (void)sdk::ConsentConfig::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                    "fuzz.json", config);
    return 0;
}
