// The appending file copy (end-of-file byte rule, folder targets, errors) and attributes.
#include "shared/settings/file_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace {

using shared::CopyFile;
using shared::HasAttr;
using testsupport::read_whole_file;
using testsupport::write_text_file;

class FileCopyTest : public testsupport::DataDirTest {};

TEST_F(FileCopyTest, EndOfFileByteRule) {
    struct Case {
        const char* name;
        std::string source;
        std::string copied;
    } cases[] = {
        {"text", std::string("line one\r\nsep\xBAok\x1A"), std::string("line one\r\nsep\xBAok ")},
        {"eof inside text",
         std::string("a\x1A"
                     "b\x1A"),
         std::string("a b ")},
        {"binary before eof",
         std::string("a\x01"
                     "b\x1A"),
         std::string("a\x01"
                     "b\x1A")},
        {"high byte before eof", std::string("\xE9t\xE9\x1A", 4), std::string("\xE9t\xE9\x1A", 4)},
        {"eof before binary", std::string("\x1A\x02\x1A", 3), std::string(" \x02\x1A", 3)},
    };
    for (const Case& c : cases) {
        const std::string src = dir.file("src.txt"), dst = dir.file(std::string(c.name) + ".out");
        write_text_file(src, c.source);
        CopyFile(src, dst);
        EXPECT_EQ(read_whole_file(dst), c.copied) << c.name;
    }
}

TEST_F(FileCopyTest, AppendsToAnExistingFile) {
    write_text_file(dir.file("a.txt"), "second\x1A");
    write_text_file(dir.file("b.txt"), "first\r\n");
    CopyFile(dir.file("a.txt"), dir.file("b.txt"));
    CopyFile(dir.file("a.txt"), dir.file("b.txt"));
    EXPECT_EQ(read_whole_file(dir.file("b.txt")), "first\r\nsecond second ");
}

TEST_F(FileCopyTest, LargeBinaryFilesCopyWhole) {
    std::string big;
    for (int i = 0; i < 8192 * 2 + 100; ++i)
        big += static_cast<char>(i % 251);
    write_text_file(dir.file("big.bin"), big);
    CopyFile(dir.file("big.bin"), dir.file("copy.bin"));
    EXPECT_EQ(read_whole_file(dir.file("copy.bin")), big);
}

TEST_F(FileCopyTest, AFolderTargetGetsTheSourceName) {
    testsupport::make_dirs(dir.file("DATA"));
    write_text_file(dir.file("DEFS/Rarevova.ini"), "[String]\r\n");
    CopyFile(dir.file("DEFS/Rarevova.ini"), dir.file("data")); // folder names match without case
    EXPECT_EQ(read_whole_file(dir.file("DATA/Rarevova.ini")), "[String]\r\n");
}

TEST_F(FileCopyTest, ErrorsNameTheFile) {
    try {
        CopyFile(dir.file("missing.txt"), dir.file("out.txt"));
        FAIL() << "no error";
    } catch (const shared::EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Error Opening File"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
    }
    write_text_file(dir.file("in.txt"), "x");
    try {
        CopyFile(dir.file("in.txt"), dir.file("no/folder/out.txt"));
        FAIL() << "no error";
    } catch (const shared::EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find("Error Creating File"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("out.txt"), std::string::npos);
    }
}

TEST_F(FileCopyTest, HasAttr) {
    write_text_file(dir.file("plain.txt"), "x");
    write_text_file(dir.file(".hidden"), "x");
    EXPECT_TRUE(HasAttr(dir.file("plain.txt"), 0));
    EXPECT_TRUE(HasAttr(dir.file("plain.txt"), shared::faArchive));
    EXPECT_FALSE(HasAttr(dir.file("plain.txt"), shared::faDirectory));
    EXPECT_TRUE(HasAttr(dir.path(), shared::faDirectory));
    EXPECT_TRUE(HasAttr(dir.file(".hidden"), shared::faHidden | shared::faArchive));
    EXPECT_FALSE(HasAttr(dir.file("plain.txt"), shared::faHidden));
    for (int mask : {0, shared::faReadOnly, shared::faDirectory, shared::faArchive})
        EXPECT_FALSE(HasAttr(dir.file("missing.txt"), mask)) << mask;
}

} // namespace
