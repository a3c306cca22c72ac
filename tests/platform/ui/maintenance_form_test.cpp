// Forms and data-aware controls together, as the back office's maintenance forms use them: a
// department-style form over a table file (navigator, code and name edits, an index list and
// a search edit, the keyboard map, code checks before a post), driven by keys, and its
// picture rendered offscreen.
#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::ui {
namespace {

using data::DataSetState;

// An index entry of the index list: the caption shown and the column searched.
struct ActiveIndex : ItemObject {
    ActiveIndex(std::string c, std::string f) : caption(std::move(c)), column(std::move(f)) {}
    std::string shown_text() const override { return caption; }
    std::string caption;
    std::string column;
};

// The department form's shape, reduced to the parts under test.
class TFrmDeptman : public Form {
public:
    explicit TFrmDeptman(const std::string& data_dir) : Form(nullptr, "FrmDeptman") {
        SetCaption("Department Maintenance");
        KeyPreview = true;
        auto* layout = new QVBoxLayout(this);
        Panel1 = new Panel(this, "Panel1");
        Panel1->SetCaption(Caption());
        DBEdit1 = new DBEdit(this, "DBEdit1");
        DBEdit2 = new DBEdit(this, "DBEdit2");
        ComboBox2 = new ComboBox(this, "ComboBox2");
        Edit2 = new Edit(this, "Edit2");
        DBNavigator1 = new DBNavigator(this, "DBNavigator1");
        BitBtn1 = new Button(this, "BitBtn1", "Close");
        for (QWidget* w : std::initializer_list<QWidget*>{Panel1, DBEdit1, DBEdit2, ComboBox2, Edit2,
                                                          DBNavigator1, BitBtn1})
            layout->addWidget(w);

        for (data::Table* t : {&Table1, &TempTable}) {
            t->SetDatabaseName(data_dir);
            t->SetTableName("DEPT");
            t->SetIndexName("CODE");
        }
        DataSource1.SetDataSet(&Table1);
        DBNavigator1->SetDataSource(&DataSource1);
        DBNavigator1->SetCaption(NavigateButton::Insert, "Add");
        DBNavigator1->SetCaption(NavigateButton::Post, "Sav");
        DBEdit1->SetDataSource(&DataSource1);
        DBEdit1->SetDataField("CODE");
        DBEdit2->SetDataSource(&DataSource1);
        DBEdit2->SetDataField("NAME");
        DataSource1.OnStateChange = [this](data::DataSource&) { DataSource1StateChange(); };
        DataSource1.OnDataChange = [this](data::DataSource&, data::Field*) { DataSource1DataChange(); };
        DataSource1.OnUpdateData = [this](data::DataSource&) { DataSource1UpdateData(); };
        OnKeyDown = [this](int& key, ShiftState shift) { FormKeyDown(key, shift); };
        OnClose = [](CloseAction& action) { action = CloseAction::Hide; };
        connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(true); });
        connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(true); });
        connect(BitBtn1, &QPushButton::clicked, this, [this] { Close(); });

        Table1.Open();
        ComboBox2->AddItem("CODE", std::make_unique<ActiveIndex>("CODE", "CODE"));
        ComboBox2->AddItem("NAME", std::make_unique<ActiveIndex>("Description", "NAME"));
        internal_update_ = true;
        ComboBox2->SetItemIndex(0);
        ComboBox2Change(false);
        internal_update_ = false;
        searching_ = false;
        DataSource1DataChange();
    }
    ~TFrmDeptman() override { unbind_data_controls(*this); }

    void LockControls(bool) {
        const DataSetState s = DataSource1.State();
        const bool code_empty = Table1.Active() && Table1.FieldByName("CODE").AsString().empty();
        DBEdit1->SetReadOnly(!(s == DataSetState::Insert ||
                               (code_empty && (DataSource1.AutoEdit || s == DataSetState::Edit))));
    }
    void DataSource1StateChange() {
        const DataSetState s = DataSource1.State();
        LockControls(!(s == DataSetState::Edit || s == DataSetState::Insert));
    }
    void DataSource1DataChange() {
        internal_update_ = true;
        if (DataSource1.State() == DataSetState::Browse) {
            LockControls(true);
            SyncSearchPanel();
        } else {
            LockControls(false);
        }
        internal_update_ = false;
    }
    void DataSource1UpdateData() {
        const std::string code = Table1.FieldByName("CODE").AsString();
        if (code.empty()) {
            DBEdit1->setFocus();
            if (!(Table1.Bof() && Table1.Eof())) throw data::DataError("Code Invalid");
        } else if (DataSource1.State() == DataSetState::Insert && CodeExists(code)) {
            DBEdit1->setFocus();
            throw data::DataError("Already Exists");
        }
    }
    bool CodeExists(const std::string& code) {
        const bool was_open = TempTable.Active();
        if (!was_open) TempTable.Open();
        TempTable.SetKey();
        TempTable.FieldByName("CODE").SetAsString(code);
        const bool found = TempTable.GotoKey();
        if (!was_open) TempTable.Close();
        return found;
    }
    ActiveIndex* selected_index() const {
        return static_cast<ActiveIndex*>(ComboBox2->Objects(ComboBox2->ItemIndex()));
    }
    void SyncSearchPanel() {
        if (searching_) return;
        ComboBox2Change(false);
        Edit2Change(false);
    }
    void ComboBox2Change(bool by_user) {
        ActiveIndex* entry = selected_index();
        if (!entry) return;
        const std::string name = ComboBox2->Items(ComboBox2->ItemIndex());
        if (!by_user) {
            if (name != Table1.IndexName()) ComboBox2->SetItemIndex(ComboBox2->IndexOf(Table1.IndexName()));
            return;
        }
        if (internal_update_ || name == Table1.IndexName()) return;
        Table1.DisableControls();
        Table1.SetIndexName(name);
        Table1.EnableControls();
    }
    void Edit2Change(bool by_user) {
        ActiveIndex* entry = selected_index();
        if (!entry) return;
        if (!by_user) {
            if (QApplication::focusWidget() != Edit2 && Table1.Active())
                Edit2->SetText(Table1.FieldByName(entry->column).AsString());
            return;
        }
        if (internal_update_) return;
        const bool saved = searching_;
        searching_ = true;
        Table1.DisableControls();
        Table1.SetKey();
        Table1.FieldByName(entry->column).SetAsString(Edit2->Text());
        Table1.GotoNearest();
        Table1.EnableControls();
        searching_ = saved;
    }
    void FormKeyDown(int& key, ShiftState shift) {
        const bool browsing = DataSource1.State() == DataSetState::Browse;
        switch (key) {
        case vk::Escape:
            if (browsing)
                Close();
            else
                Table1.Cancel();
            break;
        case vk::Prior:
            Table1.Prior();
            break;
        case vk::Next:
            Table1.Next();
            break;
        case vk::End:
            Table1.Last();
            break;
        case vk::Home:
            Table1.First();
            break;
        case vk::F2:
            if (browsing)
                Table1.Insert();
            else
                Table1.Post();
            break;
        case vk::F3:
            if (browsing)
                Table1.Edit();
            else
                Table1.Post();
            break;
        case vk::F4:
            if (shift == shift::None && browsing && !Table1.IsEmpty() &&
                ui().confirm("Confirm", "Delete Record", buttons::YesNo) == ModalResult::Yes)
                Table1.Delete();
            break;
        default:
            break;
        }
    }

    data::Table Table1;
    data::Table TempTable;
    data::DataSource DataSource1;
    Panel* Panel1;
    DBEdit* DBEdit1;
    DBEdit* DBEdit2;
    ComboBox* ComboBox2;
    Edit* Edit2;
    DBNavigator* DBNavigator1;
    Button* BitBtn1;

private:
    bool internal_update_ = false;
    bool searching_ = false;
};

xbase::TagSpec tag(const char* name, const char* key) {
    xbase::TagSpec t;
    t.name = name;
    t.key_expression = key;
    return t;
}

class MaintenanceFormTest : public testsupport::DataDirTest {
protected:
    MaintenanceFormTest() : scoped(scripted) {
        {
            auto t =
                xbase::DbfTable::create(dir.file("dept.dbf"), {{"CODE", 'C', 4, 0}, {"NAME", 'C', 20, 0}});
            for (auto [code, name] :
                 {std::pair{"10", "GROCERY"}, {"20", "DAIRY"}, {"30", "BAKERY"}, {"40", "PRODUCE"}}) {
                t->blank_buffer();
                t->set_text(0, code);
                t->set_text(1, name);
                t->append();
            }
            xbase::create_production_index(*t, {tag("CODE", "CODE"), tag("NAME", "NAME")});
        }
        form = std::make_unique<TFrmDeptman>(dir.path());
        form->resize(420, 320);
        form->Show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
    }
    std::string code() const { return form->Table1.FieldByName("CODE").AsString(); }
    std::string name() const { return form->Table1.FieldByName("NAME").AsString(); }
    DataSetState state() const { return form->Table1.State(); }
    void key(int vk_key, ShiftState shift = shift::None) { press_key(*form, vk_key, shift); }
    std::vector<std::string> stored_codes() {
        data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("DEPT");
        t.SetIndexName("CODE");
        t.Open();
        std::vector<std::string> out;
        for (; !t.Eof(); t.Next())
            out.push_back(t.FieldByName("CODE").AsString() + " " + t.FieldByName("NAME").AsString());
        return out;
    }

    ScriptedUi scripted;
    ScopedUi scoped;
    std::unique_ptr<TFrmDeptman> form;
};

TEST_F(MaintenanceFormTest, F2InsertsAndPostsWithTheCodeWritableOnlyWhileInserting) {
    EXPECT_EQ(shown_text(*form->DBEdit1), "10");
    EXPECT_EQ(shown_text(*form->Edit2), "10");
    EXPECT_TRUE(form->DBEdit1->isReadOnly());
    set_focus(*form->DBEdit2);
    key(vk::F2);
    EXPECT_EQ(state(), DataSetState::Insert);
    EXPECT_FALSE(form->DBEdit1->isReadOnly());
    set_focus(*form->DBEdit1);
    type_text(*form, "50");
    set_focus(*form->DBEdit2);
    type_text(*form, "FROZEN");
    key(vk::F2);
    EXPECT_EQ(state(), DataSetState::Browse);
    EXPECT_TRUE(form->DBEdit1->isReadOnly());
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    EXPECT_EQ(stored_codes(),
              (std::vector<std::string>{"10 GROCERY", "20 DAIRY", "30 BAKERY", "40 PRODUCE", "50 FROZEN"}));
}

TEST_F(MaintenanceFormTest, F3EditsAndPostsWithTheCodeReadOnly) {
    key(vk::Next);
    EXPECT_EQ(code(), "20");
    set_focus(*form->DBEdit2);
    key(vk::F3);
    EXPECT_EQ(state(), DataSetState::Edit);
    EXPECT_TRUE(form->DBEdit1->isReadOnly());
    form->DBEdit2->selectAll();
    type_text(*form, "MILK");
    key(vk::F3);
    EXPECT_EQ(state(), DataSetState::Browse);
    EXPECT_EQ(stored_codes()[1], "20 MILK");
}

TEST_F(MaintenanceFormTest, EscCancelsAnEditAndClosesTheFormWhileBrowsing) {
    set_focus(*form->DBEdit2);
    form->DBEdit2->selectAll();
    type_text(*form, "CHANGED"); // auto-edit puts the table into edit
    EXPECT_EQ(state(), DataSetState::Edit);
    key(vk::Escape);
    EXPECT_EQ(state(), DataSetState::Browse);
    EXPECT_EQ(shown_text(*form->DBEdit2), "GROCERY");
    EXPECT_TRUE(form->isVisible());
    key(vk::Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored_codes()[0], "10 GROCERY");
}

TEST_F(MaintenanceFormTest, PageKeysMoveRecordsAndTheSearchTextFollows) {
    key(vk::Next);
    key(vk::Next);
    EXPECT_EQ(code(), "30");
    EXPECT_EQ(shown_text(*form->DBEdit2), "BAKERY");
    EXPECT_EQ(shown_text(*form->Edit2), "30");
    key(vk::Prior);
    EXPECT_EQ(code(), "20");
    key(vk::End);
    EXPECT_EQ(code(), "40");
    key(vk::Home);
    EXPECT_EQ(code(), "10");
    EXPECT_TRUE(form->DBNavigator1->Button(NavigateButton::Next)->isEnabled());
    EXPECT_FALSE(form->DBNavigator1->Button(NavigateButton::Prior)->isEnabled());
}

TEST_F(MaintenanceFormTest, AnExistingCodeIsRefusedAndTheRecordStaysInInsert) {
    key(vk::F2);
    set_focus(*form->DBEdit1);
    type_text(*form, "20");
    set_focus(*form->DBEdit2);
    type_text(*form, "AGAIN");
    key(vk::F2);
    EXPECT_EQ(state(), DataSetState::Insert);
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_EQ(scripted.calls_of(CallKind::Error)[0].text, "Already Exists");
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit1);
    EXPECT_EQ(stored_codes().size(), 4u);
    // Corrected, the same record posts.
    form->DBEdit1->selectAll();
    type_text(*form, "60");
    key(vk::F2);
    EXPECT_EQ(state(), DataSetState::Browse);
    EXPECT_EQ(stored_codes().back(), "60 AGAIN");
}

TEST_F(MaintenanceFormTest, SearchMovesToTheNearestRecordAsEachKeyIsTyped) {
    set_focus(*form->Edit2);
    form->Edit2->clear();
    type_text(*form, "3");
    EXPECT_EQ(code(), "30");
    EXPECT_EQ(shown_text(*form->DBEdit2), "BAKERY");
    type_text(*form, "5");
    EXPECT_EQ(code(), "40");
    EXPECT_EQ(shown_text(*form->Edit2), "35"); // the typed text stays
    key(vk::Prior);                            // moving keeps it while the search edit has the focus
    EXPECT_EQ(code(), "30");
    EXPECT_EQ(shown_text(*form->Edit2), "35");
    set_focus(*form->DBEdit2);
    key(vk::Next);
    EXPECT_EQ(shown_text(*form->Edit2), "40");

    // The other index searches its own column.
    form->ComboBox2->setCurrentIndex(1); // the user picks the second entry
    Q_EMIT form->ComboBox2->activated(1);
    EXPECT_EQ(form->Table1.IndexName(), "NAME");
    set_focus(*form->Edit2);
    form->Edit2->clear();
    type_text(*form, "D");
    EXPECT_EQ(name(), "DAIRY");
    EXPECT_EQ(shown_text(*form->ComboBox2), "Description");
}

TEST_F(MaintenanceFormTest, F4AsksAndDeletesWhileBrowsingOnly) {
    scripted.expect(ModalResult::No);
    key(vk::F4);
    EXPECT_EQ(stored_codes().size(), 4u);
    scripted.expect(ModalResult::Yes);
    key(vk::F4);
    EXPECT_EQ(stored_codes().size(), 3u);
    EXPECT_EQ(code(), "20");
    key(vk::F3);
    key(vk::F4); // editing: nothing asked
    key(vk::F4, shift::Shift);
    EXPECT_EQ(scripted.calls().size(), 2u);
}

TEST_F(MaintenanceFormTest, PictureOfTheFormShowsItsControls) {
    const std::string path = dir.file("FrmDeptman.png");
    ASSERT_TRUE(render_png(*form, path));
    QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), form->size() * picture.devicePixelRatio());
    // Controls leave more than one colour in the picture.
    const QRgb background = picture.pixel(1, 1);
    int other = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            other += picture.pixel(x, y) != background;
    EXPECT_GT(other, 200);
    save_picture_if_asked(*form);
}

} // namespace
} // namespace platform::ui
