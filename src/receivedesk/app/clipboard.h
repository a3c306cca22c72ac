// The clipboard as the receiving program uses it: plain text in and out. The program uses
// the system clipboard; tests hand the form one of their own.
#pragma once

#include <string>

namespace receivedesk {

class ReceiveClipboard {
public:
    virtual ~ReceiveClipboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// The application's clipboard (QClipboard); text is exchanged as UTF-8.
class SystemClipboard : public ReceiveClipboard {
public:
    std::string Text() const override;
    void SetText(const std::string& text) override;
};

} // namespace receivedesk
