// The product search dialogs as a user drives them: searching by each field, ticking, and what
// Ok, Cancel, Escape, a double-click, Enter in the list and the close box hand back.

#include "core/globals.h"
#include "masters/forms/frmSrchMultiPrd.h"
#include "masters/forms/frmSrchPrd.h"
#include "masters/forms/frmSrchPrdAll.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "support/session.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        s.masters.exec("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'Kg'), (2, 1, 'Nos')");
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdId1) VALUES "
                       "(10, 1, 'N1', 'Nut', 1), (11, 1, 'B1', 'Bolt', 2), (12, 1, 'W1', 'Washer', 0), "
                       "(13, 1, 'R1', 'O''Hara rivet', 0)");
        s.masters.exec("INSERT INTO PrdFld (PrdFldId, NewID, PrdFldName, PrdFldValId) VALUES (1, 1, 'Colour', '0'), "
                       "(2, 1, 'Size', '2'), (3, 1, 'Locked', '9')");
        s.masters.exec("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (10, 1, 'Red'), (11, 2, '10')");
        gSelPrdId = 77;
        gSelPrdList = "keep";
    }

    template <class T>
    T* show()
    {
        auto* d = new T(s.windowBooks());
        d->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(uitest::showActive(d));
        uitest::settle();
        return d;
    }

    static QStringList names(ProductSearchDialog* d)
    {
        QStringList out;
        for (int r = 0; r < d->lvwPrd->rowCount(); ++r)
            out << d->lvwPrd->text(r, 1);
        return out;
    }

    static void search(QLineEdit* box, const QString& text)
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close(); // a part combo drops its list when the focus passes it
        uitest::settle();
        box->setFocus();
        uitest::settle();
        box->setText(text);
        uitest::key(Qt::Key_Return);
    }

    testsupport::Session s;
};

TEST_F(SearchDialogTest, NameAndCodeSearchesFillTheList)
{
    auto* d = show<frmSrchPrdAll>();
    EXPECT_EQ(d->windowTitle(), "Search Product");
    EXPECT_EQ(uitest::focused(), d->txtPrdName);
    EXPECT_FALSE(d->lvwPrd->isEnabled());
    EXPECT_FALSE(d->cmdOk->isEnabled());
    EXPECT_EQ(d->lvwPrd->headerItem()->text(2), "Product Id ");
    EXPECT_EQ(d->lvwPrd->colWidth(2), 0);

    search(d->txtPrdName, "*o");
    EXPECT_EQ(names(d), (QStringList{"Bolt", "O'Hara rivet"}));
    EXPECT_TRUE(d->cmdOk->isEnabled());
    EXPECT_EQ(d->currentProduct(), 11);
    search(d->txtPrdCode, "?1");
    EXPECT_EQ(names(d), (QStringList{"Bolt", "Nut", "O'Hara rivet", "Washer"}));
    search(d->txtPrdName, "o'");
    EXPECT_EQ(names(d), QStringList{"O'Hara rivet"});
    search(d->txtPrdName, "zz");
    EXPECT_TRUE(names(d).isEmpty());
    EXPECT_FALSE(d->cmdOk->isEnabled());
    EXPECT_EQ(d->currentProduct(), 0);

    // An empty box leaves the list as it was.
    d->txtPrdCode->clear();
    search(d->txtPrdName, "nut");
    search(d->txtPrdName, "");
    EXPECT_EQ(names(d), QStringList{"Nut"});

    // A "?" after other characters is refused and the box keeps the focus.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    search(d->txtPrdName, "?A?B");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "Selection Criteria string is not correct.");
    EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
    EXPECT_EQ(uitest::focused(), d->txtPrdName);
    d->close();
}

TEST_F(SearchDialogTest, TheBoxesRefuseApostrophesAndMisplacedWildcards)
{
    auto* d = show<frmSrchPrd>();
    d->txtPrdName->setFocus();
    uitest::type("a*b'?");
    EXPECT_EQ(d->txtPrdName->text(), "ab?");
    d->txtPrdName->clear();
    uitest::type("*x?");
    EXPECT_EQ(d->txtPrdName->text(), "*x");
    d->close();
}

TEST_F(SearchDialogTest, HandBackOfOneProduct)
{
    struct Case {
        const char* how;
        qint64 id;
    };
    // Ok takes the current product: the first row, or the row clicked.
    auto* d = show<frmSrchPrdAll>();
    search(d->txtPrdName, "*");
    uitest::click(d->cmdOk);
    EXPECT_EQ(gSelPrdId, 11);
    EXPECT_EQ(gSelPrdList, "keep");

    d = show<frmSrchPrdAll>();
    search(d->txtPrdName, "*");
    d->close(); // the close box
    uitest::settle();
    EXPECT_EQ(gSelPrdId, 11);

    d = show<frmSrchPrdAll>();
    search(d->txtPrdName, "*");
    d->lvwPrd->setFocus();
    uitest::key(Qt::Key_Escape);
    EXPECT_EQ(gSelPrdId, 0);

    d = show<frmSrchPrdAll>();
    search(d->txtPrdName, "*");
    d->lvwPrd->setFocus();
    uitest::key(Qt::Key_Down);
    uitest::key(Qt::Key_Return); // Enter in the list picks the selected row
    EXPECT_EQ(gSelPrdId, 10);

    // The name-and-code search lists everything for an empty box; Ok reads the selected row.
    auto* p = show<frmSrchPrd>();
    EXPECT_FALSE(p->fr1);
    search(p->txtPrdName, "");
    EXPECT_EQ(names(p).size(), 4);
    // Entering the list leaves the empty code box, which lists every product by code.
    p->lvwPrd->setFocus();
    uitest::settle();
    p->lvwPrd->setCurrentRow(1);
    uitest::click(p->cmdOk);
    EXPECT_EQ(gSelPrdId, 10);
}

TEST_F(SearchDialogTest, MultiProductSearchHandsBackTheTickedRowsInListOrder)
{
    auto* d = show<frmSrchMultiPrd>();
    search(d->txtPrdName, "*");
    ASSERT_EQ(names(d), (QStringList{"Bolt", "Nut", "O'Hara rivet", "Washer"}));
    d->lvwPrd->setChecked(3, true);
    d->lvwPrd->setChecked(0, true);
    uitest::click(d->cmdOk);
    EXPECT_EQ(gSelPrdList, "11,12");
    EXPECT_EQ(gSelPrdId, 11);

    // Select All ticks every row, and every later search arrives ticked.
    d = show<frmSrchMultiPrd>();
    uitest::click(d->ChSelAll);
    search(d->txtPrdCode, "n");
    uitest::click(d->cmdOk);
    EXPECT_EQ(gSelPrdList, "10");

    // Nothing ticked: "".
    d = show<frmSrchMultiPrd>();
    search(d->txtPrdName, "w");
    uitest::click(d->cmdOk);
    EXPECT_EQ(gSelPrdList, "");
    EXPECT_EQ(gSelPrdId, 12);

    // A double-click takes one product and leaves the list as it was.
    gSelPrdList = "as set";
    d = show<frmSrchMultiPrd>();
    search(d->txtPrdName, "*");
    QTreeWidgetItem* row = d->lvwPrd->topLevelItem(1);
    uitest::click(d->lvwPrd->viewport(), d->lvwPrd->visualItemRect(row).center());
    QTest::mouseDClick(d->lvwPrd->viewport(), Qt::LeftButton, {}, d->lvwPrd->visualItemRect(row).center());
    uitest::settle();
    EXPECT_EQ(gSelPrdId, 10);
    EXPECT_EQ(gSelPrdList, "as set");

    // Cancel empties both.
    d = show<frmSrchMultiPrd>();
    uitest::click(d->cmdCancel);
    EXPECT_EQ(gSelPrdId, 0);
    EXPECT_EQ(gSelPrdList, "");
}

TEST_F(SearchDialogTest, PartsExtraFieldsAndSources)
{
    s.masters.exec("INSERT INTO PrdCaption (NewId, Cap1, Cap2) VALUES (1, 'Unit of sale', NULL)");
    s.masters.exec("INSERT INTO ActGrpMst (ActGrpId, NewId, ActGrpType) VALUES (901, 1, 'PRTY'), (902, 1, 'SALE')");
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES "
                   "(501, 1, 'Supplier', 901, 'SU'), (502, 1, 'Sales', 902, 'SA')");
    s.masters.exec("INSERT INTO PrdSource (PrdId, ActId) VALUES (12, 501)");
    auto* d = show<frmSrchMultiPrd>();
    EXPECT_EQ(d->lbl(1)->text(), "Unit of sale");
    EXPECT_EQ(d->lbl(2)->text(), "");
    EXPECT_EQ(d->cmbPrd(1)->count(), 2);
    EXPECT_EQ(d->Fg->rows(), 4);
    EXPECT_EQ(d->Fg->textMatrix(2, 1), "Size");

    // Show before any part lists every product; a part not in its list is named.
    uitest::click(d->cmdShow1);
    EXPECT_EQ(names(d).size(), 4);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    d->cmbPrd(1)->setFocus();
    uitest::settle();
    if (QApplication::activePopupWidget())
        d->cmbPrd(1)->hidePopup();
    d->cmbPrd(1)->setEditText("Tonne");
    d->txtPrdSrc->setFocus();
    uitest::settle();
    EXPECT_EQ(boxes.texts(), QStringList{"Unit of sale not found."});
    EXPECT_EQ(uitest::focused(), d->cmbPrd(1));
    EXPECT_EQ(ui::tag(d->cmbPrd(1)), "0");
    d->cmbPrd(1)->setEditText("kg ");
    d->cmdShow1->setFocus();
    uitest::settle();
    uitest::click(d->cmdShow1);
    EXPECT_EQ(names(d), QStringList{"Nut"});

    // Extra fields: a value typed and stored by Enter.
    d->Fg->setFocus();
    d->Fg->setCurrentCell(1, 2);
    uitest::type("Red");
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(d->Fg->textMatrix(1, 2), "Red");
    uitest::click(d->cmdShow2);
    EXPECT_EQ(names(d), QStringList{"Nut"});
    // A size takes digits, "." and "/" only; a value left by a click elsewhere is lost.
    d->Fg->setFocus();
    d->Fg->setCurrentCell(2, 2);
    uitest::type("1a0");
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(d->Fg->textMatrix(2, 2), "10");
    d->Fg->setCurrentCell(1, 2);
    uitest::type("Blue");
    uitest::click(d->cmdShow2);
    EXPECT_EQ(d->Fg->textMatrix(1, 2), "Red");
    EXPECT_EQ(names(d), (QStringList{"Bolt", "Nut"}));
    // A field whose code is not known cannot be typed into.
    d->Fg->setFocus();
    d->Fg->setCurrentCell(3, 2);
    uitest::type("x");
    EXPECT_EQ(d->Fg->textMatrix(3, 2), "");
    EXPECT_FALSE(d->txtGrid->isVisible());

    // Sources: by code; an account outside the party types keeps the focus.
    d->txtPrdSrc->setFocus();
    uitest::settle();
    d->txtPrdSrc->setText("sa");
    boxes.answer(ui::Answer::Ok);
    d->lvwPrd->setFocus();
    uitest::settle();
    EXPECT_EQ(boxes.texts().last(), "Source Code not found.");
    EXPECT_EQ(uitest::focused(), d->txtPrdSrc);
    d->txtPrdSrc->setText("su");
    d->lvwPrd->setFocus();
    uitest::settle();
    EXPECT_EQ(names(d), QStringList{"Washer"});
    EXPECT_EQ(d->cmbPrdSrc->text(), "Supplier");
    EXPECT_EQ(ui::tag(d->txtPrdSrc), "501");
    d->close();
}

} // namespace
