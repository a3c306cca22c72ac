// The byte-level serial link of the register's semi-integrated card terminals: attaching to a
// shared port (borrowed or owned), reading one byte with a 3-second time-out, byte and text
// writes, the XOR check character (LRC) of the terminal protocols, and a purge of both
// directions. No protocol knowledge: framing, acknowledgements and retries belong to the
// terminal classes built on it. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "register/devices/control_chars.h"
#include "register/devices/serial_obj.h"

namespace reg {

class TOvSerial {
public:
    // How long ReadByte waits for a byte.
    static constexpr int kReadByteMs = 3000;
    static constexpr int kPurgeTries = 5;

    // Keeps the terminal settings record (not owned; may be null). Port none.
    explicit TOvSerial(const std::uint8_t* terminalSettings);
    // Releases the port: an own port is closed; a borrowed one gets its kept receive handler
    // back and its buffer emptied. Failures are swallowed.
    ~TOvSerial();
    TOvSerial(const TOvSerial&) = delete;
    TOvSerial& operator=(const TOvSerial&) = delete;

    // The terminal classes' port set-up: serial_open of "COM<pp_port>" with the pinpad's baud
    // rate, parity, data bits and stop bits, no settings file and no receive handler;
    // PortShared from the port's open flag. No record, or pinpad port 0: no port.
    void UsePinpadPort();

    // 0 when the port is ready (its buffer emptied), -1 when it is not open. A borrowed port
    // keeps its receive handler aside and gets IgnoreRx; an own port gets IgnoreRx when it
    // has no handler (so the receive thread buffers every byte) and is opened.
    int Attach();
    // Empties the port's receive buffer when the port is open.
    void ClearInput();
    // The oldest received byte (0..255); -1 at once on a closed port or when none has come
    // within 3 seconds on the clock. Pumps no events.
    int ReadByte();
    // 1 when the byte was counted as written, 0 when the port is closed or the write failed.
    int WriteByte(std::uint8_t b);
    // Each byte of the text with WriteByte, whatever each answers.
    void WriteText(std::string_view text);
    // The first character XORed with every following one; 0 for fewer than two characters.
    static std::uint8_t Lrc(std::string_view text) { return frame_lrc(text); }
    // The text followed by its Lrc.
    static std::string AppendLrc(std::string_view text) { return with_frame_lrc(text); }
    // Purges both directions, up to five tries, clearing the comm error between tries; false
    // when there is no open port.
    bool Purge();
    // The receive handler that does nothing (the byte is buffered by the port).
    void IgnoreRx(TSerialObj& sender);

    const std::uint8_t* TerminalSettings() const { return terminalSettings_; }

    TSerialObj* Port = nullptr;
    bool PortShared = false;
    RxHandlerRef KeptRxHandler;

    // The frame a terminal class is reading (declared here, filled by the terminal classes).
    static constexpr std::size_t kFrameBytes = 256;
    std::array<char, kFrameBytes> FrameBuffer{};
    std::uint16_t FrameLength = 0;

private:
    RxHandlerRef IgnoreRxHandler();

    const std::uint8_t* terminalSettings_;
    RxHandlerRef ignoreRx_; // the IgnoreRx this object installed, when it did
    bool keptHandler_ = false;
};

} // namespace reg
