// The item window's search panel, keys and quick-add Esc rule.
#include "plu_form_fixture.h"

namespace plu_test {
namespace {

using SearchTest = PluFormTest;

TEST_F(SearchTest, TheWindowOpensCompletely) {
    bo::TFrmPLUman& w = open();
    for (const auto& call : ui.calls())
        ADD_FAILURE() << call.text;
    EXPECT_EQ(w.LastOpeningStep(), 49);
}

} // namespace
} // namespace plu_test
