#pragma once

#include <string>

// The cloud-save login: one account per device, found by a custom id (the stored "PlayfabCustomID", or
// the device's identifier, which is then stored). Two paths log in:
//  - upload (Login): once per run, when ShouldLogin, with account creation; a success uploads the progress;
//  - restore (CheckIfAccountExist): a new player's first start, without account creation; a success
//    restores the cloud copy over the fresh local progress.
// A restore that did not finish (no connection, a copy that does not read) stays pending across runs: it
// is tried again at the next start, and until it finishes an upload first reads the cloud copy and never
// replaces one that holds more progress than the local one. Main thread only; ids and tickets are never
// logged.
class PlayfabLoginManager {
public:
    // Preference: 1 while a restore is pending.
    static constexpr const char* kRestorePendingKey = "cloudRestorePending";

    static bool IsLoggedIn() { return isLoggedIn_; }
    static bool IsLoggingIn() { return isLoggingIn_; }
    static const std::string& PlayfabID() { return playfabId_; }

    // The preference "apina2" is set; otherwise not while logged in or logging in; otherwise when the
    // highest open level's order number passes 8 or, failing that, when the player bought something.
    static bool ShouldLogin();
    // Upload path (not in test mode, only when ShouldLogin).
    static void Login();
    // Restore path.
    static void CheckIfAccountExist();
    // The login request of the upload path.
    static void LoginWithCustomID();
    static std::string GetCusomID();
    // Forgets the account: its id, the stored custom id and the preference "EmailVerificationEmailAddress".
    static void ForgetPlayfabID();
    static void Logout(bool unused);
    static void SetTimedOut() { isLoggingIn_ = false; }

    static bool IsRestorePending();
    static void ResetForTests();

private:
    enum class Restore { Always, OnlyWithMoreProgress };
    friend class PlayfabManager;
    static void LoginForRestore(Restore rule);

    static inline bool isLoggedIn_ = false;
    static inline bool isLoggingIn_ = false;
    static inline std::string playfabId_;
};
