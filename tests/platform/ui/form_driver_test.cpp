// Tests of the form driver: finding controls by name and kind, keys reaching the focused
// control, shown texts, and the picture file.
#include "platform/ui/form_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "temp_dir.h"

namespace platform::ui {
namespace {

class FormDriverTest : public testsupport::DataDirTest {
protected:
    FormDriverTest() {
        auto* layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        edit->setObjectName("Edit1");
        auto* label = new QLabel("Code:", &form);
        label->setObjectName("Label1");
        auto* memo = new QPlainTextEdit("two\nlines", &form);
        memo->setObjectName("Memo1");
        auto* combo = new QComboBox(&form);
        combo->setObjectName("ComboBox1");
        combo->addItems({"first", "second"});
        combo->setCurrentIndex(1);
        auto* box = new QCheckBox("Active", &form);
        box->setObjectName("CheckBox1");
        for (QWidget* w : std::initializer_list<QWidget*>{edit, label, memo, combo, box})
            layout->addWidget(w);
    }
    Form form{nullptr, "Form1"};
    QLineEdit* edit;
};

TEST_F(FormDriverTest, FindsControlsByNameAndKind) {
    EXPECT_EQ(&find_control(form, "Edit1"), edit);
    EXPECT_EQ(&control<QLineEdit>(form, "Edit1"), edit);
    EXPECT_EQ(&find_control(form, "Form1"), &form);
    try {
        find_control(form, "Edit9");
        ADD_FAILURE() << "found a control that does not exist";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Form 'Form1' has no control named 'Edit9'");
    }
    EXPECT_THROW(control<QLabel>(form, "Edit1"), Error);
}

TEST_F(FormDriverTest, ShownTextOfEachKind) {
    EXPECT_EQ(shown_text(find_control(form, "Label1")), "Code:");
    EXPECT_EQ(shown_text(find_control(form, "Memo1")), "two\nlines");
    EXPECT_EQ(shown_text(find_control(form, "ComboBox1")), "second");
    EXPECT_EQ(shown_text(find_control(form, "CheckBox1")), "Active");
}

TEST_F(FormDriverTest, KeysTypedAtTheFormGoToTheFocusedControl) {
    set_focus(*edit);
    EXPECT_EQ(&key_receiver(form), edit);
    type_text(form, "Ab 1");
    press_key(form, vk::Back);
    press_key(form, 'Z', shift::Shift);
    press_key(form, 'Z'); // letters are their capitals' codes; the character follows Shift
    EXPECT_EQ(edit->text().toStdString(), "Ab Zz");
    press_key(form, vk::Home);
    press_key(form, vk::Delete);
    EXPECT_EQ(edit->text().toStdString(), "b Zz");
}

TEST_F(FormDriverTest, PictureFileHasTheFormsSize) {
    form.resize(300, 200);
    const std::string path = dir.file("form.png");
    ASSERT_TRUE(render_png(form, path));
    QImage picture(QString::fromStdString(path));
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(300, 200));
    EXPECT_FALSE(render_png(form, dir.file("missing/dir/form.png")));
}

TEST_F(FormDriverTest, PictureForPeopleOnlyWhenAsked) {
    form.resize(200, 100);
    qunsetenv("SUITE_FORM_PICTURES");
    EXPECT_EQ(save_picture_if_asked(form), "");
    qputenv("SUITE_FORM_PICTURES", QByteArray::fromStdString(dir.path()));
    EXPECT_EQ(save_picture_if_asked(form), dir.file("Form1.png"));
    qunsetenv("SUITE_FORM_PICTURES");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.file("Form1.png"))).size() > 0);
}

} // namespace
} // namespace platform::ui
