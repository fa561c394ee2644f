/*
 * Keeps the shared journal, adds a line to it for each callback and registers Probe's members for
 * access by name.
 */
#include "tests/engine/scene/probe.h"

std::vector<std::string>& Probe::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> Probe::For(const std::string& object) {
    std::vector<std::string> out;
    // The dot ends the name, so "B" doesn't pick up lines of "B-Update".
    const std::string prefix = object + ".";
    for (const auto& line : Journal()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

void Probe::Note(const char* what, const std::function<void(Probe&)>& hook) {
    // Written before the hook runs, so lines the hook causes come after it.
    Journal().push_back(gameObject().name() + "." + what);
    if (hook) hook(*this);
}

std::string TestContentDir() {
    return std::string(TB_SOURCE_DIR) + "/tests/engine/scene/data";
}

REFLECT(Probe, FIELD(counter), FIELD(speed), FIELD(label), FIELD(target), FIELD(partner), METHOD(Bump),
        METHOD(Add), METHOD(SetSpeed), METHOD(SetLabel), METHOD(Toggle));
