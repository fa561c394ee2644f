#pragma once

// The analytics and database client. The embedded default needs no set-up: it writes to the local
// analytics log in the persistent data folder, so it is ready as soon as it is initialised.
class FirebaseCommon {
public:
    static bool IsInitialized() { return initialized_; }
    // Sets the client up unless it is already; calling again does nothing.
    static void Initialize();
    // Back to not initialised (a fresh run in tests).
    static void ResetForTests() { initialized_ = false; }

private:
    static inline bool initialized_ = false;
};
