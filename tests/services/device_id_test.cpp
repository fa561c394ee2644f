/*
 * Checks the SHA-256 and HMAC-SHA-256 helpers against fixed digests, then the app-scoped device id
 * derived from a machine id, and last the reader that picks a machine id out of a list of
 * candidate files. The tests share no state, and the one that needs files writes them into a
 * temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "services/identity/device_id.h"
#include "services/identity/sha256.h"
#include "tests/engine/app/temp_folder.h"

namespace {

using namespace services;
using engine::testing_support::TempFolder;

TEST(Sha256, MatchesPublishedDigests) {
    EXPECT_EQ(ToHex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes plus the 9 that padding needs at least make 65, one more than a 64-byte block
    // holds, so the padding spills into a second block.
    EXPECT_EQ(ToHex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding fills a block by itself.
    EXPECT_EQ(ToHex(Sha256(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, HmacMatchesPublishedVectors) {
    EXPECT_EQ(ToHex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The 131-byte key is longer than the 64-byte block, so HMAC hashes it to 32 bytes first; the
    // shorter keys above are padded with zeros instead.
    EXPECT_EQ(
        ToHex(HmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(DeviceId, IsAKeyedHashScopedToTheAppThatHidesTheMachineId) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string id = AppScopedDeviceId("trackbike", machine);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id, AppScopedDeviceId("trackbike", machine));
    // The case of the hex digits must not matter, or one machine could end up with two ids.
    EXPECT_EQ(id, AppScopedDeviceId("trackbike", "0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_NE(id, AppScopedDeviceId("another-app", machine));
    EXPECT_NE(id, AppScopedDeviceId("trackbike", "fedcba9876543210fedcba9876543210"));
    EXPECT_NE(id, machine);
    EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
    // With no machine id passed in there is no known value to compare with, so the length alone is
    // checked.
    EXPECT_EQ(AppScopedDeviceId("trackbike").size(), 32u);
}

TEST(DeviceId, ReadsTheFirstWellFormedMachineIdFile) {
    TempFolder folder;
    std::ofstream(folder / "empty") << "";
    std::ofstream(folder / "uninitialized") << "uninitialized\n";
    std::ofstream(folder / "short") << "0123\n";
    std::ofstream(folder / "good") << "0123456789ABCDEF0123456789abcdef\n";
    // The first four candidates are passed over: no file, no text, a word that is not hex, and 4
    // digits instead of 32. The fifth is accepted, with its newline dropped and its capitals
    // lowered.
    EXPECT_EQ(ReadMachineId({folder / "missing", folder / "empty", folder / "uninitialized", folder / "short",
                             folder / "good"}),
              "0123456789abcdef0123456789abcdef");
    EXPECT_FALSE(ReadMachineId({folder / "missing", folder / "short"}));
}

}  // namespace
