/*
 * Formats errors and response details as readable text; the latency is rounded to hundredths, so
 * 1.236 prints as 1.24.
 */
#include "sdk/primary/primary_types.h"

#include <fmt/format.h>

namespace sdk {

std::string AdError::ToString() const {
    return fmt::format("{} ({}): {}", kind, code, message);
}

std::string ResponseInfo::ToString() const {
    return fmt::format("response {} from {} in {:.2f} s ({})", responseId, adapter, latencySeconds,
                       personalised ? "personalised" : "non-personalised");
}

} // namespace sdk
