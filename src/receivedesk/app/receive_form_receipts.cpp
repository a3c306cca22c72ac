// Receipt numbering and header maintenance: new receipts, cloning, deleting and opening.
#include "receivedesk/app/receive_form.h"

namespace receivedesk {

void TForm1::TableMasterAfterInsert() {}

void TForm1::ButtonP8B9Click(bool) { not_available("Add"); }

void TForm1::Button3Click() { not_available("Copy Receipt"); }

void TForm1::ButtonP8B10Click() { not_available("Del"); }

void TForm1::ButtonP8B8Click() { EditClick(); }

void TForm1::CreateStoreTransfers() {}

} // namespace receivedesk
