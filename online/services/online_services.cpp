/*
 * Holds the single service hub in a function-local static and ties it to the frame loop. Start
 * attaches a drain to the running engine and creates the hub on first use; the drain then empties
 * the hub's queue in the input phase, which runs the clients' callbacks. Before Start and after
 * Shutdown there is no hub, and Drain does nothing.
 */
#include "online/services/online_services.h"

#include <memory>

#include "engine/app/application.h"
#include "engine/scene/engine.h"
#include "online/tournament/tournament_seed.h"
#include "services/service_hub.h"

namespace {

std::unique_ptr<services::ServiceHub>& HubSlot() {
    static std::unique_ptr<services::ServiceHub> hub;
    return hub;
}

// Drains the clients' queue in the input phase, before the frame's Update.
class OnlineServicesDrain : public engine::EngineSubsystem {
public:
    void PollInput() override { OnlineServices::Drain(); }
};

}  // namespace

services::ServiceHub* OnlineServices::Hub() {
    return HubSlot().get();
}

std::vector<std::filesystem::path> OnlineServices::SettingsFolders() {
    return {engine::Application::PersistentDataPath(), std::filesystem::path(TB_CONTENT_DIR) / "services"};
}

services::ServiceHub& OnlineServices::Start() {
    // Done even when the hub exists, since the engine running now may not be the one that ran at
    // the first Start.
    AttachToEngine();
    if (!HubSlot()) {
        services::ServiceHubOptions options;
        options.dataFolder = engine::Application::PersistentDataPath();
        HubSlot() = std::make_unique<services::ServiceHub>(services::ServiceSettings::Load(SettingsFolders()),
                                                           std::move(options));
        // Before any read is answered, so the first count read already sees the bundled drives.
        if (services::LocalDatabase* local = HubSlot()->LocalDb()) tournament_seed::Apply(*local);
    }
    return *HubSlot();
}

void OnlineServices::Shutdown() {
    HubSlot().reset();
}

void OnlineServices::Drain() {
    if (services::ServiceHub* hub = Hub()) hub->Queue().Drain();
}

void OnlineServices::AttachToEngine() {
    // With no engine running nothing is attached, and queued callbacks wait for a direct Drain or
    // a later attach.
    if (engine::Engine* current = engine::Engine::Current())
        current->GetOrAddSubsystem<OnlineServicesDrain>();
}
