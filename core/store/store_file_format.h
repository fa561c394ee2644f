#pragma once

#include "core/store/store_dictionary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The save file: one LocalDataManager+SerializableData object {string[] Keys, string[] Values} in the .NET
// remoting binary format (MS-NRBF). Integers little-endian, strings UTF-8 with a 7-bit length prefix.
namespace store_file {

inline constexpr std::string_view kLibraryName =
    "GameCore, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kClassName = "LocalDataManager+SerializableData";
// A save store holds a few hundred keys; longer arrays are refused rather than allocated.
inline constexpr std::size_t kMaxArrayLength = 1u << 20;
// Elements of all the arrays of one file together, null runs included: a real store holds a few thousand,
// and a file of a few kilobytes of null runs must not make the reader allocate gigabytes.
inline constexpr std::size_t kMaxElements = 1u << 16;

// Header, library, class record, two member references, the keys array, the values array, message end.
std::vector<std::uint8_t> Encode(const StoreDictionary& dictionary,
                                 std::string_view libraryName = kLibraryName);

// Reads up to the message-end record and ignores every byte after it; keeps only the arrays the class
// record's members refer to. Nothing (with the reason in error) for data that is not such a record, is cut
// short, has inconsistent arrays or more than kMaxElements array elements.
std::optional<StoreDictionary> Decode(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace store_file
