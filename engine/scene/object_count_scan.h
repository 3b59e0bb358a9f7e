// A count of a scene or template file's objects taken from its text, before it is parsed: a
// file of a million objects is refused in a tenth of a second, without the seconds and the
// gigabyte its parse would take first. The recipe compiler still counts what it builds
// (templates expanded); this scan only stops a file that lists too many objects itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// True when `text` lists at most `cap` objects (the elements of every "objects" and
/// "children" array). Otherwise false with `error` one line "file:line:column: more than N
/// objects in one file; nothing is built" at the first object past the cap. Text the scan
/// cannot follow counts as within the cap: the parser then reports what is wrong with it.
bool ObjectCountWithin(std::string_view text, std::string_view file, std::uint64_t cap,
                       std::string& error);

} // namespace engine
