// A receipt printer on the far end of a socat pseudo-terminal pair, as the cash drawer close
// watch sees it: every drawer status request (GS "r" 2) gets the next answer of a script, the
// last one again once the script is used up; an answer of -1 is silence. Every byte received
// is kept.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_pair.h"

namespace testsupport {

inline constexpr std::string_view kDrawerStatusRequestBytes{"\x1d\x72\x02", 3};

class DrawerStatusPeer {
public:
    DrawerStatusPeer(PtyPair& pair, std::vector<int> answers)
        : pair_(pair), answers_(std::move(answers)), thread_([this] { run(); }) {}
    ~DrawerStatusPeer() {
        stop_ = true;
        thread_.join();
    }
    DrawerStatusPeer(const DrawerStatusPeer&) = delete;
    DrawerStatusPeer& operator=(const DrawerStatusPeer&) = delete;

    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run() {
        while (!stop_) {
            const std::string byte = pair_.far_read(1, 10);
            if (byte.empty()) continue;
            std::lock_guard lock(mutex_);
            received_ += byte;
            pending_ += byte;
            if (pending_.size() > kDrawerStatusRequestBytes.size()) pending_.erase(0, 1);
            if (pending_ != kDrawerStatusRequestBytes) continue;
            pending_.clear();
            const std::size_t asked = static_cast<std::size_t>(requests_++);
            if (answers_.empty()) continue;
            const int answer = answers_[std::min(asked, answers_.size() - 1)];
            if (answer >= 0) pair_.far_write(std::string(1, static_cast<char>(answer)));
        }
    }

    PtyPair& pair_;
    const std::vector<int> answers_;
    mutable std::mutex mutex_;
    std::string received_;
    std::string pending_;
    int requests_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
