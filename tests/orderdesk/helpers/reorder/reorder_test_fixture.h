// Fixture of the reorder engine's tests: the definition engines' store and filter rows, and the
// reorder engine made over them.
#pragma once

#include <memory>

#include "definition_engine_fixture.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"

namespace orderdesk {

class ReorderEngineTest : public DefinitionEngineTest {
protected:
    std::unique_ptr<TFormReOrd2> make_engine() { return std::make_unique<TFormReOrd2>(setup, clock, ui); }
};

} // namespace orderdesk
