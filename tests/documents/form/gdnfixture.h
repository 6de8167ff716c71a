#pragma once
// A dispatch note's window of a kind on the store tests' masters, with stock to issue and the
// steps a storekeeper takes: a new note, its party, a line typed cell by cell, Save.

#include "documents/gdn/forms/dispatchgrid.h"
#include "documents/gdn/gdnkinds.h"
#include "formfixture.h"
#include "support/modal.h"

#include <QApplication>
#include <utility>

class GdnForm : public DocumentFormTest {
protected:
    void open(const QString& name)
    {
        const DocumentKindSettings kind = *dispatchKind(name);
        openForm(kind, [kind](QWidget* f, const Books& b) { return MakeDispatchGrid(f, b, kind); });
    }
    DispatchGrid* Fg() const { return qobject_cast<DispatchGrid*>(grid()); }
    // Opening stock of a product in the year.
    void stock(qint64 prdId, double qty)
    {
        s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (?, ?, ?, ?)", {s.newId(), s.oldId(), prdId, qty});
    }
    void closePopup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        uitest::settle();
    }
    // The cells of the entry row typed one by one, each closed with Enter: {column, text}.
    void typeLine(std::initializer_list<std::pair<int, QString>> cells)
    {
        grid()->setFocus();
        const int r = grid()->rows() - 1;
        for (const auto& [c, text] : cells)
            typeCell(r, c, text);
    }
    void typeCell(int row, int col, const QString& text)
    {
        grid()->setFocus();
        grid()->setRow(row);
        grid()->setCol(col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
    }
    // Prefix left with Tab (the next number proposed), number left with Tab, Yes to the question.
    void startNew(const QString& prefix, const QString& expectedNumber)
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, prefix);
        EXPECT_EQ(form->TxtDocNo->text(), expectedNumber);
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new delivery challan?"});
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
        form->DTPDate->setValue(QDate(2024, 6, 12));
    }
    void party()
    {
        enter(form->TxtParty, QStringLiteral("at1"));
        closePopup();
    }
    void saveQuietly()
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_TRUE(form->blnSaved());
    }
    // The stored note of this number shown again.
    void showNumber(const QString& number)
    {
        form->TxtDocNo->setFocus();
        uitest::settle();
        form->TxtDocNo->setText(number);
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
};
