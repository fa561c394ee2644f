// The local ghost files and the recorder's rules for what it keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "online/firebase_db.h"
#include "online/local_ghost_file.h"
#include "online/track_data_manager.h"
#include "tests/core/temp_folder.h"

namespace {

// Saves and loads drives through local_ghost in a temporary folder, and checks which run times
// TrackDataManager keeps. Drive builds the synthetic record, whose sample count tells one saved
// drive from another, such as 50 against 20. WriteRaw bypasses Save to put arbitrary text where
// Load will look, and a LogCapture shows how the load reported it. The data path is set on
// engine::Application, not passed in, so the fixture must set it before any file call.
TrackData Drive(std::size_t samples) {
    TrackData drive;
    drive.Time = 12.345f;
    drive.Bike = ::Bike::Trial;
    drive.Profile.Name = "Rider";
    drive.DeathData = std::vector<float>{3.5f, 4.0f};
    drive.Data.emplace();
    for (std::size_t i = 0; i < samples; ++i) {
        TrackDataPoint p;
        p.Time = 0.04f * static_cast<float>(i);
        p.Y = 1.0f;
        p.Z = 0.001f * static_cast<float>(i);
        // Gas is on for samples 0, 3, 6 and so on; the round-trip test reads sample 3 and expects
        // it on.
        p.Gas = i % 3 == 0;
        drive.Data->push_back(p);
    }
    return drive;
}

class LocalGhost : public ::testing::Test {
protected:
    LocalGhost() { engine::Application::SetPersistentDataPath(folder.Path()); }
    // The body runs before the members are destroyed, so the path is cleared while the folder
    // still exists.
    ~LocalGhost() override { engine::Application::ClearPersistentDataPath(); }

    void WriteRaw(int level, const std::string& text) {
        // An ofstream does not create missing directories, and no Save may have run yet to make
        // this one.
        std::filesystem::create_directories(local_ghost::FolderPath());
        std::ofstream(local_ghost::FilePath(level), std::ios::binary) << text;
    }

    TempFolder folder;
};

TEST_F(LocalGhost, ADriveIsKeptPerLevelAndAppVersion) {
    EXPECT_EQ(local_ghost::FilePath(7),
              std::filesystem::path(folder.Path()) / (FirebaseDb::AppVersion() + "_Drives") / "7");
    EXPECT_EQ(FirebaseDb::AppVersion().find('.'), std::string::npos);
    EXPECT_EQ(local_ghost::FilePath(1000007).filename(), "1000007") << "a second round has its own file";

    engine::LogCapture log;
    EXPECT_FALSE(local_ghost::Load(7).has_value()) << "no file, no ghost";
    EXPECT_TRUE(log.Lines().empty()) << "and nothing to say about it";

    ASSERT_TRUE(local_ghost::Save(7, Drive(50)));
    const std::optional<TrackData> back = local_ghost::Load(7);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Bike, ::Bike::Trial);
    EXPECT_EQ(back->Profile.Name, "Rider");
    // Fatal on a mismatch, since sample 3 is indexed next.
    ASSERT_EQ(back->Data->size(), 50u);
    EXPECT_EQ((*back->Data)[3].Gas, true);
    EXPECT_FALSE(local_ghost::Load(8).has_value());

    ASSERT_TRUE(local_ghost::Save(7, Drive(20)));
    EXPECT_EQ(local_ghost::Load(7)->Data->size(), 20u) << "a new record replaces the old one";
    EXPECT_FALSE(local_ghost::Save(7, TrackData{})) << "a drive without samples is not stored";
    // The refused save left the earlier 20 samples in place.
    EXPECT_EQ(local_ghost::Load(7)->Data->size(), 20u);
}

TEST_F(LocalGhost, AnUnreadableFileIsNoGhostWithOneLineAndStaysUntilReplaced) {
    // A good record whose samples were damaged on disk.
    std::string damaged = WriteJson(*Drive(10).GetCompressed());
    // The 5 skips the characters "D":" so that d is the first character of the value. Replacing up
    // to the closing quote keeps the JSON valid, and only the samples fail to decode.
    const std::size_t d = damaged.find("\"D\":\"") + 5;
    damaged.replace(d, damaged.find('"', d) - d, "!!not base64!!");
    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {"not JSON", "not a drive"},
             {"wrong shape", "[1, 2, 3]"},
             {"damaged samples", damaged},
             {"oversized", std::string(local_ghost::kMaxFileBytes + 1, ' ')},
         }) {
        SCOPED_TRACE(c.name);
        WriteRaw(3, c.text);
        engine::LogCapture log;
        EXPECT_FALSE(local_ghost::Load(3).has_value());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        // Together with the count above, this allows exactly one line in total, and it is an
        // error.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(local_ghost::FilePath(3)));
    }
    // The oversized file from the last case is still there, so this save has to replace it.
    ASSERT_TRUE(local_ghost::Save(3, Drive(10)));
    EXPECT_TRUE(local_ghost::Load(3).has_value());
}

TEST(DriveRecorder, RunsOverTheTimeLimitsAreNotKept) {
    struct Case {
        float time, threeStars;
        bool kept;
    };
    // The limits fit one and a half times the three-star time, inclusive: 80 gives 120, so 120 is
    // kept and 120.01 is not; 40 gives 60. With a three-star time of 0, a 10 second run is not
    // kept.
    for (const Case& c : std::vector<Case>{{120.0f, 80.0f, true},
                                           {120.01f, 80.0f, false},
                                           {60.0f, 40.0f, true},
                                           {60.5f, 40.0f, false},
                                           {10.0f, 0.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.time) + " s against " + std::to_string(c.threeStars));
        EXPECT_EQ(TrackDataManager::IsKeptRunTime(c.time, c.threeStars), c.kept);
    }
}

}  // namespace
