// The launch-record signature: key file creation, signing, and the reader's check against
// changed records, old or future timestamps, another key and missing or damaged files.
#include "shared/security/launch_signature.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

namespace {

using shared::LaunchCheck;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

std::vector<std::uint8_t> sample_record() {
    std::vector<std::uint8_t> record(274, 0);
    record[0] = 26;
    for (std::size_t i = 2; i < 60; ++i)
        record[i] = static_cast<std::uint8_t>('A' + i % 26);
    return record;
}

class LaunchSignature : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("prog"));
        ASSERT_TRUE(shared::ensure_launch_key(prog()));
        write_binary_file(record_path(), record);
    }
    std::string prog() const { return dir.file("prog"); }
    std::string record_path() const { return dir.file("LRUN.SYS"); }
    bool sign() { return shared::sign_launch_record(record, record_path(), prog(), clock); }
    LaunchCheck check() { return shared::check_launch_record_file(record_path(), prog(), clock); }

    std::vector<std::uint8_t> record = sample_record();
    platform::FixedClock clock{45000.25};
};

TEST_F(LaunchSignature, KeyFileIsCreatedOncePrivateAndRandom) {
    const std::string key = read_whole_file(dir.file("prog/LRUN.KEY"));
    EXPECT_EQ(key.size(), 32u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("prog/LRUN.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(shared::ensure_launch_key(prog()));
    EXPECT_EQ(read_whole_file(dir.file("prog/LRUN.KEY")), key);

    testsupport::make_dirs(dir.file("other"));
    ASSERT_TRUE(shared::ensure_launch_key(dir.file("other")));
    EXPECT_NE(read_whole_file(dir.file("other/LRUN.KEY")), key);
}

TEST_F(LaunchSignature, KeyFileInAMissingFolderFailsNamingIt) {
    try {
        shared::ensure_launch_key(dir.file("missing"));
        FAIL() << "should throw";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("LRUN.KEY"), std::string::npos) << e.what();
    }
}

TEST_F(LaunchSignature, SignatureFileLayout) {
    ASSERT_TRUE(sign());
    const std::string sig = read_whole_file(dir.file("LRUN.SIG"));
    ASSERT_EQ(sig.size(), 48u);
    EXPECT_EQ(sig.substr(0, 8), "LRUNSIG1");
    std::int64_t stamp = 0;
    for (int i = 7; i >= 0; --i)
        stamp = (stamp << 8) | static_cast<std::uint8_t>(sig[8 + i]);
    EXPECT_EQ(stamp, static_cast<std::int64_t>(45000.25 * 86400000.0));
}

TEST_F(LaunchSignature, Checks) {
    auto rewrite_record = [this](std::size_t offset, std::uint8_t value) {
        record[offset] = value;
        write_binary_file(record_path(), record);
    };
    auto rewrite_sig = [this](std::size_t offset) {
        std::string sig = read_whole_file(dir.file("LRUN.SIG"));
        sig[offset] ^= 1;
        write_binary_file(dir.file("LRUN.SIG"), std::vector<std::uint8_t>(sig.begin(), sig.end()));
    };
    struct Case {
        const char* what;
        std::function<void()> after_signing;
        LaunchCheck expected;
    } cases[] = {
        {"fresh", [] {}, LaunchCheck::Accepted},
        {"two minutes old", [this] { clock.advance_ms(120000); }, LaunchCheck::Accepted},
        {"three minutes old", [this] { clock.advance_ms(180000); }, LaunchCheck::Stale},
        {"just over two minutes old", [this] { clock.advance_ms(120001); }, LaunchCheck::Stale},
        {"clock set back a little", [this] { clock.set(45000.25 - 3000 / 86400000.0); },
         LaunchCheck::Accepted},
        {"signed in the future", [this] { clock.set(45000.25 - 60000 / 86400000.0); },
         LaunchCheck::FromFuture},
        {"record byte changed", [&] { rewrite_record(122, '9'); }, LaunchCheck::BadSignature},
        {"last signed byte changed", [&] { rewrite_record(273, 1); }, LaunchCheck::BadSignature},
        {"timestamp changed", [&] { rewrite_sig(8); }, LaunchCheck::BadSignature},
        {"tag changed", [&] { rewrite_sig(40); }, LaunchCheck::BadSignature},
        {"magic changed", [&] { rewrite_sig(0); }, LaunchCheck::NoSignature},
        {"signature removed", [this] { std::remove(dir.file("LRUN.SIG").c_str()); },
         LaunchCheck::NoSignature},
        {"signature truncated",
         [this] { write_binary_file(dir.file("LRUN.SIG"), std::vector<std::uint8_t>(20, 0)); },
         LaunchCheck::NoSignature},
        {"key file removed", [this] { std::remove(dir.file("prog/LRUN.KEY").c_str()); },
         LaunchCheck::NoKeyFile},
        {"key file replaced",
         [this] {
             std::remove(dir.file("prog/LRUN.KEY").c_str());
             shared::ensure_launch_key(prog());
         },
         LaunchCheck::BadSignature},
        {"bytes after the record do not count",
         [this] {
             auto longer = record;
             longer.push_back(0x55);
             write_binary_file(record_path(), longer);
         },
         LaunchCheck::Accepted},
    };
    for (const Case& c : cases) {
        record = sample_record();
        write_binary_file(record_path(), record);
        shared::ensure_launch_key(prog()); // a case may have removed it
        clock.set(45000.25);
        ASSERT_TRUE(sign()) << c.what;
        c.after_signing();
        EXPECT_EQ(check(), c.expected) << c.what << ": " << shared::describe(check());
    }
}

TEST_F(LaunchSignature, WithoutAKeyNothingIsSignedAndAnOldSignatureGoes) {
    ASSERT_TRUE(sign());
    std::remove(dir.file("prog/LRUN.KEY").c_str());
    EXPECT_FALSE(sign());
    struct stat st {};
    EXPECT_NE(::stat(dir.file("LRUN.SIG").c_str(), &st), 0);
}

TEST_F(LaunchSignature, ARecordShorterThan274BytesIsSignedAsPadded) {
    record.resize(100);
    write_binary_file(record_path(), record);
    ASSERT_TRUE(sign());
    auto padded = record;
    padded.resize(274, 0);
    EXPECT_EQ(shared::check_launch_record(padded, record_path(), prog(), clock), LaunchCheck::Accepted);
    std::remove(record_path().c_str());
    EXPECT_EQ(check(), LaunchCheck::NoSignature);
}

} // namespace
