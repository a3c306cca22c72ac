// The appending file copy with its end-of-file byte rule, and file attributes.
#include "shared/settings/file_copy.h"

#include <sys/stat.h>

#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace shared {

namespace fs = platform::fs;

void CopyFile(std::string_view source, std::string_view destination) {
    std::string target;
    try {
        target = fs::resolve(destination);
    } catch (const platform::FileError& e) {
        throw EFCreateError("Error Creating File '" + std::string(destination) + "': " + e.what());
    }
    if (fs::directory_exists(target)) target = fs::join(target, fs::ExtractFileName(source));

    fs::File in;
    try {
        in.open(source, fs::OpenMode::Read);
    } catch (const platform::FileError& e) {
        throw EFOpenError("Error Opening File '" + std::string(source) + "': " + e.what());
    }
    fs::File out;
    try {
        out.open(target, fs::file_exists(target) ? fs::OpenMode::ReadWrite : fs::OpenMode::CreateNew);
    } catch (const platform::FileError& e) {
        throw EFCreateError("Error Creating File '" + target + "': " + e.what());
    }

    constexpr std::size_t kBlock = 8192;
    std::vector<unsigned char> buffer(kBlock);
    bool text_mode = true;
    std::uint64_t read_at = 0;
    std::uint64_t write_at = out.size();
    for (;;) {
        const std::size_t n = in.read_at(read_at, buffer.data(), kBlock);
        read_at += n;
        for (std::size_t i = 0; i < n && text_mode; ++i) {
            const unsigned char c = buffer[i];
            if (c == 26)
                buffer[i] = ' ';
            else if ((c < 9 || c > 126) && c != 0xBA)
                text_mode = false;
        }
        out.write_at(write_at, buffer.data(), n);
        write_at += n;
        if (n < kBlock) break;
    }
}

int FileGetAttr(std::string_view file_name) {
    std::string path;
    try {
        path = fs::resolve(file_name);
    } catch (const platform::FileError&) {
        return -1;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    const std::string name = fs::ExtractFileName(path);
    if (!name.empty() && name.front() == '.') attr |= faHidden;
    return attr;
}

bool HasAttr(std::string_view file_name, int mask) {
    const int attr = FileGetAttr(file_name);
    return attr != -1 && (attr & mask) == mask;
}

} // namespace shared
