/*
 * Keeps the process-wide preference store, created on first use or replaced on request, with one
 * mutex guarding the pointer.
 */
#include "engine/app/preferences.h"

#include <memory>
#include <mutex>

#include "engine/app/app_paths.h"

namespace engine {
namespace {

std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<PreferenceStore>& Shared() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

void Preferences::UseFile(const std::filesystem::path& file) {
    std::lock_guard lock(SharedMutex());
    Shared() = std::make_unique<PreferenceStore>(file);
}

PreferenceStore& Preferences::Store() {
    std::lock_guard lock(SharedMutex());
    auto& store = Shared();
    if (!store) store = std::make_unique<PreferenceStore>(DefaultPreferencesFile());
    // The lock covers just the lookup; the reference is valid until UseFile replaces the store, so
    // don't keep it.
    return *store;
}

}  // namespace engine
