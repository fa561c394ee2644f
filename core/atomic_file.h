#pragma once

#include <cstdint>
#include <span>
#include <string>

// Replaces the file at path so that a crash at any moment leaves either the old or the new content:
// the bytes go to a temporary file in the same folder, are flushed to disk, then renamed over path.
// False with the reason in error when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
