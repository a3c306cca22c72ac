// The reorder engine driver of the main window: one engine per command.
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/workbench/order_window.h"

namespace orderdesk {

bool TForm1::RunReorderEngine(int mode, const TFormReOrd2Inputs& choices) {
    TFormReOrd2 engine(services_.setup, services_.clock, services_.ui);
    engine.Inputs = choices;
    engine.Reporting = services_.reporting;
    if (!engine.DefinitionUsable()) {
        if (engine.Inputs.HandOver) engine.Inputs.HandOver->clear();
        return false;
    }
    return engine.RunReport(mode);
}

} // namespace orderdesk
