// Calls on a serial line's open descriptor that another object owns (a printer slot's stream
// over a COM port): purge, waiting for written output to leave, and a one-byte read timed on
// the Clock. Nothing here closes the descriptor or changes its line settings.
#pragma once

#include "platform/time/clock.h"

namespace platform::io {

// Discards what the line has received and nobody has read yet (receive abort and clear) /
// what was written to it and not sent yet (transmit abort and clear). False when the
// descriptor is not a terminal line (a file, a pipe) or the purge failed. (On a
// pseudo-terminal the output purge also drops what the far end has not read yet.)
bool purge_serial_input(int fd);
bool purge_serial_output(int fd);

// Waits until the line has sent what was written to it. A line that is slow but still sending
// is waited for; one whose queue has not shrunk for idle_ms on the clock (held by flow control,
// a dead device) is given up on. True when nothing is left queued; false on a give-up or when
// the descriptor is not a terminal line.
bool wait_serial_output_sent(int fd, Clock& clock, int idle_ms);

// One byte read from the line within timeout_ms on the clock: the byte (0 to 255), or -1 when
// none came in time, the line hung up or the read failed. The line is always looked at once,
// even with a time-out of 0. Between looks the line is given up to a millisecond of real time
// and the clock is made to move a millisecond (a fixed clock is advanced, a real one has moved
// by itself), so a byte sent meanwhile is read as soon as it comes and a fixed clock still
// reaches the time-out.
int read_serial_byte(int fd, Clock& clock, int timeout_ms);

} // namespace platform::io
