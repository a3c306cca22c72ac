// Enciphered credentials under the scheduler's key file.
#include "scheduler/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/ini/ini_file.h"
#include "scheduler/event_file.h"
#include "temp_dir.h"

namespace {

class CredentialsTest : public testsupport::DataDirTest {
protected:
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(dir.path());

    void SetUp() override { ASSERT_TRUE(scheduler::prepare_engine_files(folders)); }
};

TEST_F(CredentialsTest, ValueRoundTripsAndEachStoringDiffers) {
    std::string first, second, back;
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "pa%ss{w}rd", first));
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "pa%ss{w}rd", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.front(), 'K');
    EXPECT_TRUE(
        std::all_of(first.begin(), first.end(), [](char c) { return c > ' ' && c < 127 && c != '='; }));
    ASSERT_TRUE(scheduler::DescrambleCredential(folders, first, back));
    EXPECT_EQ(back, "pa%ss{w}rd");
    ASSERT_TRUE(scheduler::DescrambleCredential(folders, second, back));
    EXPECT_EQ(back, "pa%ss{w}rd");

    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "Zoë", first));
    ASSERT_TRUE(scheduler::DescrambleCredential(folders, first, back));
    EXPECT_EQ(back, "Zoë");
}

TEST_F(CredentialsTest, StoredInAnEventFileAndReadBack) {
    std::string stored, back;
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "pa%ss{w}rd", stored));
    const std::string path = scheduler::event_file_path(folders, "202715937");
    platform::IniFile(path).WriteString("EventInfo", "RunAsPassword", stored);
    const scheduler::RunTaskKeys keys = scheduler::ReadRunTaskKeys(path);
    EXPECT_EQ(keys.run_as_password, stored);
    ASSERT_TRUE(scheduler::DescrambleCredential(folders, keys.run_as_password, back));
    EXPECT_EQ(back, "pa%ss{w}rd");
}

TEST_F(CredentialsTest, EmptyValueIsStoredEmpty) {
    std::string stored = "x", back = "x";
    EXPECT_TRUE(scheduler::ScrambleCredential(folders, "", stored));
    EXPECT_EQ(stored, "");
    EXPECT_TRUE(scheduler::DescrambleCredential(folders, "", back));
    EXPECT_EQ(back, "");
}

TEST_F(CredentialsTest, KeyFileIsCreatedPrivateOnce) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("Scheduler.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 32);
    const std::string key = testsupport::read_whole_file(dir.file("Scheduler.key"));
    EXPECT_FALSE(scheduler::ensure_credential_key(folders));
    EXPECT_EQ(testsupport::read_whole_file(dir.file("Scheduler.key")), key);
    ASSERT_EQ(::stat(dir.file("Events").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0770u);
}

TEST_F(CredentialsTest, WhatDoesNotDecipherGivesAnEmptyValueAndFailure) {
    std::string stored;
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "secret", stored));
    std::string tampered = stored;
    tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"changed byte", tampered},
        {"other selector", "X" + stored.substr(1)},
        {"no selector", stored.substr(1)},
        {"not base64", "K!!!!"},
        {"too short", "KAAAA"},
        {"old scramble", "3abcdef"},
    };
    for (const Case& c : cases) {
        std::string value = "left over";
        EXPECT_FALSE(scheduler::DescrambleCredential(folders, c.text, value)) << c.name;
        EXPECT_EQ(value, "") << c.name;
    }
}

TEST_F(CredentialsTest, AnotherKeyOrNoKeyFileDeciphersNothing) {
    std::string stored, value = "left over";
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "secret", stored));

    testsupport::TempDir other;
    const auto other_folders = scheduler::scheduler_folders(other.path());
    EXPECT_FALSE(scheduler::DescrambleCredential(other_folders, stored, value)); // no key file
    EXPECT_EQ(value, "");
    std::string none = "x";
    EXPECT_FALSE(scheduler::ScrambleCredential(other_folders, "secret", none));
    EXPECT_EQ(none, "");

    ASSERT_TRUE(scheduler::ensure_credential_key(other_folders));
    value = "left over";
    EXPECT_FALSE(scheduler::DescrambleCredential(other_folders, stored, value)); // another key
    EXPECT_EQ(value, "");
}

} // namespace
