// The per-customer switches over the cached client name or the name read afresh.
#include "register/core/client_switches.h"

#include "register/core/register_context.h"
#include "register/core/register_options.h"

namespace reg {

namespace {

// The edition of the name as it stands in the file now.
ClientEdition fresh(const RegisterContext& context) {
    return ClientEdition(ReadClientName(context));
}

} // namespace

std::string ReadClientName(const RegisterContext& context) {
    return RegisterOptionReader(context.data()).Text("CLIENT", "NAME", "");
}

bool IsClientZididede(const RegisterContext& context) {
    return fresh(context).IsClientZididede();
}
bool IsClientLanternby(const RegisterContext& context) {
    return fresh(context).IsClientLanternby();
}
bool IsClientCasavel(const RegisterContext& context) {
    return fresh(context).IsClientCasavel();
}
bool IsClientCopperfield(const RegisterContext& context) {
    return fresh(context).IsClientCopperfield();
}
bool IsClientQuillan(const RegisterContext& context) {
    return context.Client.IsClientQuillan();
}
bool IsClientBrask(const RegisterContext& context) {
    return context.Client.IsClientBrask();
}
bool IsClientPellbrook(const RegisterContext& context) {
    return fresh(context).IsClientPellbrook();
}
bool IsClientDunmere(const RegisterContext& context) {
    return fresh(context).IsClientDunmere();
}
bool IsClientLodgeTarr(const RegisterContext& context) {
    return fresh(context).IsClientLodgeTarr();
}
bool IsClientOrbaid(const RegisterContext& context) {
    return fresh(context).IsClientOrbaid();
}
bool IsClientMarlow(const RegisterContext& context) {
    return fresh(context).IsClientMarlow();
}
bool IsClientTinsley(const RegisterContext& context) {
    return context.Client.IsClientTinsley();
}
bool IsClientBrantel(const RegisterContext& context) {
    return context.Client.IsClientBrantel();
}
bool IsClientNorthvale(const RegisterContext& context) {
    return context.Client.IsClientNorthvale();
}

} // namespace reg
