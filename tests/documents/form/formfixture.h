#pragma once
// A stock-document form on a test session holding the store tests' masters, made, shown and typed
// into as a storekeeper does.

#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/bom/forms/bomsection.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/form/linkdialogs.h"
#include "documents/store/storefixture.h"
#include "reports/common/forms/RptWIPBill.h"
#include "platform/ui/controls.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "support/reportprint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

class DocumentFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        storetest::addMasters(s);
    }
    void TearDown() override { delete form; }

    // The form of a kind, made anew and shown.
    void openForm(const DocumentKindSettings& kind, StockDocumentForm::GridMaker lineGrid = {})
    {
        delete form;
        form = new StockDocumentForm(s.windowBooks(), kind, std::move(lineGrid));
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    // Focus a box, type over what it held, and leave it with Tab.
    void enter(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        uitest::type(text);
        uitest::key(Qt::Key_Tab);
    }
    ui::EntryGrid* grid() const { return form->findChild<ui::EntryGrid*>(QStringLiteral("Fg")); }
    // Load From Link as a clerk draws a whole source: the link definition `def` chosen, the party's
    // one offer, every product ticked, Done.
    void loadFromLink(qint64 def)
    {
        ModalAnswerer boxes;
        boxes.answer([def](QWidget* w) {
            auto* d = qobject_cast<frmSearchLink*>(w);
            ASSERT_TRUE(d);
            for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
                if (d->lvwDoc->text(r, 2) == QString::number(def))
                    d->SelectListRow(r);
            d->cmdDoc(0)->click();
        });
        boxes.answer([](QWidget* w) {
            auto* d = qobject_cast<frmPrdOrdSel*>(w);
            ASSERT_TRUE(d);
            ASSERT_EQ(d->LvwLnkNew1->rowCount(), 1);
            d->LvwLnkNew1->setCurrentRow(0);
            emit d->LvwLnkNew1->itemClicked(d->LvwLnkNew1->topLevelItem(0), 0);
            for (int i = 0; i < d->LvwLnkNew2->rowCount(); ++i)
                d->LvwLnkNew2->setChecked(i, true);
            d->CmdDone->click();
        });
        uitest::click(form->CmdLink);
        uitest::settle();
        EXPECT_EQ(boxes.pending(), 0);
    }

    // PALMOR_SAMPLE_DIR keeps a picture of the window, for looking at it.
    void keepPicture(const QString& name) const
    {
        const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR");
        if (!keep.isEmpty())
            form->grab().save(QDir(keep).filePath(name));
    }
    // The print dialog `button` opens, printing to a text file of the installation, and the file's
    // text ("" with a failure when none was written).
    QString printedText(QPushButton* button, const QString& fileName)
    {
        const QString path = QDir(gAppPath).filePath(fileName);
        QFile::remove(path);
        ModalAnswerer dialogs;
        dialogs.answer([&](QWidget* w) {
            auto* d = dynamic_cast<RptWIPBill*>(w);
            ASSERT_TRUE(d);
            d->output.optFile->setChecked(true);
            d->output.txtFileName->setText(fileName);
            uitest::click(d->cmdOk);
            uitest::click(d->cmdClose);
        });
        dialogs.answer(ui::Answer::Ok); // where the file went
        uitest::click(button);
        QFile printed(path);
        if (!printed.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "nothing printed: " << dialogs.texts().join('|').toStdString();
            return {};
        }
        // The clerk is told the file with its folder.
        const SeenModal told = dialogs.seen().value(1);
        EXPECT_EQ(told.text, FileWrittenText(path));
        EXPECT_EQ(told.icon, ui::Information);
        return QString::fromUtf8(printed.readAll());
    }

    // The given columns of a grid row, joined by "|".
    QString cells(int row, std::initializer_list<int> cols) const
    {
        QStringList out;
        for (int c : cols)
            out << grid()->textMatrix(row, c);
        return out.join(u'|');
    }
    // Every row of a statement on the year file, its values joined by "|".
    QStringList rows(const char* sql, const db::Params& p = {}) const
    {
        return storetest::rowsOf(s.year, QString::fromLatin1(sql), p);
    }
    // BOM, the one bill picked in "Search for BOM Entry", Ok.
    void pickBill()
    {
        auto* block = dynamic_cast<BomBlockSection*>(form->headerSection());
        ASSERT_TRUE(block);
        ModalAnswerer dialogs;
        dialogs.answer([](QWidget* w) {
            auto* d = qobject_cast<frmSearchBOM*>(w);
            ASSERT_TRUE(d);
            ASSERT_EQ(d->lvwDoc->rowCount(), 1);
            d->SelectListRow(0);
            d->cmdDoc(0)->click();
        });
        uitest::click(block->CmdBOM);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // A new GRN as a clerk starts one: the prefix typed and the question answered Yes, the date,
    // the party by its code.
    void startNewGrn(const QString& prefix, const QDate& date, const QString& partyCode, qint64 partyId)
    {
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Yes);
            enter(form->TxtDocPrefix, prefix);
            uitest::key(Qt::Key_Tab);
            ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
        }
        form->DTPDate->setValue(date);
        enter(form->TxtParty, partyCode);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        uitest::settle();
        ASSERT_EQ(ui::tag(form->TxtParty), QString::number(partyId));
    }
    // A cell typed and committed with Enter.
    void typeCell(int row, int col, const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentCell(row, col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
        uitest::settle();
    }

    testsupport::Session s; // messages go to real boxes, answered by ModalAnswerer
    StockDocumentForm* form = nullptr;
};
