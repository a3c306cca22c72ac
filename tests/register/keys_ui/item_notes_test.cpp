// The item notes of the selected sale line: the notes form on the line's item of the store's
// shared plu.dbf, and nothing for a text line, no selection or an item that is not on file.
#include <gtest/gtest.h>

#include <QDialog>

#include <string>

#include "../keys/keys_fixture.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "register/keys/item_services.h"
#include "register/sale/notes_forms.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Shows the notes of the sale line selected in the receipt grid, looked up by the line's code in a
// real plu.dbf. SetUp creates the table, its index and one item, then a sale with three lines: an
// item on file, a text line and an item that is not. A test selects a row, calls ShowItemNotes and
// checks the dialog that opened or that none did.
class itemNotes_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        platform::data::Query q(&fx.clock);
        const std::string path = "'" + fx.sharedData + "/plu.dbf'";
        q.SQL().Add("create table " + path +
                    " (code varchar(16), notes1 varchar(60), notes2 varchar(60), notes3 varchar(60), "
                    "notes4 varchar(60), notes5 varchar(60), notes6 varchar(60))");
        q.ExecSQL();
        // The index on code is created before the row is added, while the table is still empty.
        platform::data::Query index(&fx.clock);
        index.SQL().Add("create index code on " + path + " (code)");
        index.ExecSQL();
        fx.add_row(fx.sharedData, "plu.dbf", [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("100");
            t.FieldByName("notes1").SetAsString("KEEP COLD");
        });
        open_sale(0);
        // The order of these lines matters, as the tests select them by row: 0 is the item on
        // file, 1 the text line of type 5 with no code, 2 the code missing from plu.dbf.
        add_line("100", 0);
        add_line("", 5);
        add_line("GONE", 0);
    }
    void add_line(const std::string& code, int type) {
        shared::SaleLine line;
        line.fields().set_text("code", code);
        line.fields().set_integer("type", type);
        context.Transaction->add_line(line);
    }
    // The grid's last row is taken from the sale, 3 - 1 = 2 here, so lines have to be added before
    // a row is selected.
    void select(int row) { context.ReceiptGrid = {true, context.Transaction->line_count() - 1, row}; }
};

TEST_F(itemNotes_Test, TheSelectedItemLinesNotesAreShown) {
    select(0);
    std::string shown;
    fx.ui.expect_dialog([&shown](QDialog& d) {
        auto& form = dynamic_cast<reg::TFormPluNotes&>(d);
        // The first edit shows notes1, the one note filled in. It is read inside the handler,
        // while the form exists.
        shown = form.DBEdits[0]->text().toStdString();
        return platform::ui::ModalResult::Cancel;
    });
    reg::ShowItemNotes(context);
    EXPECT_EQ(shown, "KEEP COLD");
}

TEST_F(itemNotes_Test, NothingForATextLineAnItemNotOnFileOrNoSelection) {
    for (int row : {1, 2}) {
        select(row);
        reg::ShowItemNotes(context);
    }
    // An emptied grid state stands for no selection. No dialog was scripted for the three calls,
    // and the UI's call list must stay empty.
    context.ReceiptGrid = {};
    reg::ShowItemNotes(context);
    EXPECT_TRUE(fx.ui.calls().empty());
}

} // namespace
