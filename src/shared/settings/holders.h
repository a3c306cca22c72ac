// The per-directory holders of the set-up editors: TSystem (a TSysTag), TStore (the
// StoreTag.Dat of a store directory) and TTerminal (the Termtag.dat of a terminal
// directory). Each remembers its directories and owns its record; destroying it frees it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shared/settings/settings_record.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"

namespace shared {

class TSystem : public TTess_Conf_readwriteBase {
public:
    // The TSysTag of `Name` (SysTag.Dat by default) in Directory.
    explicit TSystem(std::string_view Directory, std::string_view Name = "SysTag.Dat");
    TSysTag& SysTag() { return *record_; }

private:
    std::unique_ptr<TSysTag> record_;
};

class TStore : public TTess_Conf_readwriteBase {
public:
    TStore(std::string_view ProgramDir, std::string_view StoreDir);
    TStoreTag& StoreTag() { return *record_; }
    // Has no effect in the back office.
    void ReadStoreFile() {}
    const std::string& program_directory() const { return program_dir_; }
    const std::string& store_directory() const { return store_dir_; }

private:
    std::string program_dir_;
    std::string store_dir_;
    std::unique_ptr<TStoreTag> record_;
};

class TTerminal : public TTess_Conf_readwriteBase {
public:
    TTerminal(std::string_view ProgramDir, std::string_view TerminalDir);
    // The working terminal record of the terminal pages.
    TTermTag& TermTag() { return *record_; }
    const std::string& program_directory() const { return program_dir_; }
    const std::string& terminal_directory() const { return terminal_dir_; }

private:
    std::string program_dir_;
    std::string terminal_dir_;
    std::unique_ptr<TTermTag> record_;
};

} // namespace shared
