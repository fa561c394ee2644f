#include "services/http/service_url.h"

#include <algorithm>
#include <cctype>

#include "services/core/text_safety.h"

namespace services {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[') {
        if (host.back() != ']' || host.size() < 4) return false;
        return std::all_of(host.begin() + 1, host.end() - 1,
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':'; });
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

bool IsPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

bool HasForbiddenCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '#' || c == '\\' || c == '"' || c == '<' || c == '>') {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<ServiceUrl> ServiceUrl::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<ServiceUrl> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    if (text.empty() || text.size() > 2048) return fail("empty or too long");
    if (HasForbiddenCharacter(text)) return fail("spaces, control characters or fragments are not allowed");

    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return fail("missing http:// or https://");
    const std::string scheme = Lower(text.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return fail("only http and https are supported");

    std::string_view rest = text.substr(schemeEnd + 3);
    const std::size_t authorityEnd = std::min(rest.find('/'), rest.find('?'));
    const std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return fail("user info is not allowed");

    std::string_view host = authority;
    std::string_view port;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!IsPort(port)) return fail("bad port");
    }
    if (!IsHostName(host)) return fail("bad host name");

    ServiceUrl url;
    const std::string lowerHost = Lower(host);
    url.loopback_ = IsLoopbackHost(lowerHost);
    if (scheme == "http" && !url.loopback_) return fail("plain http is only allowed to this machine");
    url.origin_ = scheme + "://" + lowerHost;
    if (!port.empty()) url.origin_ += ":" + std::string(port);

    const std::size_t queryStart = rest.find('?');
    std::string_view path = rest.substr(0, queryStart);
    if (queryStart != std::string_view::npos) url.query_ = std::string(rest.substr(queryStart + 1));
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    url.path_ = std::string(path);
    return url;
}

std::string ServiceUrl::With(std::string_view encodedPath, const Params& params) const {
    std::string out = origin_ + path_ + "/";
    out += encodedPath;
    char separator = '?';
    if (!query_.empty()) {
        out += separator;
        out += query_;
        separator = '&';
    }
    for (const auto& [key, value] : params) {
        out += separator;
        out += key;
        out += '=';
        out += PercentEncode(value);
        separator = '&';
    }
    return out;
}

}  // namespace services
