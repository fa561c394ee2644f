#pragma once

#include <string>
#include <utility>

namespace services {

// A token or key from the settings. It has no text form, so it cannot be formatted into a log line by
// accident; Reveal() is for the one place that sends it.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    bool Empty() const { return value_.empty(); }
    const std::string& Reveal() const { return value_; }

private:
    std::string value_;
};

}  // namespace services
