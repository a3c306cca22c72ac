// The per-customer switches: each edition-specific branch of the register asks one of these
// whether [CLIENT] NAME of tillpoint.INI names its customer edition.
//
// A switch lower-cases the name and compares it, untrimmed, with its client value (a name
// with a trailing blank does not equal "quillan" but still contains the other values):
//
//   switch               name    comparison   client value
//   IsClientZididede     fresh   contains     "zididede region"
//   IsClientLanternby    fresh   contains     "lanternby college"
//   IsClientCasavel      fresh   contains     "casavel"
//   IsClientCopperfield  fresh   contains     "copperfield meats"
//   IsClientQuillan      cached  equals       "quillan"
//   IsClientBrask        cached  equals       "brask"
//   IsClientPellbrook    fresh   contains     "pellbrook general hospital"
//   IsClientDunmere      fresh   contains     "dunmere"
//   IsClientLodgeTarr    fresh   contains     "lodge tarr" or "lodgetarr"
//   IsClientOrbaid       fresh   contains     "orbaid"
//   IsClientMarlow       fresh   contains     "marlow liquor"
//   IsClientTinsley      cached  contains     "tinsley"
//   IsClientBrantel      cached  contains     "brantel"
//   IsClientNorthvale    cached  contains     "northvale transit"
//
// A cached switch tests the name read once while the main form is built (Options.ClientName,
// the context's ClientEdition), so it changes only with a restart; a fresh one reads the name
// again at every call (ReadClientName), so it follows an edit of the file at once. A missing
// file, section or key is an empty name: every switch is off.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// [CLIENT] NAME of tillpoint.INI in the working directory, read now (default empty).
std::string ReadClientName(const RegisterContext& context);

bool IsClientZididede(const RegisterContext& context);
bool IsClientLanternby(const RegisterContext& context);
bool IsClientCasavel(const RegisterContext& context);
bool IsClientCopperfield(const RegisterContext& context);
bool IsClientQuillan(const RegisterContext& context);
bool IsClientBrask(const RegisterContext& context);
bool IsClientPellbrook(const RegisterContext& context);
bool IsClientDunmere(const RegisterContext& context);
bool IsClientLodgeTarr(const RegisterContext& context);
bool IsClientOrbaid(const RegisterContext& context);
bool IsClientMarlow(const RegisterContext& context);
bool IsClientTinsley(const RegisterContext& context);
bool IsClientBrantel(const RegisterContext& context);
bool IsClientNorthvale(const RegisterContext& context);

} // namespace reg
