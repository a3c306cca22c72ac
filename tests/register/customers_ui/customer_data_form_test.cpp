// Tests of the customer data form, driven offscreen through the scripted UI: rows placed by
// the store's settings (earlier codes win a row, no row leaves the height), labels from the
// language blocks and their defaults, the price-type and yes/no fields, the search lists,
// the promotions grid and PROMOS.DAT, the touch keys with their shared latches, label-text
// mode and the refusal of the feed's separator character.
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/customers/customer_data_form.h"
#include "register/tables/table_classes.h"

namespace custform {
namespace {

using platform::ui::ModalResult;
using Script = std::function<ModalResult(reg::TCust_DataForm&)>;

class CustomerDataFormTest : public CustomerFormTest {
protected:
    CustomerDataFormTest() {
        make_customers();
        // The code is held by the context and not by the form. The form shows it in Edit1Code, so
        // a test that wants another customer sets it before running.
        set_code("C100");
    }
    // Runs a new form with the script as the person at the register.
    int run(Script script, const reg::TCust_DataForm::LoadCallback& load = {},
            const std::function<void(reg::TCust_DataForm&)>& before = {}) {
        reg::TCust_DataForm form(context);
        form.RegisterTexts = &context.LanguageTexts;
        // Runs before Execute, because settings such as label-text mode have to be in place when
        // the form lays out its rows.
        if (before) before(form);
        // Capturing by reference is fine here: Execute runs the script before this function
        // returns.
        fx.ui.expect_dialog([&](QDialog& d) { return script(dynamic_cast<reg::TCust_DataForm&>(d)); });
        // Answers 1 when the script ends with OK and -1 when it cancels.
        return form.Execute(load);
    }
    // Opens the customer of the code in the main form's table and runs the form over it.
    int run_on(std::string_view code, Script script) {
        customers().EnsureActive();
        // The load callback reads the table's current record, so the table has to stand on the
        // wanted customer before the form starts.
        EXPECT_TRUE(customers().FindKey(code));
        return run(std::move(script), reg::TCust_DataForm::LoadFromCustomer);
    }
    // Writes the form into the customer table's current record, as the drivers do on OK.
    void save_now(reg::TCust_DataForm& form) {
        // The record is put in edit state before the form writes its fields and posted afterwards,
        // so the values reach the file.
        customers().Edit();
        reg::TCust_DataForm::SaveToCustomer(form, context);
        customers().Post();
    }
    static ModalResult ok(reg::TCust_DataForm& form) {
        platform::ui::click(*form.BitBtn1);
        // When the form refuses its contents the result is still None, which lets a script correct
        // the entry and press OK again.
        return form.GetModalResult();
    }
    static void type_into(QWidget& control, const std::string& text) {
        platform::ui::set_focus(control);
        // Selecting everything makes the typed text replace the old one. Other kinds of control
        // get the text without this step.
        if (auto* e = dynamic_cast<QLineEdit*>(&control)) e->selectAll();
        platform::ui::type_text(control, text);
    }
};

TEST_F(CustomerDataFormTest, NoRowPlacedShowsNothingAndKeepsTheHeight) {
    const int result = run([](reg::TCust_DataForm& f) {
        // Rows count from 1 and the Labels array from 0, hence the row - 1 here and in other
        // tests.
        for (int row = 1; row <= reg::kCustomerFormRows; ++row) {
            EXPECT_FALSE(shown(*f.Labels[static_cast<std::size_t>(row - 1)])) << row;
            EXPECT_FALSE(shown(edit(f, row))) << row;
            EXPECT_FALSE(shown(list(f, row))) << row;
        }
        // With no row placed there is no lowest row to measure from, so the form keeps the height
        // it was designed with.
        EXPECT_EQ(f.height(), 544);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(result, -1);
}

TEST_F(CustomerDataFormTest, EarlierCodesWinARowAndRowsSetTheHeight) {
    customer_text(73, "Surname");
    customer_text(94, "Given");
    // Codes 1 and 2 both ask for row 3. The lower code gets it, so "Surname" is shown and "Given"
    // appears nowhere.
    place(1, 3);
    place(2, 3);
    place(7, 5);
    register_text(1537, "Phone");
    register_text(1473, "Customer #");
    run([](reg::TCust_DataForm& f) {
        f.show();
        EXPECT_TRUE(shown(*f.Labels[2]));
        EXPECT_EQ(f.Labels[2]->text().toStdString(), "Surname:");
        EXPECT_EQ(edit(f, 3).property("fieldCode").toInt(), 1);
        EXPECT_EQ(edit(f, 3).maxLength(), 30);
        EXPECT_EQ(f.Labels[4]->text().toStdString(), "Phone:");
        EXPECT_EQ(f.Label1Code->text().toStdString(), "Customer #:");
        EXPECT_EQ(f.Edit1Code->Text(), "C100");
        const int h = edit(f, 1).height();
        // The height runs to the lowest row placed, row 5: its top, one box height, a third of a
        // box as margin, and the two panels.
        EXPECT_EQ(f.height(), h / 3 + h + edit(f, 5).y() + f.Panel2->height() + f.Panel1->height());
        EXPECT_EQ(f.focusWidget(), &edit(f, 3)) << "the highest text field has the focus";
        return ModalResult::Cancel;
    });
}

// A missing language code reads the English block; a missing block labels with defaults.
TEST_F(CustomerDataFormTest, LabelsFromTheLanguageBlockAndTheirDefaults) {
    place(20, 1);
    place(109, 2);
    place(110, 3);
    place(101, 4);
    // No label texts have been written yet, so this run sees defaults. Birth Date is the one label
    // that gets no colon, which its own text "Born" confirms further down.
    run([](reg::TCust_DataForm& f) {
        EXPECT_EQ(f.LanguageCode, "ENG");
        EXPECT_EQ(f.Labels[0]->text().toStdString(), "Birth Date");
        EXPECT_EQ(f.Labels[1]->text().toStdString(), "Terms:");
        EXPECT_EQ(f.Labels[2]->text().toStdString(), "Business Name:");
        EXPECT_EQ(edit(f, 3).maxLength(), 60);
        // Code 101 is a search field, which has no default label. Without a text its row stays
        // hidden although it was placed.
        EXPECT_FALSE(shown(*f.Labels[3])) << "a search row without its label is not shown";
        return ModalResult::Cancel;
    });

    // The same rows with texts present: the search row now appears, and "Kind:" keeps its single
    // colon.
    customer_text(2112, "Born");
    customer_text(1281, "Pay Terms");
    customer_text(1113, "Kind:");
    run([](reg::TCust_DataForm& f) {
        EXPECT_EQ(f.Labels[0]->text().toStdString(), "Born");
        EXPECT_EQ(f.Labels[1]->text().toStdString(), "Pay Terms:");
        EXPECT_EQ(f.Labels[3]->text().toStdString(), "Kind:");
        EXPECT_EQ(edit(f, 4).maxLength(), 16);
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, TheTerminalsLanguageCodeChoosesTheBlock) {
    fx.set_terminal_text(shared::TermTagField::language_descriptor, "FRA");
    // The language code is read from the terminal's record, so the settings are loaded again after
    // it is changed.
    context.LoadSettingsRecords();
    std::vector<std::uint8_t> french(reg::kCustomerTextBytes, 0);
    const std::string nom = "Nom";
    // Labels are found by their position in the block. The French block has "Nom" at the same
    // offset, 73, where the English one has "Surname", so the label shown tells which block was
    // read.
    std::copy(nom.begin(), nom.end(), french.begin() + 73);
    testsupport::write_binary_file(fx.own + "/I_CUSMAN.FRA", french);
    customer_text(73, "Surname");
    place(1, 1);
    run([](reg::TCust_DataForm& f) {
        EXPECT_EQ(f.LanguageCode, "FRA");
        EXPECT_EQ(f.Labels[0]->text().toStdString(), "Nom:");
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, PriceTypesShowAndSaveTheirEntries) {
    struct Case {
        const char* name;
        int stored;
        const char* shown;
        int choose; // -1: keep
        int saved;
    };
    // The list holds None, then A to Z at 1 to 26 and aa to zz from 27. Single letters are stored
    // as their index, but aa at index 27 is stored as 33, six higher. A stored 30 lies in the gap
    // between them: less six it is entry 24, "X", and saving writes 24 even if nothing was chosen.
    const Case cases[] = {
        {"double letter shown", 33, "aa", -1, 33},
        {"unused value shown as its entry", 30, "X", -1, 24},
        {"Z chosen", 0, "None", 26, 26},
        {"aa chosen", 1, "A", 27, 33},
    };
    place(18, 1);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own customer, P1 to P4, so no case sees what an earlier one saved.
        const std::string code = "P" + std::to_string(++n);
        add_customer([&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("type").SetAsInteger(c.stored);
        });
        set_code(code);
        ASSERT_EQ(run_on(code,
                         [&](reg::TCust_DataForm& f) {
                             EXPECT_TRUE(shown(list(f, 1)));
                             EXPECT_FALSE(shown(edit(f, 1)));
                             EXPECT_EQ(list(f, 1).count(), 53);
                             EXPECT_EQ(list(f, 1).currentText().toStdString(), c.shown);
                             if (c.choose >= 0) list(f, 1).setCurrentIndex(c.choose);
                             // Saves from inside the script, because the form belongs to the
                             // helper and is gone once that returns.
                             save_now(f);
                             return ModalResult::OK;
                         }),
                  1);
        EXPECT_EQ(read_customer(code)->FieldByName("type").AsInteger(), c.saved);
    }
}

TEST_F(CustomerDataFormTest, YesNoFieldsTakeOneLetter) {
    place(14, 1);
    place(15, 2);
    run([&](reg::TCust_DataForm& f) {
        f.show();
        // No customer is loaded here, so these are the starting values: Y for code 14 and N for
        // code 15.
        EXPECT_EQ(edit(f, 1).Text(), "Y");
        EXPECT_EQ(edit(f, 2).Text(), "N");
        // A letter or digit meaning yes (t, 1, y) becomes Y, and another character such as x
        // becomes N. The typed character itself is never left in the field.
        const struct {
            const char* typed;
            const char* shows;
        } keys[] = {{"t", "Y"}, {"x", "N"}, {"1", "Y"}, {"n", "N"}, {"y", "Y"}};
        for (const auto& k : keys) {
            type_into(edit(f, 2), k.typed);
            EXPECT_EQ(edit(f, 2).Text(), k.shows) << k.typed;
        }
        platform::ui::press_key(edit(f, 2), platform::ui::vk::Back);
        EXPECT_EQ(edit(f, 2).Text(), "") << "Backspace still deletes";
        platform::ui::set_focus(edit(f, 1));
        platform::ui::press_key(edit(f, 1), platform::ui::vk::Return);
        EXPECT_EQ(f.focusWidget(), &edit(f, 2)) << "Enter moves on";
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, BirthDateShowsItsDigitsAndSavesANumber) {
    place(20, 1);
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("B1");
        t.FieldByName("birthdate").SetAsInteger(19800115);
    });
    set_code("B1");
    // The date is one number made of year, month and day, so 19800115 is shown as those digits. An
    // entry that is not a number, such as "12ab", is saved as 0. The kept case comes first because
    // the others overwrite the stored value.
    const struct {
        const char* typed; // nullptr: keep
        std::int64_t saved;
    } cases[] = {{nullptr, 19800115}, {"12ab", 0}, {"19991231", 19991231}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "kept");
        customers().EnsureActive();
        ASSERT_TRUE(customers().FindKey("B1"));
        // Created here and not through the run helper, because it is saved after the dialog has
        // closed and has to be alive then.
        reg::TCust_DataForm form(context);
        fx.ui.expect_dialog([&](QDialog& d) {
            auto& f = dynamic_cast<reg::TCust_DataForm&>(d);
            if (c.typed) {
                type_into(edit(f, 1), c.typed);
            } else {
                EXPECT_EQ(edit(f, 1).Text(), "19800115");
            }
            return ModalResult::OK;
        });
        ASSERT_EQ(form.Execute(reg::TCust_DataForm::LoadFromCustomer), 1);
        customers().Edit();
        reg::TCust_DataForm::SaveToCustomer(form, context);
        customers().Post();
        EXPECT_EQ(read_customer("B1")->FieldByName("birthdate").AsInteger(), c.saved);
    }
}

TEST_F(CustomerDataFormTest, AnEmptySearchFileStillGivesAList) {
    customer_text(1113, "Kind");
    place(101, 1);
    // The search file exists but has no rows. The field still appears as an empty list and does
    // not turn into a text box.
    search_list(0, {});
    run([](reg::TCust_DataForm& f) {
        EXPECT_TRUE(shown(list(f, 1)));
        EXPECT_FALSE(shown(edit(f, 1)));
        EXPECT_EQ(list(f, 1).count(), 0);
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, SearchListsOfferDescriptionsAndStoreCodes) {
    customer_text(1113, "Kind");
    place(101, 1);
    search_list(0, {{"W1", "Wholesale"}, {"R1", "Retail"}, {"N1", ""}});
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("S1");
        t.FieldByName("search00").SetAsString("r1");
    });
    set_code("S1");
    struct Case {
        const char* typed; // nullptr: keep
        const char* saved;
    };
    // The stored "r1" matches R1 without regard to case and is saved the way the list writes it.
    // "RETAIL" matches a description and is saved as its code, while "Other" matches nothing and
    // is saved as typed.
    const Case cases[] = {{nullptr, "R1"}, {"RETAIL", "R1"}, {"Other", "Other"}, {"N1", "N1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "kept");
        customers().EnsureActive();
        ASSERT_TRUE(customers().FindKey("S1"));
        reg::TCust_DataForm form(context);
        fx.ui.expect_dialog([&](QDialog& d) {
            auto& f = dynamic_cast<reg::TCust_DataForm&>(d);
            EXPECT_TRUE(shown(list(f, 1)));
            // The rows were written as W1, R1, N1 but are offered by code as N1, R1, W1. N1 has no
            // description, so its code stands in.
            EXPECT_EQ(list(f, 1).Items(0), "N1") << "in CODE order, CODE for an empty DESC";
            EXPECT_EQ(list(f, 1).Items(1), "Retail");
            if (c.typed) {
                list(f, 1).setEditText(QString::fromStdString(c.typed));
            } else {
                EXPECT_EQ(list(f, 1).currentText().toStdString(), "Retail") << "r1 selects Retail";
            }
            return ModalResult::OK;
        });
        ASSERT_EQ(form.Execute(reg::TCust_DataForm::LoadFromCustomer), 1);
        customers().Edit();
        reg::TCust_DataForm::SaveToCustomer(form, context);
        customers().Post();
        EXPECT_EQ(read_customer("S1")->FieldByName("search00").AsString(), c.saved);
        // Put back the stored code for the next case.
        customers().Edit();
        // Every case starts from the lower-case "r1"; without this the next one would start from
        // what was just saved.
        customers().FieldByName("search00").SetAsString("r1");
        customers().Post();
    }
}

TEST_F(CustomerDataFormTest, PromotionsShowWhatIsLeft) {
    testsupport::write_text_file(fx.own + "/PROMOS.DAT", "Spring Sale,SP1,more\r\nSP2\r\n");
    struct Slot {
        const char* code;
        double quantity;
        double sold;
    };
    // What is left is quantity less sold: 3 - 1 gives 2 and 2.5 - 1 gives 1.5. EQ has nothing left
    // and the third slot has no code, so both are skipped and HALF moves up to the second grid
    // row.
    const Slot promotions[] = {{"sp1", 3, 1}, {"EQ", 2, 2}, {"", 5, 0}, {"HALF", 2.5, 1}};
    add_customer([&](Table& t) {
        t.FieldByName("code").SetAsString("M1");
        for (int i = 0; i < 4; ++i) {
            // The table keeps its promotions in numbered fields, so the first slot is promocod00,
            // promoqty00 and promosol00.
            const std::string n = "0" + std::to_string(i);
            t.FieldByName("promocod" + n).SetAsString(promotions[i].code);
            t.FieldByName("promoqty" + n).SetAsFloat(promotions[i].quantity);
            t.FieldByName("promosol" + n).SetAsFloat(promotions[i].sold);
        }
    });
    add_customer("M2");
    set_code("M1");
    run_on("M1", [](reg::TCust_DataForm& f) {
        EXPECT_TRUE(shown(*f.GroupBox1));
        // Cells takes the column first and then the row; row 0 holds the headings.
        EXPECT_EQ(f.StringGrid1->Cells(0, 0), "Promo");
        EXPECT_EQ(f.StringGrid1->Cells(1, 0), "Qty");
        EXPECT_EQ(f.StringGrid1->Cells(0, 1), "Spring Sale") << "code matched without regard to case";
        EXPECT_EQ(f.StringGrid1->Cells(1, 1), "2");
        // PROMOS.DAT has no entry for HALF, so the code itself is shown as the name.
        EXPECT_EQ(f.StringGrid1->Cells(0, 2), "HALF");
        EXPECT_EQ(f.StringGrid1->Cells(1, 2), "1.5");
        EXPECT_EQ(f.StringGrid1->Cells(0, 3), "");
        EXPECT_EQ(f.GroupBox1->x(), f.Panel3->width() - f.GroupBox1->width() - 2);
        return ModalResult::Cancel;
    });
    set_code("M2");
    run_on("M2", [](reg::TCust_DataForm& f) {
        // A customer without promotions does not get an empty grid: the whole group is hidden.
        EXPECT_FALSE(shown(*f.GroupBox1));
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, PromotionNamesAndCodesOfPromosDat) {
    std::vector<std::string> names, codes;
    reg::LoadPromoNames(context, names, codes);
    EXPECT_TRUE(names.empty()) << "no file";

    testsupport::write_text_file(fx.own + "/PROMOS.DAT",
                                 "Spring Sale,SP1,more\r\nSP2\r\n,LEAD\r\nName,,x\r\n");
    reg::LoadPromoNames(context, names, codes);
    // A line without a separator is a name as a whole, and so is one that begins with the
    // separator, such as ",LEAD". In "Name,,x" the code between the commas is empty.
    EXPECT_EQ(names, (std::vector<std::string>{"Spring Sale", "SP2", ",LEAD", "Name"}));
    // A missing code becomes a single blank, so names and codes stay equally long and the same
    // index belongs to the same promotion.
    EXPECT_EQ(codes, (std::vector<std::string>{"SP1", " ", " ", " "}));

    // The separator byte 0xBA when the first line holds it.
    testsupport::write_text_file(fx.own + "/PROMOS.DAT", "A,1\xBA"
                                                         "C1\xBA"
                                                         "x\r\nB\xBA"
                                                         "C2\r\n");
    // The first line decides the separator for the whole file, so the comma in "A,1" is now part
    // of the name. The literal above is split after each \xBA because a hex escape would take the
    // C and the digit after it as more hex digits.
    reg::LoadPromoNames(context, names, codes);
    // Two entries and not six: each load replaces what the lists held before.
    EXPECT_EQ(names, (std::vector<std::string>{"A,1", "B"}));
    EXPECT_EQ(codes, (std::vector<std::string>{"C1", "C2"}));
}

TEST_F(CustomerDataFormTest, TouchKeysLatchShiftForOneKeyAcrossForms) {
    place(1, 1);
    const auto press = [&](const std::vector<int>& tags) {
        return run([&](reg::TCust_DataForm& f) {
            f.show();
            f.PanelTouchScr->show();
            platform::ui::set_focus(edit(f, 1));
            for (int tag : tags)
                f.SpeedButton0Click(tag);
            // Key 16 latches Shift for one letter, so 16, 65, 65 gives "Aa". A lone 65 gives "A"
            // only if the latch was already set, which is the case when the form before left it
            // on.
            EXPECT_EQ(edit(f, 1).Text(), tags.size() == 1 ? "A" : "Aa");
            return ModalResult::Cancel;
        });
    };
    press({16, 65, 65});
    // The latch set in one form holds for the next form.
    run([&](reg::TCust_DataForm& f) {
        f.show();
        f.PanelTouchScr->show();
        platform::ui::set_focus(edit(f, 1));
        f.SpeedButton0Click(16);
        return ModalResult::Cancel;
    });
    // This key also uses up the latch, so it is off again for the tests that follow.
    press({65});
}

TEST_F(CustomerDataFormTest, TouchKeysNeedTheVisibleKeypad) {
    place(1, 1);
    run([&](reg::TCust_DataForm& f) {
        f.show();
        // The field has the focus and could take the letter, so the hidden keypad is the one
        // reason why nothing is typed.
        platform::ui::set_focus(edit(f, 1));
        f.SpeedButton0Click(65);
        EXPECT_EQ(edit(f, 1).Text(), "");
        return ModalResult::Cancel;
    });
}

TEST_F(CustomerDataFormTest, LabelTextModeShowsTheAskedLines) {
    place(1, 1);
    place(2, 2);
    place(3, 3);
    // A fourth row is placed so that the loop below can show that label-text mode never goes
    // beyond three.
    place(7, 4);
    struct Case {
        int lines, length;
        int shown_lines, max_length;
    };
    // The asked values are used within limits: 2 lines of 7 are taken as they are, 0 and 0 fall
    // back to 2 lines of 11, and 5 lines are held to 3.
    for (const Case& c : {Case{2, 7, 2, 7}, Case{0, 0, 2, 11}, Case{5, 9, 3, 9}}) {
        SCOPED_TRACE(c.lines);
        run(
            [&](reg::TCust_DataForm& f) {
                EXPECT_EQ(f.Caption(), "Print Labels");
                EXPECT_FALSE(shown(*f.Edit1Code));
                for (int row = 1; row <= 4; ++row) {
                    EXPECT_EQ(shown(edit(f, row)), row <= c.shown_lines) << row;
                    EXPECT_FALSE(shown(*f.Labels[static_cast<std::size_t>(row - 1)])) << row;
                }
                for (int row = 1; row <= c.shown_lines; ++row) {
                    EXPECT_EQ(edit(f, row).width(), 150);
                    EXPECT_EQ(edit(f, row).maxLength(), c.max_length);
                }
                return ModalResult::Cancel;
            },
            {},
            [&](reg::TCust_DataForm& f) {
                // The mode is set before Execute, since it decides the caption, the visible rows
                // and the length limits when the form opens.
                f.LabelTextMode = true;
                f.LabelTextLines = c.lines;
                f.LabelTextLength = c.length;
            });
    }
}

TEST_F(CustomerDataFormTest, TheFeedSeparatorIsRefusedNamingTheField) {
    customer_text(73, "Surname");
    place(1, 1);
    const int result = run([&](reg::TCust_DataForm& f) {
        f.show();
        // The character is the one that can also separate the fields of PROMOS.DAT, the byte 0xBA.
        // Inside a name it would be read as the end of a field.
        type_into(edit(f, 1), "Ab\u00BAc");
        EXPECT_EQ(ok(f), ModalResult::None) << "the form stays open";
        type_into(edit(f, 1), "Abc");
        // The second OK happens in the same dialog, which stayed open with its field editable, and
        // its result is the one that Execute answers with.
        return ok(f);
    });
    EXPECT_EQ(result, 1);
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    // One warning for the refused entry and none for the corrected one; its text holds the field's
    // label, so the person knows where to look.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("Surname"), std::string::npos) << warnings[0].text;
}

TEST_F(CustomerDataFormTest, WithColonAndTheTypeList) {
    EXPECT_EQ(reg::WithColon(""), "");
    EXPECT_EQ(reg::WithColon("Name"), "Name:");
    EXPECT_EQ(reg::WithColon("Name:"), "Name:");
    platform::ui::ComboBox box;
    // An entry from before, to show that the list is emptied first: "None" has to be at index 0
    // and the count 53.
    box.AddItem("old");
    reg::FillTypeList(box);
    // None, 26 single letters and 26 double letters. The price-type test above relies on these
    // positions.
    ASSERT_EQ(box.count(), 53);
    EXPECT_EQ(box.Items(0), "None");
    EXPECT_EQ(box.Items(26), "Z");
    EXPECT_EQ(box.Items(27), "aa");
    EXPECT_EQ(box.Items(52), "zz");
}

} // namespace
} // namespace custform
