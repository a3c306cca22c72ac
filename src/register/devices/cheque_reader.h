// The serial cheque reader: while a cheque tender runs, TChequeEnabled takes the reader's port,
// frames one MICR line on the port's receive thread (STX ... ETX, or a line ended by CR),
// splits it into CardData at its E-13B symbols (cheque_parse) and posts message 1277 to the
// main form. Only reader type 1 (MagTek) is framed and parsed.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "register/devices/card_data.h"
#include "register/devices/serial_obj.h"

class QObject;

namespace reg {

class RegisterContext;

class TChequeEnabled {
public:
    TChequeEnabled(RegisterContext& context, int readerType);
    // Closes an own port; a borrowed one gets back the handler it had.
    ~TChequeEnabled();
    TChequeEnabled(const TChequeEnabled&) = delete;
    TChequeEnabled& operator=(const TChequeEnabled&) = delete;

    // serial_open of the reader's port with "MAGCARD.DCB" and this object's receive handler;
    // an own port is opened; the receive buffer is emptied.
    void Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits);
    // The receive handler (receive thread, port lock held).
    void OnRx(TSerialObj& sender);

    TSerialObj* Port() const { return port_.Port(); }
    // Another device held the port open: it was borrowed, not opened.
    bool PortShared() const { return port_.Shared(); }
    int ReaderType() const { return readerType_; }
    // The lines this reader has split into CardData since it was made (any thread).
    int LinesRead() const { return linesRead_.load(); }

private:
    std::shared_ptr<CardDataStore> store_;
    QObject* receiver_ = nullptr;
    int readerType_;
    SerialReceiverPort port_;
    int frameState_ = 0; // receive thread only
    std::atomic<int> linesRead_{0};
};

// A complete frame: the text becomes the raw text of a cleared CardData, the flags 8, the line
// is split and message 1277 is posted. Nothing for an empty text. Any thread.
void cheque_complete(CardDataStore& store, QObject* receiver, const Scan_Cheque_class& request,
                     std::string_view text);

// A cheque as the tender takes it from CardData. The reader's fields by position are the
// transit, the account and the cheque's serial number (a line whose serial number comes first
// between two on-us symbols gives it third all the same), then the amount when printed.
struct ChequeRead {
    std::string line;   // the MICR line as read, its symbols included
    std::string number; // the transit and the account, one blank between them
    std::string serial; // the cheque's serial number, blanks trimmed
};

// false unless the area holds a cheque line split into more than one field.
bool read_cheque(const TCardData& data, ChequeRead& cheque);

// Before a cheque prompt: -1 when chk_reader_port or chk_reader_type is 0; else the reader is
// made and its port taken; 0.
int cheque_reader_open(RegisterContext& context);
// After it: -1 without a reader, else the port is given up and the reader freed; 0.
int cheque_reader_close(RegisterContext& context);

} // namespace reg
