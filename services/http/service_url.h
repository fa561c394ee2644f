#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

// The base address of a service from the settings: http(s)://host[:port][/path][?query]. Plain http is
// accepted only for loopback hosts, so tokens never travel unencrypted off the machine. User info,
// fragments, spaces and control characters are refused.
class ServiceUrl {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    static std::optional<ServiceUrl> Parse(std::string_view text, std::string* error = nullptr);

    // Base path + "/" + encodedPath (already percent-encoded), then the base query and `params`, whose
    // values are percent-encoded here.
    std::string With(std::string_view encodedPath, const Params& params = {}) const;

    // The address without its query, for logs (a query may carry a key).
    std::string ForLog() const { return origin_ + path_; }
    bool IsLoopback() const { return loopback_; }

private:
    std::string origin_;  // scheme://host[:port]
    std::string path_;    // "" or "/a/b", no trailing slash
    std::string query_;   // without '?'
    bool loopback_ = false;
};

}  // namespace services
