// Tests of the data-aware controls over a data set of rows in memory: showing the current
// record, typing into edit state, writing on leaving and on post, AutoEdit, DisableControls,
// fields the data set lacks, refused values, and each control's own way of storing values.
#include "platform/ui/db_controls.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/memory_row_source.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace platform::ui {
namespace {

using data::DataSetState;
using data::FieldDef;
using data::FieldType;
using data::FieldValue;

// Lets a combo box item store one string and show another, such as "2" shown as "Hash +".
struct ItemText : ItemObject {
    explicit ItemText(std::string t) : text(std::move(t)) {}
    std::string shown_text() const override { return text; }
    std::string text;
};

// Gives each test a fresh form of bound controls over two records. NAME and TYPE each have two
// controls, so a test can change a field through one and watch the other follow.
class DbControlsTest : public ::testing::Test {
protected:
    // scoped takes scripted by reference in the initializer list, which works because scripted is
    // declared, and so constructed, before it.
    DbControlsTest() : scoped(scripted) {
        auto rows =
            std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 4},
                                                                          {"NAME", FieldType::String, 12},
                                                                          {"QTY", FieldType::Integer, 5},
                                                                          {"ACTIVE", FieldType::Boolean},
                                                                          {"FLAG", FieldType::String, 1},
                                                                          {"TYPE", FieldType::String, 1},
                                                                          {"NOTES", FieldType::Memo}});
        rows->add_row({std::string("A1"), std::string("apple"), std::int64_t{3}, true, std::string("Y"),
                       std::string("0"), std::string("crisp")});
        rows->add_row({std::string("B2"), std::string("banana"), std::int64_t{7}, false, std::string("N"),
                       std::string("2"), std::string("")});
        ds = std::make_unique<data::DataSet>(std::move(rows));
        ds->SetName("Table1");
        source.SetDataSet(ds.get());
        form = std::make_unique<Form>(nullptr, "Form1");
        auto* layout = new QVBoxLayout(form.get());
        // The form is the Qt parent and deletes the controls; the fixture's plain pointers just
        // refer to them.
        name = bind(new DBEdit(form.get(), "DBEdit2"), "NAME");
        qty = bind(new DBEdit(form.get(), "DBEdit3"), "QTY");
        text = bind(new DBText(form.get(), "DBText1"), "NAME");
        memo = bind(new DBMemo(form.get(), "DBMemo1"), "NOTES");
        active = bind(new DBCheckBox(form.get(), "DBCheckBox1", "Active"), "ACTIVE");
        flag = bind(new DBCheckBox(form.get(), "DBCheckBox2", "Flag"), "FLAG");
        // A semicolon list: each listed value shows as checked, and the first is the one stored.
        // Clicking the box on therefore writes "Y", while a stored "T" also shows a check.
        flag->ValueChecked = "Y;T";
        flag->ValueUnchecked = "N";
        type = new DBComboBox(form.get(), "DBComboBox1");
        // The strings are what the field stores, the objects what the user reads. They are in
        // place before the control is bound.
        for (auto [value, shown] : {std::pair{"0", "Real +"}, {"1", "Real -"}, {"2", "Hash +"}})
            type->AddItem(value, std::make_unique<ItemText>(shown));
        bind(type, "TYPE");
        radio = new DBRadioGroup(form.get(), "DBRadioGroup1");
        radio->SetItems({"Real +", "Real -", "Hash +"});
        // Matched to the items by position: clicking the third button, "Hash +", stores "2".
        radio->Values = {"0", "1", "2"};
        bind(radio, "TYPE");
        // Direct children only: widgets inside a control, such as the buttons of the radio group,
        // must stay in that control's own layout.
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            layout->addWidget(w);
        ds->Open();
        QCoreApplication::processEvents(); // controls show the first record once the open is done
    }
    // Deletes the controls while the data source, the data set and the scripted UI they work with
    // still exist, whatever order the members are declared in.
    ~DbControlsTest() override { form.reset(); }

    // Binds a control to the shared source and one field, and returns it with its own type so
    // creation and binding fit in one expression.
    template <class C> C* bind(C* control, const char* field) {
        control->SetDataSource(&source);
        control->SetDataField(field);
        return control;
    }

    // Members are destroyed in reverse order, so scripted outlives scoped, and the data set
    // outlives the source that points to it.
    ScriptedUi scripted;
    ScopedUi scoped;
    std::unique_ptr<data::DataSet> ds;
    data::DataSource source;
    std::unique_ptr<Form> form;
    DBEdit* name;
    DBEdit* qty;
    DBText* text;
    DBMemo* memo;
    DBCheckBox* active;
    DBCheckBox* flag;
    DBComboBox* type;
    DBRadioGroup* radio;
};

TEST_F(DbControlsTest, EveryBoundControlShowsTheCurrentRecordAndFollowsIt) {
    struct Shown {
        std::string name, qty, text, memo;
        bool active, flag;
        std::string type;
        int radio;
    };
    // Reads all eight controls at once, so one expected row can be checked after each step.
    auto shown = [&] {
        return Shown{
            name->Text(),        qty->Text(),       shown_text(*text), memo->toPlainText().toStdString(),
            active->isChecked(), flag->isChecked(), shown_text(*type), radio->ItemIndex()};
    };
    auto expect = [&](const Shown& s, const char* where) {
        Shown now = shown();
        EXPECT_EQ(now.name, s.name) << where;
        EXPECT_EQ(now.qty, s.qty) << where;
        EXPECT_EQ(now.text, s.text) << where;
        EXPECT_EQ(now.memo, s.memo) << where;
        EXPECT_EQ(now.active, s.active) << where;
        EXPECT_EQ(now.flag, s.flag) << where;
        EXPECT_EQ(now.type, s.type) << where;
        EXPECT_EQ(now.radio, s.radio) << where;
    };
    expect({"apple", "3", "apple", "crisp", true, true, "Real +", 0}, "first");
    ds->Next();
    expect({"banana", "7", "banana", "", false, false, "Hash +", 2}, "second");
    ds->Edit();
    ds->FieldByName("NAME").SetAsString("cherry");
    // A value set in code shows in the bound controls at once, before it is posted.
    EXPECT_EQ(name->Text(), "cherry");
    EXPECT_EQ(shown_text(*text), "cherry");
    // A closed data set has no record, so the controls must not keep the last one: texts go empty,
    // boxes unchecked, and the radio group to -1.
    ds->Close();
    expect({"", "", "", "", false, false, "", -1}, "closed");
}

// Typed text waits in the control. The first key puts the data set into edit state, but the field
// keeps "apple" until Post, which collects pending text from the controls before it saves.
TEST_F(DbControlsTest, TypingEntersEditAndPostWritesTheTypedText) {
    set_focus(*name);
    name->selectAll();
    type_text(*form, "pear");
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_TRUE(name->Modified());
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "apple"); // not yet written
    ds->Post();
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "pear");
    EXPECT_EQ(shown_text(*text), "pear");
}

// Applies to keys, not to loaded text: "apple" stays in lower case, the typed s turns into S, and
// the digit is unchanged.
TEST_F(DbControlsTest, TypedCaseAppliesToTypingOnly) {
    name->TypedCase = CharCase::Upper;
    EXPECT_EQ(name->Text(), "apple");
    set_focus(*name);
    name->setCursorPosition(5);
    type_text(*form, "s2");
    EXPECT_EQ(name->Text(), "appleS2");
}

// Leaving writes the text to the field but does not post the record, so the state is still Edit
// and Cancel remains possible.
TEST_F(DbControlsTest, LeavingAControlWritesItsValue) {
    set_focus(*name);
    name->selectAll();
    type_text(*form, "plum");
    set_focus(*qty);
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "plum");
    EXPECT_EQ(shown_text(*text), "plum");
    EXPECT_EQ(ds->State(), DataSetState::Edit);
}

TEST_F(DbControlsTest, WithoutAutoEditTypingIsRefusedWhileBrowsing) {
    // Without AutoEdit a key can no longer start an edit, so it is dropped and text and state stay
    // as they were. Once the program calls Edit itself, typing works again.
    source.AutoEdit = false;
    set_focus(*name);
    type_text(*form, "x");
    EXPECT_EQ(name->Text(), "apple");
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    ds->Edit();
    name->setCursorPosition(5);
    type_text(*form, "s");
    EXPECT_EQ(name->Text(), "apples");
}

TEST_F(DbControlsTest, DisabledControlsWaitForEnableControls) {
    // The data set moves on while the controls keep the old record. EnableControls brings them up
    // to date directly, with no need to let the event loop run.
    ds->DisableControls();
    ds->Next();
    EXPECT_EQ(name->Text(), "apple");
    ds->EnableControls();
    EXPECT_EQ(name->Text(), "banana");
    EXPECT_EQ(radio->ItemIndex(), 2);
}

TEST_F(DbControlsTest, ControlOnAFieldTheDataSetLacksShowsNothingAndIsDisabled) {
    // SCALE is not in the table. Binding to it is no error: GetField gives null, and the control
    // is empty and disabled.
    auto* scale = bind(new DBEdit(form.get(), "dbedtScale"), "SCALE");
    auto* scale_box = bind(new DBCheckBox(form.get(), "dbchkScale"), "SCALE");
    EXPECT_EQ(scale->Text(), "");
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_FALSE(scale_box->isEnabled());
    EXPECT_EQ(scale->GetField(), nullptr);
    ds->Next(); // still nothing, and no error
    EXPECT_EQ(scale->Text(), "");
    EXPECT_TRUE(name->isEnabled());
    // A control the form disabled itself stays disabled through data changes.
    name->setEnabled(false);
    ds->Next();
    EXPECT_FALSE(name->isEnabled());
    // Bound again to a field that exists, the control is enabled again.
    scale->SetDataField("CODE");
    EXPECT_TRUE(scale->isEnabled());
}

TEST_F(DbControlsTest, ValueThatDoesNotConvertIsRefusedNamingTheField) {
    set_focus(*qty);
    qty->selectAll();
    type_text(*form, "abc");
    try {
        // Post makes the control write "abc" into an integer field, which throws before the record
        // is saved. The edit stays open with the typed text in place, so the user can correct it.
        ds->Post();
        ADD_FAILURE() << "post accepted a text in a number field";
    } catch (const data::ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("QTY"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(qty->Text(), "abc");

    // Leaving the control reports it in an error box and keeps the focus there.
    set_focus(*name);
    // Exactly one box: the failed Post threw to its caller and showed none, so this one comes from
    // leaving the control.
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_NE(scripted.calls_of(CallKind::Error)[0].text.find("QTY"), std::string::npos);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(qty->Text(), "abc");
}

// Each control wants the focus back when its value is refused. With two of them refusing, that
// could go on without end, so the exchange has to stop after one report from each.
TEST_F(DbControlsTest, TwoRefusedValuesDoNotPassTheFocusToAndFro) {
    auto* qty2 = bind(new DBEdit(form.get(), "DBEdit4"), "QTY");
    set_focus(*qty2);
    qty2->selectAll();
    type_text(*form, "y");
    qty->selectAll();
    type_text(*qty, "x"); // typed into the other one too
    qty->setFocus();      // the first refuses and takes the focus back; the second refuses too
    EXPECT_EQ(QApplication::focusWidget(), qty2);
    EXPECT_EQ(scripted.calls_of(CallKind::Error).size(), 2u);
    EXPECT_EQ(qty->Text(), "x");
    EXPECT_EQ(qty2->Text(), "y");
}

TEST_F(DbControlsTest, CheckBoxWritesItsCheckedAndUncheckedValues) {
    // The first record holds "Y", so this click unchecks the box and stores "N"; the next one
    // stores "Y", the first of the checked values.
    click(*flag);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->FieldByName("FLAG").AsString(), "N");
    click(*flag);
    EXPECT_EQ(ds->FieldByName("FLAG").AsString(), "Y");
    click(*active);
    EXPECT_FALSE(ds->FieldByName("ACTIVE").AsBoolean());
    ds->Post();
    ds->FieldByName("FLAG"); // a value in neither list shows unchecked
    ds->Edit();
    ds->FieldByName("FLAG").SetAsString("T");
    EXPECT_TRUE(flag->isChecked());
    // "Q" is in neither list. It shows unchecked, although the field still holds "Q" and not "N".
    ds->FieldByName("FLAG").SetAsString("Q");
    EXPECT_FALSE(flag->isChecked());
}

TEST_F(DbControlsTest, ComboBoxStoresTheItemStringAndShowsItsObjectsText) {
    EXPECT_EQ(type->Items(1), "1");
    EXPECT_EQ(type->ShownText(1), "Real -");
    // Qt sends activated when the user picks an item, not when code changes the index, so emitting
    // it stands for a choice from the list.
    Q_EMIT type->activated(1);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->FieldByName("TYPE").AsString(), "1");
    EXPECT_EQ(shown_text(*type), "Real -");
    EXPECT_EQ(radio->ItemIndex(), 1); // the other control on the field follows
    // No item has the string "9", so nothing is selected; leaving the earlier item showing would
    // misstate the record.
    ds->FieldByName("TYPE").SetAsString("9");
    EXPECT_EQ(type->currentIndex(), -1);
}

TEST_F(DbControlsTest, RadioGroupStoresTheValueOfTheClickedItem) {
    click(*radio->Button(2));
    EXPECT_EQ(ds->FieldByName("TYPE").AsString(), "2");
    EXPECT_EQ(shown_text(*type), "Hash +");
    source.AutoEdit = false;
    // The first click opened an edit, in which further clicks would be accepted even without
    // AutoEdit. Cancel returns to browsing and puts TYPE back to "0", which is why the refused
    // click ends at index 0.
    ds->Cancel();
    click(*radio->Button(1)); // refused while browsing without AutoEdit
    EXPECT_EQ(radio->ItemIndex(), 0);
    EXPECT_EQ(ds->FieldByName("TYPE").AsString(), "0");
}

// Two data sets take part: the list supplies the items, "Real plus" for "0" and "Hash plus" for
// "2", while the form's own record stores the chosen key.
TEST_F(DbControlsTest, LookupComboListsAnotherDataSetAndStoresItsKey) {
    auto list_rows = std::make_unique<data::MemoryRowSource>(
        std::vector<FieldDef>{{"CODE", FieldType::String, 1}, {"DESC", FieldType::String, 10}});
    list_rows->add_row({std::string("0"), std::string("Real plus")});
    list_rows->add_row({std::string("2"), std::string("Hash plus")});
    data::DataSet list(std::move(list_rows));
    data::DataSource list_source(&list);
    list.Open();
    auto* lookup = new DBLookupComboBox(form.get(), "DBLookupComboBox1");
    // The list source and its two fields are set before binding, so the first showing can already
    // find the record's key among the items.
    lookup->ListSource = &list_source;
    lookup->KeyField = "CODE";
    lookup->ListField = "DESC";
    bind(lookup, "TYPE");
    EXPECT_EQ(lookup->count(), 2);
    EXPECT_EQ(shown_text(*lookup), "Real plus");
    Q_EMIT lookup->activated(1);
    EXPECT_EQ(ds->FieldByName("TYPE").AsString(), "2");
    EXPECT_EQ(lookup->KeyValue(), "2");
    // The control lives until the fixture deletes the form, but the list is local to this test, so
    // the control is unbound from the record before the list goes.
    lookup->SetDataSource(nullptr);
}

TEST_F(DbControlsTest, ImageShowsThePictureHeldInTheField) {
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    ds->Edit();
    // PNG data contains zero bytes; a std::string carries its length, so they pass through the
    // field without cutting the picture short.
    ds->FieldByName("NOTES").SetAsString(png.toStdString());
    auto* image = bind(new DBImage(form.get(), "DBImage1"), "NOTES");
    EXPECT_EQ(image->pixmap().size(), QSize(3, 2));
    ds->Next(); // a memo that is no picture shows nothing
    EXPECT_TRUE(image->pixmap().isNull());
}

TEST_F(DbControlsTest, SetupFromTheFieldSetsLabelMaxLengthAndWidth) {
    auto* label = new QLabel(form.get());
    setup_db_control_field(*name, label, "Description");
    EXPECT_EQ(ds->FieldByName("NAME").DisplayLabel(), "Description");
    // The colon goes on the label alone; the field's display label stays without it.
    EXPECT_EQ(label->text(), "Description:");
    EXPECT_EQ(name->maxLength(), 12);
    // The field's size of 12 gives both the maximum length and the width: twelve times the width
    // of an X, plus 10 pixels.
    EXPECT_EQ(name->width(), form->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 12 + 10);

    ds->FieldByName("QTY").SetDisplayLabel("Qty:");
    // An empty description leaves the field's own display label in force.
    setup_db_control_field(*qty, label, "");
    EXPECT_EQ(label->text(), "Qty:"); // no second colon

    // Other kinds of control, and a control without a field, are left alone.
    const QString before = label->text();
    setup_db_control_field(*text, label, "Other");
    auto* missing = bind(new DBEdit(form.get(), "dbedtScale"), "SCALE");
    setup_db_control_field(*missing, label, "Scale");
    EXPECT_EQ(label->text(), before);
    EXPECT_EQ(ds->FieldByName("NAME").DisplayLabel(), "Description");
}

// Field text handlers: QTY shown as a status word, edited as its number.
TEST_F(DbControlsTest, ControlsShowDisplayTextAndEditText) {
    // Records which text was asked for: true for the display text, false for the edit text.
    std::vector<bool> flags;
    ds->FieldByName("QTY").OnGetText = [&](data::Field& f, std::string& out, bool display) {
        flags.push_back(display);
        out = display && f.AsInteger() == 3 ? "PRINTED" : f.AsString();
    };
    text->SetDataField("QTY");
    // Moving to the first record makes the controls fetch their text again, now through the new
    // handler.
    ds->First();
    EXPECT_EQ(text->text().toStdString(), "PRINTED");
    EXPECT_EQ(qty->Text(), "PRINTED"); // no focus: the display text
    // The focus decides which text shows: "3" while editing, so that the number is what gets
    // edited, and "PRINTED" again after leaving.
    set_focus(*qty);
    EXPECT_EQ(qty->Text(), "3"); // editing: the edit text
    set_focus(*name);
    EXPECT_EQ(qty->Text(), "PRINTED");
    EXPECT_NE(std::find(flags.begin(), flags.end(), false), flags.end());
    EXPECT_EQ(name->Text(), "apple"); // a field without handlers: AsString
}

TEST_F(DbControlsTest, ComboBoxOnANumberFieldWithATextHandlerPair) {
    // The two handlers must undo each other. Reading turns 7 into "7 - GROCERY"; writing cuts "9 -
    // DELI" at " - " and stores "9". A text without " - " is stored whole, since substr with npos
    // takes the rest.
    data::Field& f = ds->FieldByName("QTY");
    f.OnGetText = [](data::Field& fld, std::string& out, bool) {
        out = fld.AsString() + (fld.AsInteger() == 7 ? " - GROCERY" : " - DELI");
    };
    f.OnSetText = [](data::Field& fld, std::string_view t) { fld.SetAsString(t.substr(0, t.find(" - "))); };
    auto* dept = bind(new DBComboBox(form.get(), "DEPT"), "QTY");
    // The item strings must equal what OnGetText returns, as the current item is found by that
    // text.
    dept->AddItem("7 - GROCERY");
    dept->AddItem("9 - DELI");
    ds->Next(); // QTY 7
    EXPECT_EQ(dept->currentIndex(), 0);
    EXPECT_EQ(dept->currentText().toStdString(), "7 - GROCERY");
    Q_EMIT dept->activated(1);
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 9);
    EXPECT_EQ(dept->currentIndex(), 1);
}

// The handler's own message reaches the error box word for word. The typed "0" stays in the
// control, and the field keeps 3.
TEST_F(DbControlsTest, RefusedSetTextIsShownOnLeavingAndTheTextKept) {
    ds->FieldByName("QTY").OnSetText = [](data::Field& fld, std::string_view t) {
        if (t == "0") throw data::ConversionError("QTY: 0 is not a department");
        fld.SetAsString(t);
    };
    set_focus(*qty);
    qty->selectAll();
    type_text(*form, "0");
    set_focus(*name);
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_EQ(scripted.calls_of(CallKind::Error)[0].text, "QTY: 0 is not a department");
    EXPECT_EQ(qty->Text(), "0");
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 3);
}

TEST_F(DbControlsTest, FailingGetTextShowsTheStoredTextAndReportsOnceAfterwards) {
    ds->FieldByName("NAME").OnGetText = [](data::Field&, std::string&, bool) {
        throw std::runtime_error("no such status");
    };
    ds->First();
    // When the handler throws, the controls fall back to the stored value, so the form still shows
    // something usable.
    EXPECT_EQ(text->text().toStdString(), "apple");
    EXPECT_EQ(name->Text(), "apple");
    // The error is held back while the controls are showing and comes up once the event loop runs.
    // Two controls are bound to NAME, so there are two boxes; a later repaint adds none.
    EXPECT_TRUE(scripted.calls_of(CallKind::Error).empty()); // not while showing
    QCoreApplication::processEvents();
    // One box per control and data change, not one per showing.
    EXPECT_EQ(scripted.calls_of(CallKind::Error).size(), 2u);
    text->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(scripted.calls_of(CallKind::Error).size(), 2u);
}

// A date box with the field's mask: shows the date through the mask; emptied, it stores no
// date and the post goes through.
TEST(DbEditMaskTest, MaskedDateShowsAndAnEmptiedBoxClearsTheDate) {
    ScriptedUi scripted;
    ScopedUi scoped(scripted);
    auto rows = std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"DAY", FieldType::Date}});
    rows->add_row({encode_date(2024, 3, 15)});
    data::DataSet ds(std::move(rows));
    data::DataSource source;
    source.SetDataSet(&ds);
    Form form(nullptr, "Form1");
    auto* layout = new QVBoxLayout(&form);
    auto* day = new DBEdit(&form, "DBEdit1");
    auto* other = new DBEdit(&form, "DBEdit2");
    layout->addWidget(day);
    layout->addWidget(other);
    ds.Open();
    // The mask belongs to the field, and the control takes it over when it is bound below.
    ds.FieldByName("DAY").SetEditMask("99/99/9999");
    day->SetDataSource(&source);
    day->SetDataField("DAY");
    EXPECT_TRUE(day->IsMasked());
    EXPECT_EQ(day->Text(), "03/15/2024");
    set_focus(*day);
    day->selectAll();
    // Deleting the whole selection clears the digits but leaves the slashes, so the text is never
    // empty. IsBlank is what tells an emptied box from a half-filled one.
    press_key(*day, vk::Back);
    EXPECT_TRUE(day->IsBlank());
    set_focus(*other);
    // Leaving the emptied box raised no error: the blank mask is not read as a date but stored as
    // null, as the check after Post shows.
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("DAY").IsNull());
    EXPECT_EQ(day->Text(), "  /  /    ");
}

} // namespace
} // namespace platform::ui
