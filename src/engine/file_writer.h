// Writes bytes to a file on a short-lived worker thread. The worker owns copies of
// the bytes and the path, writes a temporary file and renames it over the old one.
// joinAll() waits for every worker; the program calls it before it exits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

void writeFileAsync(std::string path, std::vector<uint8_t> bytes);
void joinFileWriters();
// Synchronous form of the same durable write; true on success.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);

}  // namespace eng
