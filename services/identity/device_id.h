#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The device identifier this app sends anywhere: HMAC-SHA256 keyed by the machine id over the app's
// scope name, the first 16 bytes as 32 lowercase hex digits. Stable across reinstalls on one machine,
// different for every app, and the machine id cannot be read back from it. Without a readable machine
// id the data folder's random installation id stands in (see engine::DeviceInfo::UniqueIdentifier).
std::string AppScopedDeviceId(std::string_view scope);

// The same from a given machine id (as 32 hex digits).
std::string AppScopedDeviceId(std::string_view scope, std::string_view machineId);

// The first of `files` that holds a machine id (32 hex digits and an optional line break), lower-cased.
std::optional<std::string> ReadMachineId(const std::vector<std::filesystem::path>& files);

// /etc/machine-id, then /var/lib/dbus/machine-id.
std::vector<std::filesystem::path> DefaultMachineIdFiles();

}  // namespace services
