// sound_synth: writes the game's sounds, or checks that the checked-in ones are what this tool makes.
//   sound_synth --out content/sounds     (re)writes every WAV file
//   sound_synth --check content/sounds   exit 1 when a file differs, is missing or is not made here
// The output is the same bytes on every run and build.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/sound_synth/sound_list.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    // A file that does not open yields no bytes instead of an error, and Check then compares that
    // empty result.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stops at the first file that fails, leaving the earlier ones written. It deletes nothing, so a
// WAV file no longer in the list stays on disk and Check still names it.
int Write(const synth::SoundList& sounds, const fs::path& dir) {
    size_t total = 0;
    for (const synth::Sound& s : sounds) {
        const fs::path path = dir / s.path;
        // Sound paths carry subfolders such as fx/, and opening an output stream does not create
        // them.
        fs::create_directories(path.parent_path());
        const std::vector<std::uint8_t> bytes = synth::EncodeWav(s.samples);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this test covers it as well
        // as a failed write.
        if (!out) {
            std::fprintf(stderr, "sound_synth: cannot write %s\n", path.c_str());
            return 1;
        }
        total += bytes.size();
    }
    std::printf("sound_synth: %zu files, %zu bytes in %s\n", sounds.size(), total, dir.c_str());
    return 0;
}

// Changes nothing on disk and goes on after a problem, so one run lists them all.
int Check(const synth::SoundList& sounds, const fs::path& dir) {
    int problems = 0;
    std::set<fs::path> made;
    for (const synth::Sound& s : sounds) {
        const fs::path path = dir / s.path;
        // The lookup below normalises its paths the same way, so the spelling of dir cannot make
        // one file look like two.
        made.insert(path.lexically_normal());
        if (!fs::exists(path)) {
            std::fprintf(stderr, "missing: %s\n", s.path.c_str());
            ++problems;
        } else if (ReadFile(path) != synth::EncodeWav(s.samples)) {
            std::fprintf(stderr, "differs: %s\n", s.path.c_str());
            ++problems;
        }
    }
    // The iterator would throw on a folder that does not exist; in that case the sounds have
    // already been counted as missing.
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() == ".wav" && !made.count(entry.path().lexically_normal())) {
                std::fprintf(stderr, "not made by sound_synth: %s\n", entry.path().c_str());
                ++problems;
            }
        }
    }
    if (problems) std::fprintf(stderr, "sound_synth: run it with --out %s\n", dir.c_str());
    return problems ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Any other argument count leaves the mode empty and ends in the usage text, so argv[2] exists
    // wherever it is read.
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--out" && mode != "--check") {
        std::fputs("usage: sound_synth --out DIR | --check DIR\n", stderr);
        return 2;
    }
    // Both modes work from this one list, built in full before any file is touched.
    synth::SoundList sounds;
    synth::AddEngineSounds(sounds);
    synth::AddVoiceSounds(sounds);
    synth::AddEffectSounds(sounds);
    synth::AddMusic(sounds);
    synth::AddTrainSounds(sounds);
    return mode == "--out" ? Write(sounds, argv[2]) : Check(sounds, argv[2]);
}
