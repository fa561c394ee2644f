#pragma once

#include <functional>

#include "engine/scene/behaviour.h"

// The cloud copy of the progress: one frame after it starts it logs in on the upload path (and first
// retries a restore that an earlier run left pending), and it reads and writes the compressed snapshot
// as the account's user data under "Data". It survives scene loads; a second one only logs.
class PlayfabManager : public engine::Behaviour {
public:
    // The user-data key of the snapshot.
    static constexpr const char* kDataKey = "Data";

    static PlayfabManager* Instance();

    // Uploads a snapshot of the local progress. While a restore is pending it first reads the cloud copy:
    // one with more progress is restored instead, one that does not read is left alone.
    void SaveDataToPlayfab();
    // Reads the cloud copy and, when it reads whole, restores it (a pending restore only when the cloud
    // copy holds more progress). A missing copy or one that does not read changes nothing locally.
    void GetDataFromPlayfab();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend class PlayfabLoginManager;
    enum class After { Nothing, Upload };
    void Fetch(bool onlyWithMoreProgress, After after);
    void Upload();
    engine::Routine LoginNextFrame();

    bool isActiveManager_ = false;
};
