// Received-on-account payments against contracts (see roa_payments.h).
#include "register/tender/roa_payments.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/client_switches.h"
#include "register/core/register_context.h"
#include "register/core/sale_state.h"
#include "register/core/tender_facts.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// The store's pay_type code of pay type index 0..11.
std::string pay_type_code(const RegisterContext& context, int index) {
    const platform::BinaryField& f = shared::storetag_field(shared::StoreTagField::pay_type);
    const auto block = context.settings().store_block();
    if (block.size() < f.offset + (static_cast<std::size_t>(index) + 1) * f.width) return {};
    std::string text = platform::read_text(block, f, static_cast<std::size_t>(index));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The last pay type index whose header tender is not zero; 0 when none is.
int last_tendered_index(const shared::TransactionBuffer& sale) {
    int last = 0;
    for (int i = 0; i < kSaleTenderCount; ++i)
        if (sale.header().real("payamoun", static_cast<std::size_t>(i)) != 0.0) last = i;
    return last;
}

std::string trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

void ProcesRoaPayments(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    TQryRoaToOrder query(settings);
    CreateTableIfMissing(query);
    TTableRoaToOrder payments(settings);
    payments.Open();
    const std::string contract = SaleOrderReference(context);
    if (contract.empty() || !context.Transaction) return;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const platform::TDateTime now = context.clock().now();
    payments.Append();
    payments.FieldByName("contractnm").SetAsString(contract);
    payments.FieldByName("roatrans").SetAsString(trimmed(sale.header().text("posnum")));
    payments.FieldByName("roadate").SetAsDateTime(platform::date_of(now));
    payments.FieldByName("roatime").SetAsString(platform::format_date_time("hhnn", now));
    payments.FieldByName("roaamt").SetAsFloat(sale.header().real("total"));
    payments.FieldByName("roatend").SetAsString(pay_type_code(context, last_tendered_index(sale)));
    payments.Post();
}

bool PostRoaPaymentToContract(TTableSpecial& contracts, TTableRoaToOrder& payments) {
    // The free slot is the one the contract has under its lock: another register may have
    // filled the slot this one saw before taking it.
    contracts.Edit();
    const int slot = contracts.FirstFreeRoaSlot();
    if (slot < 0) {
        contracts.Cancel();
        return false;
    }
    try {
        const std::string n = two_digits(slot);
        contracts.FieldByName("roatrans" + n).SetAsString(payments.FieldByName("roatrans").AsString());
        contracts.FieldByName("roadate" + n).SetAsDateTime(payments.FieldByName("roadate").AsDateTime());
        contracts.FieldByName("roatime" + n).SetAsString(payments.FieldByName("roatime").AsString());
        contracts.FieldByName("roaamt" + n).SetAsFloat(payments.FieldByName("roaamt").AsFloat());
        contracts.FieldByName("roatend" + n).SetAsString(payments.FieldByName("roatend").AsString());
        platform::data::Field* total = contracts.FindField("totalcont");
        if (total == nullptr) total = &contracts.FieldByName("total");
        if (contracts.RoaTotal() >= total->AsFloat()) contracts.FieldByName("closed").SetAsBoolean(true);
        contracts.Post();
    } catch (...) {
        contracts.Cancel();
        throw;
    }
    return true;
}

void PostRoaPayments(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    std::unique_ptr<TTableSpecial> contracts = IsClientBrantel(context)
                                                   ? std::make_unique<TTableBntOrdMt>(settings)
                                                   : std::make_unique<TTableSpecial>(settings);
    if (context.OfflineFlag != 0) return;
    try {
        contracts->Open();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("TableSpecial except: ") + e.what());
        return;
    }
    TTableRoaToOrder payments(settings);
    payments.Open();
    payments.First();
    const bool by_posnum = upper(contracts->TableName()).find("SPECIAL") != std::string::npos;
    for (int looked = 0; !payments.Eof() && looked < kRoaPaymentsPerPass; ++looked) {
        bool posted = false;
        try {
            const std::string contract = trimmed(payments.FieldByName("contractnm").AsString());
            const bool found = by_posnum ? contracts->FindPosnum(contract) : contracts->FindOrder(contract);
            if (found && PostRoaPaymentToContract(*contracts, payments)) {
                payments.Delete();
                posted = true;
            } else {
                context.LogDiagnostic("ROA payment " + trimmed(payments.FieldByName("roatrans").AsString()) +
                                      " waits: contract " + contract +
                                      (found ? " has no free payment slot" : " not found"));
            }
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("process ROA except: ") + e.what());
        }
        if (!posted) payments.Next();
    }
}

} // namespace reg
