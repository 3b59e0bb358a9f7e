// Fuzz target: the JSON-with-comments reader, and where nlohmann accepts the same text, the two
// must read the same value (comments stripped for nlohmann by its own ignore_comments). Every
// value's recorded position must stand on that value in the text.
#include "engine/reflect/json_reader.h"
#include "tests/support/json_positions_check.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonDocument doc;
    std::string error;
    if (!engine::ParseJsonWithComments(text, "fuzz.json", doc, error)) {
        // A refusal always says where.
        if (error.rfind("fuzz.json:", 0) != 0)
            __builtin_trap();
        return 0;
    }
    // Every value has a position; asking must not fail for any pointer we can form.
    (void)doc.Where("");
    bool placed = false;
    (void)engine::test::FirstBadPosition(doc, text, placed);
    if (!placed)
        __builtin_trap();
    const nlohmann::json theirs =
        nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (!theirs.is_discarded() && theirs != doc.root)
        __builtin_trap();
    return 0;
}
