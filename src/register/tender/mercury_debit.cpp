// The Mercury debit flows, the pinpad-busy flags, the tip line of a pinpad gratuity and the card
// receipt file "$ccrcpt.prn" (see mercury_flows.h).
//
// "$ccrcpt.prn" (the register's working directory): the Datacap answer's print data as plain
// text, every card number masked to its last four digits, rewritten by every debit. Its line
// ends are the print data's CR LF, less CR unless control sequence 8 of the primary printer's
// record (printers.dat, see printer_slots.h) sends a CR and less LF unless it sends an LF.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/cards/mercury_responses.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/card_masks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/core/track_text.h"
#include "register/data/data_context.h"
#include "register/print/journal_lines.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/ingenico_rba_form.h"
#include "register/tender/mercury_flow_support.h"
#include "register/tender/mercury_flows.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_features.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

using DSIClientX::XMLSnippet;
using shared::TermTagField;
using namespace mercury;

namespace {

constexpr int kReceiptPrinterRecord = 2;
// One length byte stands ahead of the sequence's own bytes, hence the extra one.
constexpr std::size_t kControlEntryBytes = kControlSequenceBytes + 1;

std::string money(double amount) {
    return platform::format_c("%.2f", amount);
}

bool gratuity_terminal(const RegisterContext& context) {
    return terminal_on(context, TermTagField::debit_gratuity) ||
           terminal_on(context, TermTagField::pre_auth_mode);
}

// The bytes control sequence 8 of the primary printer's record sends; empty when printers.dat
// cannot be read.
std::string crlf_sequence(RegisterContext& context) {
    // An unreadable table answers the empty string, which write_card_receipt takes as "send
    // neither CR nor LF".
    if (create_printer_slot_table(context) != 0 || !context.PrinterSlots) return {};
    const std::span<const std::uint8_t> record = context.PrinterSlots->Record(kReceiptPrinterRecord);
    // Entries have a fixed size, so the wanted one is found by multiplication instead of by
    // walking the lengths of the earlier ones.
    const std::size_t at = printer_field("control_sequences").offset + kControlEntryBytes * kSequenceCrLf;
    // The whole entry has to lie inside the record before its length byte is read; a short record
    // counts as no sequence.
    if (record.size() < at + kControlEntryBytes) return {};
    // The stored length is capped at the entry's capacity, so a larger byte cannot pull in bytes
    // of the following entry.
    const std::size_t length = std::min<std::size_t>(record[at], kControlSequenceBytes);
    return std::string(reinterpret_cast<const char*>(record.data() + at + 1), length);
}

// Rewrites "$ccrcpt.prn" from the masked print data; answers its path.
std::string rewrite_card_receipt(RegisterContext& context, const std::string& print_data) {
    const std::string path = context.data().local_file(kCardReceiptCopyFile);
    // Masking comes before the old file is removed, and the unmasked print data is never written
    // here.
    const std::string masked = MaskCardNumbersInText(print_data);
    // The old receipt goes first: if the write below fails, the previous card's receipt is not
    // left behind to be taken for this one.
    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
    write_card_receipt(context, masked, path);
    return path;
}

// The result of the Canadian flow's exception rows that test the command status.
int approved_result(const TDSIClientXForm& form, const XMLSnippet& reply) {
    try {
        // An approved command status outweighs the exception that led here, for example when the
        // reply was approved but its authorized amount could not be converted to cents.
        return CmdStatusApproved(form.GetCmdStatus(reply)) ? 1 : 0;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // A status that cannot be read is no approval.
        return 0;
    }
}

} // namespace

void SetPinpadBusy(RegisterContext& context, bool busy) {
    // Every flag in the array gets the same value; the flags are not tracked one by one here.
    mercury_state(context).PinpadBusy.fill(busy);
}

void mercury_debit_route(RegisterContext& context, CardAuthBlock& block) {
    // Both tests compare the same terminal setting with different values, so at most one of them
    // is true. When neither is, no flow runs and the block keeps the result it came with.
    const bool canada = IsAuthMercuryCanada(context);
    const bool us = IsAuthMercuryUS(context);
    SetPinpadBusy(context, true);
    try {
        if (canada)
            mercury_cad_debit(context, block);
        else if (us)
            mercury_us_debit(context, block);
    } catch (const platform::FatalExitRequested&) {
        // The flags are cleared on this path too, because the rethrow skips the clearing at the
        // end of the function.
        SetPinpadBusy(context, false);
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(
            std::string(canada ? "Canadian Debit outter except: " : "U.S. Debit outter except: ") + e.what());
        // Reached by what the flows do not handle themselves, such as a missing payment form or an
        // error of the US pinpad exchange. The debit is then refused, and the flags are still
        // cleared below.
        block.SetResult(0);
    }
    SetPinpadBusy(context, false);
}

// Runs in stages: find the form, send the sale or return, judge the reply, write the receipt. Only
// a failure in the first stage leaves by exception; later ordinary failures are logged and end as
// a result in the block.
void mercury_cad_debit(RegisterContext& context, CardAuthBlock& block) {
    const FlowValues v = flow_values(context, block);
    context.LogDiagnostic("Debit: " + v.sequence);
    SafeProcessMessages(context);

    TDSIClientXForm* found = nullptr;
    std::string padType;
    try {
        found = &card_payment_form(context);
        padType = pinpad_type(*found);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // The new text names the stage that failed; mercury_debit_route logs it and refuses the
        // debit.
        throw platform::Error(std::string("PinpadType Except: ") + e.what());
    }
    TDSIClientXForm& form = *found;
    const int port = pinpad_port(context);

    // Stays a default snippet when sending fails. The stages below still run on it, so their own
    // error handling settles the result.
    XMLSnippet reply;
    if (v.purchase) {
        try {
            reply = form.CADDebitSale(v.amount, v.sequence, v.operatorId, port,
                                      terminal_on(context, TermTagField::debit_gratuity));
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Debit Sale Except main: ") + e.what());
        }
    } else {
        try {
            // The return call carries the direction, so the amount goes without its sign: a block
            // of -1250 cents is sent as 12.50.
            reply = form.CADDebitReturn(std::fabs(v.amount), v.sequence, v.operatorId, port);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Debit Refund Except main: ") + e.what());
        }
    }

    context.LogDiagnostic("Extracting text response");
    std::string text;
    try {
        text = form.GetTextResponse(reply);
        context.LogDiagnostic("Extracted text response");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Extract Text Response Except main: ") + e.what());
    }

    try {
        try {
            // The stop texts are lower case, so the reply is lowered for the comparison while the
            // block gets the text as received.
            const std::string lowered = lower(text);
            if (is_stop_text(lowered)) {
                if (lower(padType) == "mercury1" && contains(lowered, "timeout waiting for pinpad"))
                    MercuryPinpadResetWait(context);
                block.SetResponseText(text);
                block.SetResult(0);
            }
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            throw platform::Error(std::string("Handle text response Pinpad 1 Except: ") + e.what());
        }
        block.SetResponseText(text);
        context.LogDiagnostic("Checking all responses");
        // The code below this call runs only if it returns; a reply it rejects arrives in one of
        // the typed catches.
        form.CheckAllResponses(reply);
        context.LogDiagnostic("Checked all responses");
        context.LogDiagnostic("Approved");
        context.LogDiagnostic("Amount: " + money(v.amount));
        context.LogDiagnostic("Clerk: " + v.operatorId);
        // Set before the remaining values are read. Should one of those reads throw, the catches
        // below decide the result again.
        block.SetResult(1);
        block.SetApproval(form.GetAuthCode(reply));
        // add_tip_line makes the same terminal test itself; this one keeps the gratuity from being
        // read and logged on terminals without tips.
        if (gratuity_terminal(context)) {
            const double tip = form.GetGratuity(reply);
            context.LogDiagnostic("Tips: " + money(tip));
            add_tip_line(context, tip);
        }
        block.SetAmount(cents_from_text(form.GetAuthorizedAmount(reply)));
        // The language is a side matter: if it cannot be read, the flag stays false and the
        // approval stands.
        bool french = false;
        try {
            french = form.IsFrench(reply);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception&) {
        }
        block.SetFrench(french);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const DSIClientX::EDeclined& e) {
        context.LogDiagnostic(std::string("Declined: ") + e.what());
        block.SetResult(0);
    } catch (const DSIClientX::ENoConnection& e) {
        context.LogDiagnostic(std::string("No Connection: ") + e.what());
        block.SetResult(0);
    } catch (const DSIClientX::EEncryptionError& e) {
        context.LogDiagnostic(std::string("EncryptionError: ") + e.what());
        // This text replaces the one taken from the reply; the declined and no-connection rows
        // leave the block's text alone.
        block.SetResponseText(" Encryption Error, please re-try");
        block.SetResult(0);
    } catch (const DSIClientX::EBankRespCode898& e) {
        context.LogDiagnostic(std::string("BankRespCode898: ") + e.what());
        block.SetResponseText(" Bank requested re-try");
        block.SetResult(0);
    } catch (const DSIClientX::EISORespCode63& e) {
        context.LogDiagnostic(std::string("EISORespCode63: ") + e.what());
        block.SetResponseText(" ISO requested re-try");
        block.SetResult(0);
    } catch (const DSIClientX::EUnknownMpxError& e) {
        context.LogDiagnostic(std::string("Unknown Except: ") + e.what());
        block.SetResult(approved_result(form, reply));
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("General Except: ") + e.what());
        block.SetResult(approved_result(form, reply));
    }

    // The receipt is written for refused replies as well. A failure here is only logged and leaves
    // the block's result unchanged.
    try {
        const std::string path = rewrite_card_receipt(context, form.GetPrintData(reply));
        // The log lines are read back from the file, not taken from the print data, so they carry
        // the masked numbers. The file is in code page 1252 and needs converting first.
        std::istringstream lines(platform::cp1252_to_utf8(platform::fs::read_file(path)));
        for (std::string line; std::getline(lines, line);) {
            // getline splits at LF only; when the file keeps its CRs, one is still at the end of
            // each line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            context.LogDiagnostic(line);
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("remove $ccrcpt except: ") + e.what());
    }
    SafeProcessMessages(context);
}

// The pinpad supplies the track, PIN block and key data first; a second form then sends them to
// Datacap. Errors of the pinpad part leave by exception to mercury_debit_route, while ordinary
// errors of the sending part become a result and text in the block.
void mercury_us_debit(RegisterContext& context, CardAuthBlock& block) {
    const FlowValues v = flow_values(context, block);
    const int port = pinpad_port(context);
    TResponseRecord record;
    {
        // The inner scope destroys the pinpad form before the Datacap form is created.
        TDSIIngenicoRbaxForm rba;
        rba.ComPort = port;
        const XMLSnippet reply = rba.DebitTransaction(v.amount);
        rba.ReadResponse(record, reply);
    }
    block.SetTrack(record.Track2);
    // On refusal the block already holds result 0 and a text, and nothing has been sent to
    // Datacap, so no receipt is written.
    if (!rba_reply_accepted(record, block, "Debit", "Switch from Debit to Credit is not allowed")) return;

    // Declared outside the try so that the receipt step can still use the form and reply after a
    // refusal. A null form means its construction failed.
    std::unique_ptr<TDSIClientXForm> form;
    XMLSnippet reply;
    std::string text;
    try {
        form = std::make_unique<TDSIClientXForm>(context, context.data().working_directory());
        if (v.purchase)
            reply = form->DebitSale(v.amount, v.sequence, v.operatorId, record.Track2, record.PINBlock,
                                    record.DervdKey);
        else
            reply = form->DebitReturn(std::fabs(v.amount), v.sequence, v.operatorId, record.Track2,
                                      record.PINBlock, record.DervdKey);
        // Read ahead of the checks, because the declined and no-connection rows put this text into
        // the block. It is still empty if the exception came earlier.
        text = form->GetTextResponse(reply);
        form->CheckResponsesWithoutAuthCode(reply);
        add_tip_line(context, form->GetGratuity(reply));
        int cents = cents_from_text(form->GetAuthorizedAmount(reply));
        // Puts the request's sign back: a block of -1250 cents answered with 12.50 gives 1250 and
        // is stored as -1250.
        if (v.amount < 0.0) cents = -cents;
        block.SetAmount(cents);
        block.SetFrench(form->IsFrench(reply));
        if (contains(form->GetCmdStatus(reply), "Approved")) {
            // The account is read from the track without its sentinels.
            std::string track = block.Track();
            CleanTrackText(track);
            // If the cleaned text is no track, the block keeps its earlier number and expiry, and
            // those are what the sale receives below.
            take_track_card(block, track);
            // Without an open sale the card stays in the block only.
            if (context.Transaction) {
                context.Transaction->set_card_number(context.CardCipher, block.CardNumber());
                context.Transaction->set_card_expiry(context.CardCipher, block.Expiry());
            }
            block.SetResult(1);
        } else {
            block.SetResponseText(text);
            block.SetResult(0);
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const DSIClientX::EDeclined&) {
        block.SetResponseText(text);
        block.SetResult(0);
    } catch (const DSIClientX::ENoConnection&) {
        block.SetResponseText(text);
        block.SetResult(0);
    } catch (const DSIClientX::EEncryptionError&) {
        block.SetResponseText(" Encryption Error, please re-try");
        block.SetResult(0);
    } catch (const DSIClientX::EBankRespCode898&) {
        block.SetResponseText(" Bank requested re-try");
        block.SetResult(0);
    } catch (const DSIClientX::EISORespCode63&) {
        block.SetResponseText(" ISO requested re-try");
        block.SetResult(0);
    } catch (const std::exception& e) {
        block.SetResponseText(e.what());
        block.SetResult(0);
    }

    if (form) {
        try {
            rewrite_card_receipt(context, form->GetPrintData(reply));
        } catch (const platform::FatalExitRequested&) {
            // The result is settled by now, so only a request to end the program gets out of here;
            // other receipt errors are dropped.
            throw;
        } catch (const std::exception&) {
        }
    }
}

bool add_tip_line(RegisterContext& context, double tip) {
    // Written as a negated comparison so that NaN is refused together with zero and negative tips.
    if (!(tip > 0.0) || !gratuity_terminal(context)) return false;
    std::string code;
    std::string department;
    try {
        code = platform::trim(paysettings::store_text(context, shared::StoreTagField::tips_product_code));
        department = tip_item_department(context);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // The line is still tried with whatever was read: the code may be set while the department
        // is empty, and input_detail decides whether that will do.
        context.LogDiagnostic(std::string("tip line except: ") + e.what());
    }
    ItemInputRequest request;
    // The tip is the price of a single item, so a tip of 5.00 becomes one line of quantity 1 at
    // 5.00.
    request.price = tip;
    request.quantity = 1.0;
    // The line is added only after input_detail reports it ready; true is answered only when
    // add_detail confirms it with 1.
    if (input_detail(context, code, department, request) != kItemInputReady) return false;
    return add_detail(context) == 1;
}

void PrintGratuitySlip(RegisterContext& context, double tip) {
    if (!(tip > 0.0) || !gratuity_terminal(context)) return;
    // The slip is printed without a number when no sale is open. as_const selects the read-only
    // header.
    const std::string posnum =
        context.Transaction ? platform::trim(std::as_const(*context.Transaction).header().text("posnum"))
                            : "";
    PrintLinesOnPrimary(context, {"Trans #: " + posnum, platform::format_c("Tip Amount:%10.2f", tip)});
}

std::string tip_item_department(RegisterContext& context) {
    const std::string code =
        platform::trim(paysettings::store_text(context, shared::StoreTagField::tips_product_code));
    TQryPlu query(context.settings());
    query.FindCode(code);
    // An item code missing from the table gives an empty department, not an error.
    if (query.Eof()) return {};
    return platform::trim(query.FieldByName("dept").AsString());
}

void write_card_receipt(RegisterContext& context, std::string_view text, const std::string& file_name) {
    // Only the presence of CR and LF in the sequence counts, not their order or other bytes. With
    // a sequence of just LF, "A", CR, LF, "B" is written as "A", LF, "B"; an empty sequence leaves
    // "AB".
    const std::string sequence = crlf_sequence(context);
    const bool keepCr = sequence.find('\r') != std::string::npos;
    const bool keepLf = sequence.find('\n') != std::string::npos;
    std::string bytes;
    bytes.reserve(text.size());
    // The file holds one byte per character in code page 1252, which the Canadian flow converts
    // back for its log.
    for (const char c : platform::utf8_to_cp1252(text)) {
        if (c == '\r' && !keepCr) continue;
        if (c == '\n' && !keepLf) continue;
        bytes += c;
    }
    platform::fs::write_file(file_name, bytes);
}

std::string MaskCardNumbersInText(std::string_view text) {
    std::string out(text);
    std::size_t i = 0;
    while (i < out.size()) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (!std::isdigit(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
            ++end;
        const std::size_t length = end - i;
        // Only unbroken runs of 13 to 19 digits are masked, so a 6-digit trace number or a run of
        // 20 digits stays as it is.
        if (length >= 13 && length <= 19) out.replace(i, length, MaskCardText(out.substr(i, length)));
        // The end was measured before the replacement, so the scan relies on the masked text being
        // as long as the run it replaces.
        i = end;
    }
    return out;
}

} // namespace reg
