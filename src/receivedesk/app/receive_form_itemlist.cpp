// The item list: receipts exchanged as tab-separated text of codes and quantities.
#include "receivedesk/app/receive_form.h"

namespace receivedesk {

std::string TForm1::ItemListHeader() { return "{CODE}\t{QTY}\t{DESC}"; }

void TForm1::BuildItemList(int) {}

void TForm1::ProcessItemList(const std::function<void(platform::data::DataSet&)>&) {}

void TForm1::AddItemListLine(platform::data::DataSet&) {}

void TForm1::DBGrid1PopupMenuCopytoClbrdClick() {}

ReceiveClipboard& TForm1::Clipboard() {
    return services_.clipboard ? *services_.clipboard : static_cast<ReceiveClipboard&>(system_clipboard_);
}

} // namespace receivedesk
