// The item window's pages laid out as forms: every caption beside its box, the boxes in
// columns in the order the window made them, each page scrolling only when it cannot fit.
// Runs once, at the end of the opening, after every pass that makes, binds, shows or hides
// the page controls.
#include <QTableView>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "platform/ui/db_controls.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// A caption on a page that the window made without its box, and the box it gets: a data
// edit bound to the field (when the item table has it) or a read-only display already made.
struct CaptionBox {
    const char* label;   // the caption label
    const char* box;     // the box's name (made when missing)
    const char* field;   // the item field it shows (null: a display filled by the window)
    bool read_only;      // a display the user does not type into
};

const CaptionBox kCaptionBoxes[] = {
    {"LabelDBEditP1E29", "DBEditP1E29", "FREIGHT", false},
    {"Label33", "LabelAvailable", nullptr, true},
    {"lblQtyOnOrder", "EditQtyOnOrder", nullptr, true},
    {"lblQtyBackOrder", "EditQtyBackOrder", nullptr, true},
    {"lblReserveQty", "dbedReserveQty", nullptr, false},
    {"LabelDBEdit2", "DBEdit2", "COMPCODE00", true},
    {"LabelDBEdit5", "DBEdit5", "COMPCODE01", true},
    {"LabelDBEdit6", "DBEdit6", "COMPCODE02", true},
    {"Label83", "SheetVerdellVendCode1", "VENDCODE1", false},
    {"Label67", "sheetVerdell2ndDesc", "DESC2", false},
    {"Label68", "SheetVerdellListPrice", "COST", false},
    {"Label69", "SheetVerdellCurrentCost", "ACTUALCOST", false},
    {"Label70", "SheetVerdellSellingPrice", "PRICE", false},
    {"lblSalePrice", "SheetVerdellSalePrice", "SALE_PRICE", false},
    {"Label72", "SheetVerdellSaleStart", "SALE_SDATE", false},
    {"Label77", "SheetVerdellSaleEnd", "SALE_EDATE", false},
    {"Label73", "SheetVerdellDiscPerc", "DISC_PERC", false},
    {"Label74", "SheetVerdellGMPerc", nullptr, false},
    {"Label75", "SheetVerdellMarkupPerc", nullptr, false},
    {"Label76", "SheetVerdellSaleDiscPerc", nullptr, false},
    {"Label86", "SheetVerdellDesc", "DESC", false},
    {"LabelP1L13", "DBEditP1E13", nullptr, false},
    {"LabelDBEditP2E7", "DBEditP2E7", "COST", false},
    {"LabelP2L5", "DBComboBoxP2E5", nullptr, false},
    {"LabelGrp4E3", "DBComboBoxGrp4E3", nullptr, false},
    {"LabelGrp4E4", "DBComboBoxGrp4E4", nullptr, false},
    {"lblCostDiscount", "dbedDiscountPercentageP2", nullptr, false},
    {"lblActualCost", "actualCost", nullptr, false},
    {"Label84", "dbedAltUomSize", "SIZE", false},
    {"Label85", "dbedAltFactor", nullptr, false},
    {"Label130", "dbedAltUomPrice", "PRICE_AUOM", false},
    {"Label131", "dbedAltUomDesc", nullptr, false},
};

// Boxes the window made without a caption, and the caption they get.
struct BoxCaption {
    const char* box;
    const char* label;
    const char* caption;
};

const BoxCaption kBoxCaptions[] = {
    {"DBEditP1PLU_NUM2", "LabelP1PLU_NUM2", "PLU # 2:"}, {"DBEditP1PLU_NUM3", "LabelP1PLU_NUM3", "PLU # 3:"},
    {"DBEditP1PLU_NUM4", "LabelP1PLU_NUM4", "PLU # 4:"}, {"DBEditP1PLU_NUM5", "LabelP1PLU_NUM5", "PLU # 5:"},
    {"DBEditP1E12c", "LabelP1E12c", "Cost 1:"},          {"DBEditP1E13c", "LabelP1E13c", "Cost 2:"},
    {"DBEditP1E14c", "LabelP1E14c", "Cost 3:"},
    {"DBComboBoxP1C31", "LabelDBComboBoxP1C31", "Deposit Points?:"},
    {"DBComboBoxP1E23", "LabelDBComboBoxP1E23", "Non-Discountable:"},
    {"DBComboBoxP1E24", "LabelDBComboBoxP1E24", "Freq Shopper ?:"},
    {"DBComboBoxP1E11", "LabelDBComboBoxP1E11", "Suppress Remote Printing:"},
    {"DBComboBox1", "LabelDBComboBox1", "Order in Cases?:"},
    {"dbedVendDesc1", "LabeldbedVendDesc1", "Vendor 1 Description:"},
    {"dbedVendDesc2", "LabeldbedVendDesc2", "Vendor 2 Description:"},
    {"dbedVendDesc3", "LabeldbedVendDesc3", "Vendor 3 Description:"},
    {"dbedWebDescEng", "LabeldbedWebDescEng", "Web Description (English):"},
    {"dbedWebDescFr", "LabeldbedWebDescFr", "Web Description (French):"},
    {"dbcmbxSoPrintLoc", "LabeldbcmbxSoPrintLoc", "Remote Printer (Orders):"},
    {"dbcmbxSaPrintLoc", "LabeldbcmbxSaPrintLoc", "Remote Printer (Sales):"},
    {"dbedWebPrice", "LabeldbedWebPrice", "Web Price:"},
    {"ticketContents", "LabelticketContents", "Ticket Contents:"},
    {"DBEditBanded1", "LabelDBEditBanded1", "Banded Item:"},
    {"DBEditBanded2", "LabelDBEditBanded2", "Banded Price:"},
    {"ComboBoxTeiredType", "LabelComboBoxTeiredType", "Calculation Method"},
    {"Grp4DBComboBox1", "LabelGrp4DBComboBox1", "Volume Discount Group Code"},
    {"Grp4bDBEdit2", "LabelGrp4bDBEdit2", "Description"},
    {"Grp4bDBEdit3", "LabelGrp4bDBEdit3", "Threshold Quantity"},
    {"Grp4bDBEdit4", "LabelGrp4bDBEdit4", "Discount Quantity"},
    {"Grp4bDBEdit5", "LabelGrp4bDBEdit5", "Discount %"},
    {"dtpSaleStartDate", "LabeldtpSaleStartDate", "Sale Start Date:"},
    {"dtpSaleEndDate", "LabeldtpSaleEndDate", "Sale End Date:"},
    {"DBEditP2E12b", "LabelDBEditP2E12b", "Vendor:"},
    {"DBEditP2E13b", "LabelDBEditP2E13b", "Vendor:"},
    {"DBEditP2E14b", "LabelDBEditP2E14b", "Vendor:"},
    {"DBEdit_ImageName", "LabelDBEdit_ImageName", "Image Filename:"},
    {"dbcmbxQuillanRevenueLetter", "LabeldbcmbxQuillanRevenueLetter", "Revenue Letter:"},
    {"dbedNotes1", "LabeldbedNotes1", "Note 1:"}, {"dbedNotes2", "LabeldbedNotes2", "Note 2:"},
    {"dbedNotes3", "LabeldbedNotes3", "Note 3:"}, {"dbedNotes4", "LabeldbedNotes4", "Note 4:"},
    {"dbedNotes5", "LabeldbedNotes5", "Note 5:"}, {"dbedNotes6", "LabeldbedNotes6", "Note 6:"},
};

// The yes/no lists and the item fields they show; a list whose field the item table lacks is
// hidden with its caption.
struct YesNoField {
    const char* box;
    const char* field;
};

const YesNoField kYesNoFields[] = {
    {"DBComboBoxP1C31", "BOTDEP_PTS"}, {"DBComboBoxP1E23", "NON_DISC"},  {"DBComboBoxP1E24", "DISCABLE"},
    {"DBComboBoxP1E11", "NOREMOTE"},   {"DBComboBox1", "O_CASES"},       {"DBComboBoxGrp4E3", "COST__TAX"},
    {"DBComboBoxGrp4E4", "COST__BTTL"}, {"DBComboBoxP2E5", "ENFORCED"},
};

// Groups that hold numbered lines of one kind, each line captioned with its number.
struct NumberedGroup {
    const char* group;
    const char* stem;
    int first, count, width;
};

const NumberedGroup kNumberedGroups[] = {
    {"GroupBox1", "dbedSpecs", 0, 10, 2},
    {"GroupBox15", "dbedRelatedPc", 1, 6, 0},
};

// The widest a box may ask to be in a page's columns.
constexpr int kBoxWidth = 170;
// A row wider than this spans the page below its columns.
constexpr int kWideRow = 360;

// The main boxes of Page 1 that head the page, with their captions: the description, the
// groups and the price the item is rung up at.
struct HeadBox {
    const char* label;
    const char* caption;
    const char* box;   // made as a data edit when missing
    const char* field; // bound when made (null: an existing list keeps its own binding)
};

const HeadBox kPageOneHead[] = {
    {"Label1", "Code:", "DBEditP1E1", nullptr},
    {"LabelDBEditP1E1b", "PLU #:", "DBEditP1E1b", nullptr},
    {"LabelP1Desc", "Description:", "DBEditP1Desc", "DESC"},
    {"LabelP1E2", "Department:", "DBComboBoxP1E2", nullptr},
    {"LabelP1E32", "Sub-Department:", "DBComboBoxP1E32", nullptr},
    {"LabelP1E5", "Category:", "DBComboBoxP1E5E", nullptr},
    {"LabelP1E33", "Family:", "DBComboBoxP1E33E", nullptr},
    {"LabelP1E3", "Price:", "DBEditP1E3", "PRICE"},
    {"LabelP1TaxCode", "Tax Code:", "DBEditP1TaxCode", "TAX_CODE"},
    {"LabelP1E7", "Cost:", "DBEditP1E7", "COST"},
    {"LabelP1E8", "On Hand:", "DBEditP1E8oh", "OH_QTY"},
    {"LabelP1E21", "Pricing Type:", "DBComboBoxP1E21", nullptr},
    {"LabelP1C32", "Item Points:", "DBComboBoxP1C32", nullptr},
    {"LabelP1E12", "Vendor:", "DBComboBoxP1E12", nullptr},
    {"LabelP1E13", "Vendor 2:", "DBComboBoxP1E13", nullptr},
    {"LabelP1E14", "Vendor 3:", "DBComboBoxP1E14", nullptr},
};

// Rows a page can show before its boxes go into another column.
constexpr int kRowsPerColumn = 13;
constexpr int kMaxColumns = 2;

bool is_container(QWidget* w) {
    // A panel round a grid keeps its own arrangement.
    if (w->findChild<QTableView*>()) return false;
    if (qobject_cast<QGroupBox*>(w)) return true;
    // A plain panel holding form controls in a column.
    return w->metaObject() == &QWidget::staticMetaObject && qobject_cast<QVBoxLayout*>(w->layout());
}

// The widgets of a column layout, in order.
std::vector<QWidget*> column_widgets(QWidget* container) {
    std::vector<QWidget*> out;
    QLayout* layout = container->layout();
    if (!layout) return out;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget()) out.push_back(w);
    return out;
}

void show_as_box(QLabel* display) {
    display->setFrameShape(QFrame::StyledPanel);
    display->setFrameShadow(QFrame::Sunken);
    display->setMinimumWidth(80);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

void TFrmPLUman::MakeFormCaptionsAndBoxes() {
    // Page 1's head: the description, groups and price first, each with its caption.
    QWidget* p1 = TabSheet(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(p1->layout())) {
        int at = 0;
        for (const HeadBox& def : kPageOneHead) {
            QWidget* box = control(def.box);
            if (!box) {
                auto* edit = new pu::DBEdit(p1, def.box);
                if (def.field && HasItemField(def.field)) bind_to(edit, def.field);
                else edit->setVisible(false);
                box = edit;
            }
            if (box->parentWidget() != p1) continue;
            auto* label = findChild<QLabel*>(QString::fromUtf8(def.label));
            if (!label) {
                label = new QLabel(QString::fromUtf8(def.caption), p1);
                label->setObjectName(QString::fromUtf8(def.label));
            }
            label->setBuddy(box);
            label->setVisible(!box->isHidden());
            column->removeWidget(box);
            column->removeWidget(label);
            column->insertWidget(at++, label);
            column->insertWidget(at++, box);
        }
    }
    // Captions the window made without their boxes get them, placed right after the caption.
    for (const CaptionBox& def : kCaptionBoxes) {
        auto* label = findChild<QLabel*>(QString::fromUtf8(def.label));
        if (!label || !label->parentWidget()) continue;
        QWidget* parent = label->parentWidget();
        QWidget* box = control(def.box);
        if (!box) {
            if (!def.field) continue;
            auto* edit = new pu::DBEdit(parent, def.box);
            edit->setReadOnly(def.read_only);
            if (HasItemField(def.field)) {
                bind_to(edit, def.field);
            } else {
                edit->setVisible(false);
                label->setVisible(false);
            }
            box = edit;
        } else {
            // A box made with a caption of its own: this caption takes its place.
            for (auto& [owner, caption] : captions_)
                if (owner == box && caption != label) {
                    caption->setVisible(false);
                    caption->setBuddy(nullptr);
                    caption = label;
                }
            if (box->parentWidget() != parent) {
                const bool hidden = box->isHidden();
                if (QLayout* old = box->parentWidget()->layout()) old->removeWidget(box);
                box->setParent(parent);
                box->setHidden(hidden);
            }
            label->setVisible(!box->isHidden());
        }
        if (auto* display = qobject_cast<QLabel*>(box)) show_as_box(display);
        label->setBuddy(box);
        if (auto* column = qobject_cast<QVBoxLayout*>(parent->layout())) {
            column->removeWidget(box);
            const int at = column->indexOf(label);
            column->insertWidget(at < 0 ? column->count() : at + 1, box);
        }
    }
    for (const BoxCaption& def : kBoxCaptions) {
        QWidget* box = control(def.box);
        if (!box || findChild<QLabel*>(QString::fromUtf8(def.label))) continue;
        auto* label = new QLabel(QString::fromUtf8(def.caption), box->parentWidget());
        label->setObjectName(QString::fromUtf8(def.label));
        label->setBuddy(box);
        label->setVisible(!box->isHidden());
        if (auto* column = qobject_cast<QVBoxLayout*>(box->parentWidget()->layout()))
            column->insertWidget(column->indexOf(box), label);
    }
    // Numbered lines go into their group, each after its number.
    for (const NumberedGroup& def : kNumberedGroups) {
        auto* group = findChild<QGroupBox*>(QString::fromUtf8(def.group));
        if (!group) continue;
        if (!group->layout()) new QVBoxLayout(group);
        for (int i = 0; i < def.count; ++i) {
            QString name = QString::number(def.first + i);
            while (name.size() < def.width) name.prepend('0');
            QWidget* box = control((QString::fromUtf8(def.stem) + name).toUtf8().constData());
            if (!box || box->parentWidget() == group) continue;
            const bool hidden = box->isHidden();
            if (QLayout* old = box->parentWidget()->layout()) old->removeWidget(box);
            box->setParent(group);
            box->setHidden(hidden);
            auto* label = new QLabel(QString::number(i + 1) + ":", group);
            label->setObjectName(QStringLiteral("Label") + box->objectName());
            label->setBuddy(box);
            label->setHidden(hidden);
            group->layout()->addWidget(label);
            group->layout()->addWidget(box);
        }
    }
    // The yes/no lists show their fields.
    for (const YesNoField& def : kYesNoFields) {
        QWidget* box = control(def.box);
        if (!box) continue;
        const bool has = HasItemField(def.field);
        if (has) bind_to(box, def.field);
        box->setVisible(has);
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == box) l->setVisible(has);
    }
    // Every caption made with its box knows it.
    for (const auto& [owner, caption] : captions_)
        if (caption && owner && !caption->buddy()) caption->setBuddy(const_cast<QWidget*>(owner));

}

void TFrmPLUman::ArrangePageLayouts() {
    // The quick-add rows scroll when the window is short.
    if (QWidget* rows = control("QuickAddRows"); rows && rows->parentWidget() == TabSheet12) {
        auto* scroll = new QScrollArea(TabSheet12);
        scroll->setObjectName("QuickAddScroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        TabSheet12->layout()->replaceWidget(rows, scroll);
        scroll->setWidget(rows);
    }
    // The navigator's buttons as wide as their captions, so the navigator and the window's
    // buttons share one row on the office screen.
    for (QPushButton* b : DBNavigator1->findChildren<QPushButton*>()) {
        const int text = b->fontMetrics().horizontalAdvance(b->text());
        b->setFixedWidth(std::max(30, text + 16));
    }
    for (QPushButton* b : Panel2->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const int text = b->fontMetrics().horizontalAdvance(b->text());
        b->setMinimumWidth(std::max(60, text + 16));
        b->setMaximumWidth(std::max(80, text + 16));
    }

    for (QWidget* page : {TabSheet(1), TabSheet(2), TabSheet(3), TabSheet(4), TabSheet(8), SummarySheet,
                          BrantelSheet, NotesSheet, IngredientsSheet})
        arrange_as_form(page, true);
}

void TFrmPLUman::arrange_as_form(QWidget* container, bool page) {
    const std::vector<QWidget*> widgets = column_widgets(container);
    if (widgets.empty()) return;
    struct Row {
        QWidget* caption = nullptr;
        QWidget* box = nullptr; // with a caption: the box beside it; alone: the whole row
    };
    std::vector<Row> rows;
    std::set<QWidget*> placed;
    const std::set<QWidget*> here(widgets.begin(), widgets.end());
    auto caption_of = [&](QWidget* w) -> QLabel* {
        if (QLabel* l = CaptionOf(w); l && here.count(l)) return l;
        for (QWidget* other : widgets)
            if (auto* l = qobject_cast<QLabel*>(other); l && l->buddy() == w) return l;
        return nullptr;
    };
    for (QWidget* w : widgets) {
        if (placed.count(w)) continue;
        placed.insert(w);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (QWidget* buddy = label->buddy(); buddy && here.count(buddy) && !placed.count(buddy)) {
                placed.insert(buddy);
                rows.push_back({label, buddy});
                continue;
            }
            if (label->buddy() && here.count(label->buddy())) continue; // its box's row holds it
            rows.push_back({nullptr, label});
            continue;
        }
        if (QLabel* label = caption_of(w); label && !placed.count(label)) {
            placed.insert(label);
            rows.push_back({label, w});
            continue;
        }
        rows.push_back({nullptr, w});
    }
    // Groups and panels are forms of their own, in one column.
    for (QWidget* w : widgets)
        if (is_container(w)) arrange_as_form(w, false);

    delete container->layout();
    QWidget* form = container;
    if (page) {
        auto* scroll = new QScrollArea(container);
        scroll->setObjectName(container->objectName() + "Scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        form = new QWidget;
        form->setObjectName(container->objectName() + "Form");
        for (QWidget* w : widgets) {
            const bool hidden = w->isHidden();
            w->setParent(form);
            w->setHidden(hidden);
        }
        scroll->setWidget(form);
        auto* outer = new QVBoxLayout(container);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    auto* grid = new QGridLayout(form);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Rows too wide for a column (the picture slots) go below the columns, across them.
    std::vector<QWidget*> wide;
    if (page)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Row& r) {
                                      if (r.caption || r.box->minimumSizeHint().width() <= kWideRow) return false;
                                      wide.push_back(r.box);
                                      return true;
                                  }),
                   rows.end());
    const int n = static_cast<int>(rows.size());
    const int columns = page ? std::clamp((n + kRowsPerColumn - 1) / kRowsPerColumn, 1, kMaxColumns) : 1;
    const int per_column = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int col = (i / per_column) * 2, row = i % per_column;
        const Row& r = rows[static_cast<std::size_t>(i)];
        if (page && !is_container(r.box) && !qobject_cast<QTableView*>(r.box) &&
            r.box->minimumWidth() > kBoxWidth) {
            r.box->setMinimumWidth(kBoxWidth);
            r.box->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        if (r.caption) {
            grid->addWidget(r.caption, row, col, Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(r.box, row, col + 1);
        } else if (qobject_cast<QLabel*>(r.box) || qobject_cast<QCheckBox*>(r.box) || is_container(r.box)) {
            grid->addWidget(r.box, row, col, 1, 2);
        } else {
            grid->addWidget(r.box, row, col + 1);
        }
    }
    for (std::size_t i = 0; i < wide.size(); ++i)
        grid->addWidget(wide[i], per_column + static_cast<int>(i), 0, 1, columns * 2, Qt::AlignLeft);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    grid->setRowStretch(per_column + static_cast<int>(wide.size()), 1);
}

} // namespace bo
