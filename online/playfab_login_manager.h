#pragma once

// The cloud-save login. The embedded default has no remote account to find: the check does nothing and
// the local progress stays as it is.
class PlayfabLoginManager {
public:
    static void CheckIfAccountExist() {}
};
