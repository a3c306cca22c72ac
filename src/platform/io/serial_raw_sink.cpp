#include "platform/io/serial_raw_sink.h"

#include <utility>

namespace platform::io {

namespace {

class SerialRawSink final : public RawSink {
public:
    SerialRawSink(std::unique_ptr<SerialPort> port, std::string target)
        : port_(std::move(port)), target_(std::move(target)) {}

    void write(std::string_view bytes) override {
        if (!port_) throw RawOutputError("printer output " + target_ + ": already closed");
        try {
            // Each call may take the whole time-out; one that moves no byte means the port
            // does not drain.
            while (!bytes.empty()) {
                const std::size_t n = port_->write(bytes);
                if (n == 0)
                    throw RawOutputError("printer output " + target_ + " (" + port_->device() +
                                         "): the port took no bytes for " +
                                         std::to_string(port_->timeouts().write_total_constant) + " ms");
                bytes.remove_prefix(n);
            }
        } catch (const PortError& e) {
            throw RawOutputError("printer output " + target_ + ": " + e.what());
        }
    }

    void close() override { port_.reset(); }

    const std::string& target() const override { return target_; }

private:
    std::unique_ptr<SerialPort> port_;
    std::string target_;
};

} // namespace

std::unique_ptr<RawSink> open_serial_raw_sink(const std::string& port, int timeout_ms, const PortMap& map,
                                              const LineSettings& settings) {
    try {
        auto serial = SerialPort::for_port(port, map);
        serial->open(settings);
        Timeouts timeouts;
        timeouts.write_total_constant = static_cast<std::uint32_t>(timeout_ms > 0 ? timeout_ms : 1);
        serial->set_timeouts(timeouts);
        return std::make_unique<SerialRawSink>(std::move(serial), port);
    } catch (const PortError& e) {
        throw RawOutputError("printer output " + port + ": " + e.what());
    }
}

SerialSinkFactory use_serial_ports_for_raw_output(PortMap map, LineSettings settings) {
    return set_serial_sink_factory(
        [map = std::move(map), settings](const std::string& port, int timeout_ms) {
            return open_serial_raw_sink(port, timeout_ms, map, settings);
        });
}

} // namespace platform::io
