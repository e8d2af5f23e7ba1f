/*
 * Checks a store of encrypted strings, with the values in secure.dat and the key in a separate
 * secure.key. Setting or deleting a value writes to disk at once, so most tests call Restart
 * straight afterwards and read back what was stored. Between the two steps they alter the files
 * directly: single entries, the whole data file, the key or its permissions. They then check what
 * can still be read, what is logged and what is kept aside.
 */
#include "platform/ProtectedStorage.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "PlatformFolderTest.h"
#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const std::string kToken = "tok-3f9a1c77e2b54d0a";
const std::string kSignIn = "access-code-81,cloud-user-42";

}  // namespace

class ProtectedStorageTest : public PlatformFolderTest {
  protected:
    fs::path dataFile() const { return folder() / "secure.dat"; }
    fs::path keyFile() const { return folder() / "secure.key"; }

    // A missing data file reads as an empty object; a file that is not valid JSON makes parse
    // throw and fails the test.
    json readData() const { return json::parse(AtomicFile::Read(dataFile()).value_or("{}")); }
    // ASSERT_TRUE returns only from this helper, so the calling test records the failure but
    // carries on.
    void writeData(const json& data) const { ASSERT_TRUE(AtomicFile::Write(dataFile(), data.dump())); }

    // True when `needle` appears in any file of the data folder.
    bool onDisk(const std::string& needle) const {
        for (const auto& entry : fs::recursive_directory_iterator(folder()))
            if (AtomicFile::Read(entry.path()).value_or("").find(needle) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ProtectedStorageTest, SecretsSurviveARestartEncryptedInPrivateFiles) {
    engine::LogCapture log;
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_SIGNIN_ID", kSignIn));
    ASSERT_TRUE(ProtectedStorage::SetString("empty", ""));
    Restart();
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), kToken);
    EXPECT_EQ(ProtectedStorage::GetString("QRV_SIGNIN_ID"), kSignIn);
    EXPECT_TRUE(ProtectedStorage::HasKey("empty"));
    EXPECT_EQ(ProtectedStorage::GetString("absent", "none"), "none");

    EXPECT_EQ(ModeOf(keyFile()), 0600u);
    EXPECT_EQ(fs::file_size(keyFile()), 32u);
    EXPECT_EQ(ModeOf(dataFile()), 0600u);
    // The entries are Base64 text on disk, so the token is searched for in that form as well as in
    // plain. The user part of the sign-in value is searched for separately, in case only a piece
    // of it had leaked.
    for (const std::string& secret : {kToken, kSignIn, std::string("cloud-user-42"), Base64::Encode(kToken)})
        EXPECT_FALSE(onDisk(secret)) << secret;
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("tok-"), std::string::npos) << line.text;
    EXPECT_EQ(FileNames(), (std::set<std::string>{"secure.dat", "secure.key"}));

    // No Save follows; the deletion itself has to reach the disk.
    ASSERT_TRUE(ProtectedStorage::DeleteKey("QRV_TOKEN"));
    Restart();
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
    EXPECT_TRUE(ProtectedStorage::HasKey("QRV_SIGNIN_ID"));
    ASSERT_TRUE(ProtectedStorage::DeleteAll());
    Restart();
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_SIGNIN_ID"));
}

TEST_F(ProtectedStorageTest, EveryWriteUsesAFreshNonce) {
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    const std::string first = readData()["QRV_TOKEN"];
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    const std::string second = readData()["QRV_TOKEN"];
    EXPECT_NE(first, second);
    // The first 12 bytes of a decoded entry are the nonce. Comparing them alone shows that the
    // nonce changed, not just the bytes behind it.
    EXPECT_NE(Base64::Decode(first)->substr(0, 12), Base64::Decode(second)->substr(0, 12));
}

TEST_F(ProtectedStorageTest, ATamperedEntryReadsAsAbsentAndTheOthersStillOpen) {
    using Tamper = std::function<void(json&)>;
    // Positions count from the end, where the tag lies. With a 16-byte tag, 1 hits its last byte
    // and 17 hits the last byte of the ciphertext just before it.
    auto flipByte = [](size_t fromEnd) {
        return [fromEnd](json& data) {
            std::string raw = *Base64::Decode(data["QRV_TOKEN"].get<std::string>());
            raw[raw.size() - fromEnd] ^= 0x01;
            data["QRV_TOKEN"] = Base64::Encode(raw);
        };
    };
    const std::pair<const char*, Tamper> tamperings[] = {
        {"tag byte", flipByte(1)},
        {"ciphertext byte", flipByte(17)},
        {"nonce byte",
         [](json& d) {
             std::string raw = *Base64::Decode(d["QRV_TOKEN"].get<std::string>());
             raw[0] ^= 0x80;
             d["QRV_TOKEN"] = Base64::Encode(raw);
         }},
        {"truncated", [](json& d) { d["QRV_TOKEN"] = d["QRV_TOKEN"].get<std::string>().substr(0, 16); }},
        {"not base64", [](json& d) { d["QRV_TOKEN"] = "@@@@"; }},
        {"not a string", [](json& d) { d["QRV_TOKEN"] = 12; }},
        {"moved under another name", [](json& d) { d["QRV_TOKEN"] = d["QRV_SIGNIN_ID"]; }},
    };
    for (const auto& [what, tamper] : tamperings) {
        SCOPED_TRACE(what);
        // Both entries are written anew in every round, because the round before left a damaged
        // one on disk.
        ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
        ASSERT_TRUE(ProtectedStorage::SetString("QRV_SIGNIN_ID", kSignIn));
        json data = readData();
        tamper(data);
        writeData(data);
        // The reload is needed because the values just set are still in memory and would hide the
        // change to the file.
        Restart();
        engine::LogCapture log;
        EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
        EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN", "none"), "none");
        EXPECT_EQ(ProtectedStorage::GetString("QRV_SIGNIN_ID"), kSignIn);
        // The entry is asked for twice above but reported once, so repeated reads do not flood the
        // log.
        EXPECT_EQ(log.Count("QRV_TOKEN"), 1);
        // The damaged entry stays on disk until it is overwritten.
        ASSERT_TRUE(ProtectedStorage::SetString("other", "x"));
        EXPECT_EQ(readData()["QRV_TOKEN"], data["QRV_TOKEN"]);
    }
}

TEST_F(ProtectedStorageTest, ADamagedKeyIsKeptAsideAndReplaced) {
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    // Five bytes in place of the 32 that a key has. The token was encrypted with the lost key, so
    // it cannot be read again even though its entry is intact.
    ASSERT_TRUE(AtomicFile::Write(keyFile(), "short", 0600));
    Restart();
    engine::LogCapture log;
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
    EXPECT_EQ(log.Count("secure.key"), 1);
    EXPECT_EQ(AtomicFile::Read(folder() / "secure.key.corrupt"), "short");
    // Asking for a value was enough to create the new key; the write below then shows that it
    // works across a restart.
    EXPECT_EQ(fs::file_size(keyFile()), 32u);
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_SIGNIN_ID", kSignIn));
    Restart();
    EXPECT_EQ(ProtectedStorage::GetString("QRV_SIGNIN_ID"), kSignIn);
}

TEST_F(ProtectedStorageTest, AnExistingKeyFileReadableByOthersIsNarrowed) {
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    ASSERT_EQ(::chmod(keyFile().c_str(), 0644), 0);
    Restart();
    // A plain read must be enough to tighten the permissions, since nothing is written in this
    // run.
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), kToken);
    EXPECT_EQ(ModeOf(keyFile()), 0600u);
}

TEST_F(ProtectedStorageTest, ACorruptDataFileIsKeptUntilTheNextWrite) {
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    ASSERT_TRUE(AtomicFile::Write(dataFile(), "{\"QRV_TOKEN\": \"AAAA"));
    Restart();
    engine::LogCapture log;
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
    EXPECT_EQ(log.Count("secure.dat"), 1);
    // Reading leaves the damaged file untouched, so its content is still there to recover by hand.
    EXPECT_EQ(AtomicFile::Read(dataFile()), "{\"QRV_TOKEN\": \"AAAA");

    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    // The write that replaces the file first puts the old text aside under another name.
    EXPECT_EQ(AtomicFile::Read(folder() / "secure.dat.corrupt"), "{\"QRV_TOKEN\": \"AAAA");
    Restart();
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), kToken);
}

TEST_F(ProtectedStorageTest, AFailedWriteIsReportedAndRetriedBySave) {
    // The key is made on first use; make it first so the fault hits the values.
    ASSERT_TRUE(ProtectedStorage::SetString("warm-up", "x"));
    // The fault applies to a single write, so the Save below goes through. It is given no value
    // again and must write the one still held in memory.
    AtomicFile::FailNextWriteForTests(AtomicFile::Fault::Write);
    EXPECT_FALSE(ProtectedStorage::SetString("QRV_TOKEN", kToken));
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), kToken) << "still there for this run";
    EXPECT_TRUE(ProtectedStorage::Save());
    Restart();
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), kToken);
}
