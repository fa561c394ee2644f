#include "services/identity/device_id.h"

#include <cctype>

#include "engine/app/atomic_file.h"
#include "engine/app/device_info.h"
#include "services/identity/sha256.h"

namespace services {
namespace {

bool IsHexId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string HexToBytes(std::string_view hex) {
    auto nibble = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1]));
    }
    return bytes;
}

}  // namespace

std::vector<std::filesystem::path> DefaultMachineIdFiles() {
    return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

std::optional<std::string> ReadMachineId(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        auto text = engine::ReadFileToString(file, 256);
        if (!text) continue;
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
        if (!IsHexId(*text)) continue;
        for (char& c : *text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return *text;
    }
    return std::nullopt;
}

std::string AppScopedDeviceId(std::string_view scope, std::string_view machineId) {
    return ToHex(HmacSha256(HexToBytes(machineId), scope), 16);
}

std::string AppScopedDeviceId(std::string_view scope) {
    const auto machineId = ReadMachineId(DefaultMachineIdFiles());
    return AppScopedDeviceId(scope, machineId ? *machineId : engine::DeviceInfo::UniqueIdentifier());
}

}  // namespace services
