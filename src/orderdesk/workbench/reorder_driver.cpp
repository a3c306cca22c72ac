// The reorder engine driver of the main window: one engine per command.
#include "orderdesk/helpers/reorder/form_reord2.h"
#include "orderdesk/workbench/i_ordr1p.h"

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
