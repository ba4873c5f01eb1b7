#pragma once
// Quoting text that came from outside (a script line, an address, a server's words) in a
// diagnostic line: control bytes and bytes that are not UTF-8 are written as \xNN, so nothing
// reaches the terminal as a command, and a long text is cut, saying how long it was.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// How much of an outside text a message quotes unless told otherwise.
constexpr std::size_t kQuoteBytes = 300;

// The first maxBytes bytes of text (never cutting a character), escaped; a cut text ends in
// "... (N bytes)" with N its whole length.
std::string safeQuote(std::string_view text, std::size_t maxBytes = kQuoteBytes);
// The same for the start of a longer text of wholeLength bytes (a line read only in part): cut
// and marked with that length whatever its own.
std::string safeQuote(std::string_view start, std::size_t maxBytes, std::size_t wholeLength);

}  // namespace rt
