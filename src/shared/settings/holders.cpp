// The per-directory holders of the set-up editors.
#include "shared/settings/holders.h"

namespace shared {

TSystem::TSystem(std::string_view Directory, std::string_view Name)
    : record_(std::make_unique<TSysTag>(Directory, Name)) {
    SetDataDirectory(Directory, "SYS");
}

TStore::TStore(std::string_view ProgramDir, std::string_view StoreDir)
    : program_dir_(ProgramDir), store_dir_(StoreDir),
      record_(std::make_unique<TStoreTag>(StoreDir, "StoreTag.Dat")) {
    SetDataDirectory(StoreDir, "SYS");
}

TTerminal::TTerminal(std::string_view ProgramDir, std::string_view TerminalDir)
    : program_dir_(ProgramDir), terminal_dir_(TerminalDir),
      record_(std::make_unique<TTermTag>(TerminalDir, "Termtag.dat")) {
    SetDataDirectory(TerminalDir, "SYS");
}

} // namespace shared
