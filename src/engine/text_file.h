// Reading a whole file that comes from outside the game (a levels file, a scenario
// script) with a size cap, and quoting its words in messages at a sane length: a
// folder, a device, a pipe with no writer or a file with a 10 MB line must give a
// short, clear message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Far above any real levels file or script (a few kilobytes), far below trouble.
inline constexpr size_t kMaxTextFileBytes = size_t{4} << 20;

// Reads the whole of `path` into `text`. Returns "" on success, else what is wrong
// as words that follow the path: "is a folder, not a file", "cannot be opened
// (No such file or directory)", "is larger than 4 MB", "cannot be read (...)",
// "is not a regular file (a device)". It never waits for ever: a pipe with a
// writer (what `--script <(...)` hands over) is read up to the same cap, waiting
// at most 10 s for its writer at a time; a named pipe nobody writes to is refused.
std::string readTextFile(const std::string& path, std::string& text, size_t maxBytes = kMaxTextFileBytes);

// `s` cut to at most maxBytes bytes (never inside a UTF-8 character) with "..."
// and the full length appended when it had to be cut.
std::string clipped(std::string_view s, size_t maxBytes = 200);

}  // namespace eng
