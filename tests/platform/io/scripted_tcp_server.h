// A TCP server for tests, run on its own thread inside the test process: it accepts one
// connection and follows a script of exact requests and replies, recording every byte it
// receives. A step can also stay silent or close the connection.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct TcpScriptStep {
    enum class Then { Reply, StaySilent, Close };
    std::string expect; // the exact request bytes awaited
    std::string reply;  // sent once the request is complete (also before a Close)
    Then then = Then::Reply;
};

class ScriptedTcpServer {
public:
    // Listens on `listen_port` of the local host (0: a free port of the system's choice).
    explicit ScriptedTcpServer(std::vector<TcpScriptStep> script, std::uint16_t listen_port = 0)
        : script_(std::move(script)), listen_port_(listen_port) {
        std::promise<std::uint16_t> port;
        auto ready = port.get_future();
        thread_ = std::thread([this, p = std::move(port)]() mutable { run(p); });
        port_ = ready.get();
    }
    ~ScriptedTcpServer() {
        stop_ = true;
        thread_.join();
    }
    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Every byte received so far.
    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Descriptions of the requests that differed from the script (empty when all matched).
    std::vector<std::string> mismatches() const {
        std::lock_guard lock(mutex_);
        return mismatches_;
    }

private:
    void run(std::promise<std::uint16_t>& port) {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, listen_port_)) {
            port.set_value(0);
            return;
        }
        port.set_value(server.serverPort());
        QTcpSocket* socket = nullptr;
        while (!stop_ && socket == nullptr) {
            if (server.waitForNewConnection(20)) socket = server.nextPendingConnection();
        }
        if (socket == nullptr) return;
        std::string buffer;
        auto read_some = [&] {
            if (socket->bytesAvailable() == 0) socket->waitForReadyRead(20);
            const QByteArray bytes = socket->readAll();
            if (bytes.isEmpty()) return;
            buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            std::lock_guard lock(mutex_);
            received_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        };
        for (const TcpScriptStep& step : script_) {
            while (!stop_ && buffer.size() < step.expect.size() &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                read_some();
            }
            if (buffer.size() < step.expect.size()) return;
            const std::string request = buffer.substr(0, step.expect.size());
            buffer.erase(0, step.expect.size());
            if (request != step.expect) {
                std::lock_guard lock(mutex_);
                mismatches_.push_back("expected [" + step.expect + "], got [" + request + "]");
            }
            if (step.then == TcpScriptStep::Then::StaySilent) break;
            socket->write(step.reply.data(), static_cast<qint64>(step.reply.size()));
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {
            }
            if (step.then == TcpScriptStep::Then::Close) {
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(1000);
                return;
            }
        }
        // After the script: keep listening (and recording) until the test ends.
        while (!stop_ && socket->state() == QAbstractSocket::ConnectedState)
            read_some();
    }

    std::vector<TcpScriptStep> script_;
    std::uint16_t listen_port_ = 0;
    std::thread thread_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::vector<std::string> mismatches_;
};

} // namespace testsupport
