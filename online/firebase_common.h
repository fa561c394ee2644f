#pragma once

#include "engine/base/event.h"

// The online client's start: brings up the outside-service clients (online/services) and tells the game
// when they are ready. Initialise answers on the main thread, from the next drain of the clients' queue.
//
//   not started -> checking (Initialize) -> initialised (final), or back to not started when the clients
//   could not be made, so that a later Initialize tries again
class FirebaseCommon {
public:
    static bool IsInitialized() { return initialized_; }
    static bool IsInitializing() { return initializing_; }
    // Raised once, on the main thread, when the clients became ready.
    static engine::Event<>& OnInitialized();
    // Starts the clients unless they are ready or starting.
    static void Initialize();
    // Back to not started, with every online service's state of the run cleared (a fresh run in tests).
    static void ResetForTests();

private:
    static inline bool initialized_ = false;
    static inline bool initializing_ = false;
};
