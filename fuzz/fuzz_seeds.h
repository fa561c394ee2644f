#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Writes the given seed inputs into the folder named by TB_FUZZ_SEEDS, when set.
inline void WriteFuzzSeeds(const std::vector<std::string>& seeds) {
    const char* dir = std::getenv("TB_FUZZ_SEEDS");
    if (!dir) return;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream(std::string(dir) + "/seed" + std::to_string(i), std::ios::binary) << seeds[i];
    }
}
