// Received-on-account payments against contracts. A received-on-account sale (type 6) that
// names a contract (its "SRD" line) is recorded in RoaToOrder.DBF of the current directory;
// the synchronisation pass posts the recorded payments into the twelve payment slots of their
// contracts (special orders, or the order table of the client whose name contains "brantel")
// and closes the contracts they pay in full.
#pragma once

namespace reg {

class RegisterContext;
class TTableRoaToOrder;
class TTableSpecial;

// The recorded payments one posting pass looks at.
inline constexpr int kRoaPaymentsPerPass = 10;
// The payment slots of a contract (00 to 11).
inline constexpr int kRoaSlots = 12;

// Records the open sale's payment: RoaToOrder.DBF is created when missing; nothing is
// appended when the sale names no contract. Table errors reach the caller.
void ProcesRoaPayments(RegisterContext& context);

// Posts up to kRoaPaymentsPerPass recorded payments, first to last. A payment whose contract
// is missing or has no free slot stays recorded, and the pass logs one line naming its
// transaction number and contract. Nothing is done offline. Exceptions are logged, never
// shown.
void PostRoaPayments(RegisterContext& context);

// Copies the recorded payment `payments` stands on into the first free slot of the contract
// `contracts` stands on, and closes the contract when its slots reach its total. The slot is
// picked under the contract's record lock; false, with the contract left as it was, when
// every slot is taken. Table errors reach the caller.
bool PostRoaPaymentToContract(TTableSpecial& contracts, TTableRoaToOrder& payments);

} // namespace reg
