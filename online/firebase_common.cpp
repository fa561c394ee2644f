/*
 * Brings up the service hub and announces readiness from a task on the hub's queue, so listeners
 * run during a later drain, not inside Initialize. Two static flags hold the state and keep a
 * second call from starting the hub again while a start is pending or done.
 */
#include "online/firebase_common.h"

#include <exception>

#include "engine/base/log.h"
#include "online/cloudsave/playfab_login_manager.h"
#include "online/firebase_db.h"
#include "online/services/online_services.h"
#include "services/service_hub.h"

engine::Event<>& FirebaseCommon::OnInitialized() {
    static engine::Event<> event;
    return event;
}

void FirebaseCommon::Initialize() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    services::ServiceHub* hub = nullptr;
    try {
        hub = &OnlineServices::Start();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") + e.what());
        initializing_ = false;
        return;
    }
    // The completion comes through the clients' queue, as every service answer does.
    hub->Queue().Post([] {
        if (!initializing_) return;  // reset meanwhile
        // Both flags change before the event is raised, so a listener that asks IsInitialized
        // already gets true.
        initialized_ = true;
        initializing_ = false;
        OnInitialized().Invoke();
    });
}

void FirebaseCommon::ResetForTests() {
    OnlineServices::Shutdown();
    initialized_ = false;
    initializing_ = false;
    FirebaseDb::ResetForTests();
    PlayfabLoginManager::ResetForTests();
}
