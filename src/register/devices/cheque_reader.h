// The serial cheque reader: while a cheque tender runs, TChequeEnabled takes the reader's port,
// frames one MICR line on the port's receive thread (STX ... ETX, or a line ended by CR),
// splits it into CardData at its E-13B symbols (cheque_parse) and posts message 1277 to the
// main form. Only reader type 1 (MagTek) is framed and parsed.
#pragma once

#include <atomic>
#include <memory>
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

private:
    std::shared_ptr<CardDataStore> store_;
    QObject* receiver_ = nullptr;
    int readerType_;
    SerialReceiverPort port_;
    int frameState_ = 0; // receive thread only
};

// A complete frame: the text becomes the raw text of a cleared CardData, the flags 8, the line
// is split and message 1277 is posted. Nothing for an empty text. Any thread.
void cheque_complete(CardDataStore& store, QObject* receiver, const Scan_Cheque_class& request,
                     std::string_view text);

// Before a cheque prompt: -1 when chk_reader_port or chk_reader_type is 0; else the reader is
// made and its port taken; 0.
int cheque_reader_open(RegisterContext& context);
// After it: -1 without a reader, else the port is given up and the reader freed; 0.
int cheque_reader_close(RegisterContext& context);

} // namespace reg
