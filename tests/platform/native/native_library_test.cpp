#include "platform/native/native_library.h"

#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "build_paths.h"
#include "temp_dir.h"

using platform::native::default_drivers_folder;
using platform::native::drivers_folder_from_ini;
using platform::native::NativeLibrary;
using platform::native::NativeLibraryError;
using platform::native::program_folder;
using ::testing::AllOf;
using ::testing::HasSubstr;
using testsupport::TempDir;

namespace {

const std::string native_lib_drivers = build_paths::native_test_drivers();
const std::string native_lib_built = native_lib_drivers + "/libcdcauth.so";

// Calls the fake driver's entries both ways and checks their known answers.
void native_lib_expect_fake_driver(const NativeLibrary& library) {
    EXPECT_EQ(library.function<int()>(3)(), 303);
    EXPECT_EQ(library.function<int(int)>("CdcAuthorize")(100), 201);
    EXPECT_STREQ(library.function<const char*()>("CdcVersion")(), "fake 1.0");
    EXPECT_EQ(reinterpret_cast<int (*)()>(library.ordinal(3))(), 303);
}

TEST(NativeLibraryTest, LoadsDllNameFromDriversFolderAndCallsByOrdinalAndName) {
    NativeLibrary library = NativeLibrary::load("CdcAuth.dll", native_lib_drivers);
    EXPECT_EQ(library.dll_name(), "CdcAuth.dll");
    EXPECT_EQ(library.folder(), native_lib_drivers);
    EXPECT_EQ(library.path(), native_lib_built);
    native_lib_expect_fake_driver(library);
}

TEST(NativeLibraryTest, DefaultFolderIsDriversBesideTheProgram) {
    // The test program sits beside the drivers folder the fake driver is built into.
    EXPECT_EQ(std::filesystem::canonical(default_drivers_folder()),
              std::filesystem::canonical(native_lib_drivers));
    EXPECT_EQ(default_drivers_folder(), program_folder() + "/drivers");
    NativeLibrary library = NativeLibrary::load("CDCAUTH.DLL");
    native_lib_expect_fake_driver(library);
}

TEST(NativeLibraryTest, UnloadsOnDestructionAndAfterMove) {
    {
        NativeLibrary first = NativeLibrary::load("cdcauth.dll", native_lib_drivers);
        NativeLibrary moved = std::move(first);
        native_lib_expect_fake_driver(moved);
        void* probe = dlopen(native_lib_built.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(probe, nullptr);
        dlclose(probe);
    }
    EXPECT_EQ(dlopen(native_lib_built.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

struct NativeLibNameCase {
    const char* label;
    const char* dll_name;
    const char* file_name; // the driver's file name in the folder
};

void PrintTo(const NativeLibNameCase& c, std::ostream* os) {
    *os << c.label;
}

class NativeLibraryNameTest : public ::testing::TestWithParam<NativeLibNameCase> {};

TEST_P(NativeLibraryNameTest, FindsTheFileWithoutRegardToCase) {
    const NativeLibNameCase& c = GetParam();
    TempDir dir;
    std::filesystem::copy_file(native_lib_built, dir.file(c.file_name));
    // A file of another name beside it must not be taken.
    std::ofstream(dir.file("libcdcauth2.so")) << "not a library";
    NativeLibrary library = NativeLibrary::load(c.dll_name, dir.path());
    EXPECT_EQ(library.path(), dir.file(c.file_name));
    native_lib_expect_fake_driver(library);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NativeLibraryNameTest,
    ::testing::Values(NativeLibNameCase{"LibLower", "CdcAuth.dll", "libcdcauth.so"},
                      NativeLibNameCase{"LibUpperFile", "CDCAUTH.DLL", "LIBCDCAUTH.SO"},
                      NativeLibNameCase{"NameAsGiven", "CdcAuth.dll", "CdcAuth.so"},
                      NativeLibNameCase{"NameOtherCase", "cdcauth.dll", "CDCAUTH.so"},
                      NativeLibNameCase{"NoExtension", "CdcAuth", "libcdcauth.so"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NativeLibraryTest, MissingLibraryNamesDllAndFolder) {
    try {
        NativeLibrary::load("NOSUCH.DLL", native_lib_drivers);
        FAIL() << "expected NativeLibraryError";
    } catch (const NativeLibraryError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("NOSUCH.DLL"), HasSubstr(native_lib_drivers),
                                    HasSubstr("libnosuch.so")));
    }
    TempDir dir;
    const std::string missing_folder = dir.file("no-drivers-here");
    try {
        NativeLibrary::load("CdcAuth.dll", missing_folder);
        FAIL() << "expected NativeLibraryError";
    } catch (const NativeLibraryError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("CdcAuth.dll"), HasSubstr(missing_folder)));
    }
}

TEST(NativeLibraryTest, MissingEntryPointNamesDllFolderAndEntry) {
    NativeLibrary library = NativeLibrary::load("CdcAuth.dll", native_lib_drivers);
    try {
        library.function<int()>(7);
        FAIL() << "expected NativeLibraryError";
    } catch (const NativeLibraryError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("CdcAuth.dll"), HasSubstr("ordinal 7"),
                                    HasSubstr(native_lib_drivers)));
    }
    try {
        library.symbol("CdcRefund");
        FAIL() << "expected NativeLibraryError";
    } catch (const NativeLibraryError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("CdcAuth.dll"), HasSubstr("CdcRefund"),
                                    HasSubstr(native_lib_drivers)));
    }
}

TEST(NativeLibraryTest, FileThatIsNotALibraryIsReportedWithItsPath) {
    TempDir dir;
    std::ofstream(dir.file("libbroken.so")) << "not a library";
    try {
        NativeLibrary::load("BROKEN.DLL", dir.path());
        FAIL() << "expected NativeLibraryError";
    } catch (const NativeLibraryError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("BROKEN.DLL"), HasSubstr(dir.file("libbroken.so"))));
    }
}

TEST(NativeLibraryTest, NameWithAPathIsRefused) {
    // The drivers folder's parent holds the built library's folder, so each of these
    // would reach a real file if it were not refused.
    const std::string parent = std::filesystem::path(native_lib_drivers).parent_path().string();
    for (const char* name : {"drivers/cdcauth.dll", "../drivers/cdcauth.dll", "..\\cdcauth.dll",
                             "/tmp/cdcauth.dll", "..", "."}) {
        SCOPED_TRACE(name);
        try {
            NativeLibrary::load(name, parent);
            FAIL() << "expected NativeLibraryError";
        } catch (const NativeLibraryError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr(name), HasSubstr("bare file name")));
        }
    }
    EXPECT_THROW(NativeLibrary::load("", native_lib_drivers), NativeLibraryError);
}

TEST(NativeLibraryTest, DriversFolderFromInstallationIni) {
    TempDir dir;
    const std::string ini = dir.file("store.ini");
    EXPECT_EQ(drivers_folder_from_ini(ini), default_drivers_folder()); // no file

    std::ofstream(ini) << "[Drives]\nRoot=/srv\n";
    EXPECT_EQ(drivers_folder_from_ini(ini), default_drivers_folder()); // no key

    std::ofstream(ini) << "[Drivers]\nFolder=/opt/store/drivers\n";
    EXPECT_EQ(drivers_folder_from_ini(ini), "/opt/store/drivers");

    std::ofstream(ini) << "[drivers]\nfolder=vendor/libs\n";
    EXPECT_EQ(drivers_folder_from_ini(ini), dir.file("vendor/libs"));
}

} // namespace
