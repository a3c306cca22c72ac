// Opening the register's cash drawers. A register has up to two drawers, each kicked either
// through its own serial port (the serial drawers of serial_devices.h, or the I/O port) or by
// control sequence 11 (drawer 1) or 12 (drawer 2) sent to the primary printer. After a
// receipt the tenders of the sale decide whether a drawer opens and which one; the drawer
// key, float in and float out open it directly. Every step is logged to the diagnostic log.
//
// Settings read: terminal cd_port and cd2_port (a drawer on its own serial port when not 0),
// io_port with io_location (entry 8 marks drawer 1, entry 9 drawer 2, counted from 0),
// spooled_printer; store pay_open_drawer (one signed byte per pay type 1..12: 0 the pay type
// opens no drawer, 2 drawer 1, 3 drawer 2, any other value the default drawer) and cash_type.
#pragma once

namespace reg {

class RegisterContext;

// Entries of io_location that mark a drawer on the I/O port.
inline constexpr int kIoLocationDrawer1 = 8;
inline constexpr int kIoLocationDrawer2 = 9;

// Opens the transaction's drawer (RegisterContext::TransactionDrawer), or the default drawer
// when the transaction has none: through the serial drawer service when the drawer is on a
// serial port ("serial drawer open"), otherwise by control sequence 11 or 12 on the primary
// printer slot ("printer drawer", "printer drawer N open on: <slot>"; a drawer other than 1
// or 2 sends nothing), re-opening a spooled primary printer afterwards. Logs
// "drawer_open()" first and "end drawer_open" last. Answers 0.
int drawer_open(RegisterContext& context);

// Decides from the sale's tenders whether a drawer opens: the first pay type whose
// pay_open_drawer entry is not 0 and that was tendered (a non-zero working tendered amount),
// or that is the cash pay type while the sale gives cash change and the header's amount of
// cash is not 0. Its entry 2 opens drawer 1, 3 drawer 2, another value the default drawer.
// The transaction's drawer is 0 before and after. Answers 0.
int drawer_open_maybe(RegisterContext& context);

// The serial drawers: mode 0 opens the drawer drawer_open chose (a number other than 1 or 2
// is drawer 1) with its first control string; mode 1 sends every configured serial drawer its
// second control string (start-up). Answers the serial drawer service's result (-1 when the
// drawer is not configured or there are no serial devices); another mode answers -1.
int serial_drawer_command(RegisterContext& context, int mode);

} // namespace reg
