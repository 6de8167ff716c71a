/*
 * A window that lists the selected company's users from the users file. Its five buttons (New,
 * Edit, Delete, Print, Close) are handled by index in Command1_Click. New and Edit pass the hidden
 * label's id to a modal frmUserEntry on this window's connection and then refill the list. Delete,
 * from the button or the Delete key, asks for the edit/delete password and a confirmation before
 * deleting in a transaction. FillList rebuilds the rows from UserMst for the company's NewId and
 * keeps each user id in a zero-width fourth column that Edit and Delete read.
 */
#include "core/forms/frmUserMaster.h"

#include "core/forms/editdelete.h"
#include "core/forms/appframe.h"
#include "core/forms/frmUserEntry.h"
#include "core/handover.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "core/users.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QDialog>

frmUserMaster::frmUserMaster(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("frmUserMaster"));
    placeTwips(2800, 500, 6480, 6135);
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    setWindowTitle(QStringLiteral("User Master"));

    lvwTermMst->addColumn(QStringLiteral("Sr. No."), ui::twips(700));
    lvwTermMst->addColumn(QStringLiteral("User Name"), ui::twips(2500));
    lvwTermMst->addColumn(QStringLiteral("User Short Name"), ui::twips(2500));
    // A width of 0 hides the id column, but its text is still read as column 3.
    lvwTermMst->addColumn(QStringLiteral("User Id"), 0);
    lblTermId->hide();
    Command1.on(&QPushButton::clicked, [this](int index) { Command1_Click(index); });
    ui::setCausesValidation(Command1(4), false);
    setCancelButton(Command1(4));
    using namespace ui::layout;
    Column{lvwTermMst, Row{Command1(0), Command1(1), Command1(2), Command1(3), Command1(4)}}.attachTo(this);

    ui::onKeyDown(lvwTermMst, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            DeleteUser();
    });

    // The users file is opened once here and shared with every entry window this form opens.
    m_cnSecure = db::Connection::openExisting(m_books.secureFile);
    FillList();
}

frmUserMaster::~frmUserMaster()
{
    if (m_report)
        m_report->close();
}

void frmUserMaster::FillList()
{
    lvwTermMst->clearRows();
    // Sorting is off so the rows stay in the query's UserName order and the Sr. No. values run 1,
    // 2, 3 down the list.
    lvwTermMst->setSorted(false);
    db::Error e;
    const QList<db::Row> rows =
        m_cnSecure.all(QStringLiteral("SELECT * FROM UserMst WHERE NewId = ? ORDER BY UserName"), {m_books.newId}, &e);
    // A read error and an empty result each give their own message; after either one the loop
    // below adds whatever rows were returned.
    if (e)
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading users) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    else if (rows.isEmpty())
        ShowMessage(QStringLiteral("There is no record in the User master"), MsgInformation);
    int n = 0;
    for (const db::Row& r : rows)
        lvwTermMst->addRow({QString::number(++n), r.text(QStringLiteral("UserName")), r.text(QStringLiteral("UserSName")),
                            r.text(QStringLiteral("UserId"))});
    if (lvwTermMst->rowCount() > 0)
        lvwTermMst->setCurrentRow(0);
    // Edit and Delete are enabled only when the list has at least one row.
    Command1(1)->setEnabled(lvwTermMst->rowCount() > 0);
    Command1(2)->setEnabled(lvwTermMst->rowCount() > 0);
}

void frmUserMaster::Command1_Click(int index)
{
    switch (index) {
    case 0:
    // New and Edit share one path. New clears the label so the entry opens empty; Edit copies the
    // current row's id.
    case 1: {
        if (index == 0) {
            lblTermId->clear();
        } else {
            const int row = lvwTermMst->currentRow();
            if (row < 0)
                return;
            lblTermId->setText(lvwTermMst->text(row, 3));
        }
        {
            frmUserEntry entry(m_cnSecure, m_books.newId, lblTermId->text(), this);
            entry.exec();
        }
        // The list is refilled whatever the dialog returned, so it always shows what the file
        // holds now.
        FillList();
        lvwTermMst->setFocus();
        return;
    }
    case 2:
        DeleteUser();
        return;
    case 3: {
        // The kind is set before newForm so it is already in place when the report form is made.
        gRptDocId = 3;
        // The master-list report, once it is built; until then Print opens nothing.
        AppFrame* frame = AppFrame::instance();
        QWidget* report = frame ? frame->newForm(QStringLiteral("RptTermMst"), 3) : nullptr;
        if (!report)
            return;
        // m_report is a guarded pointer, so it becomes null once the report is deleted, for
        // example when it closes under WA_DeleteOnClose.
        m_report = report;
        report->setWindowTitle(QStringLiteral("User Master Report"));
        report->setAttribute(Qt::WA_DeleteOnClose);
        // A dialog runs modally through exec(). Any other widget is detached, made
        // application-modal and shown without waiting.
        if (auto* dlg = qobject_cast<QDialog*>(report)) {
            dlg->exec();
        } else {
            ui::setFreeStanding(report);
            report->setWindowModality(Qt::ApplicationModal);
            report->show();
        }
        return;
    }
    case 4:
        // An open report is closed before this window unloads.
        if (m_report)
            m_report->close();
        unload();
        return;
    }
}

void frmUserMaster::DeleteUser()
{
    const int row = lvwTermMst->currentRow();
    if (row < 0)
        return;
    // Deleting a user asks the company's edit/delete password, as deleting any master does.
    if (!CheckEditDeletePassword(m_books)) {
        lvwTermMst->setFocus();
        return;
    }
    // Default button 2 is No, so pressing Enter declines the delete.
    if (ShowMessage(QStringLiteral("Are you sure to delete the entry?"), MsgYesNo | MsgQuestion | MsgDefaultButton2,
                    QStringLiteral("Confirmation Message"))
        != MsgYes) {
        lvwTermMst->setFocus();
        return;
    }
    // The id comes from the hidden column of the row chosen above.
    const qint64 userId = lvwTermMst->text(row, 3).toLongLong();
    // The result is not checked; the list is refilled either way and shows what the file now
    // holds.
    SaveInTransaction(m_cnSecure, [&] { return ::DeleteUser(m_cnSecure, userId); }, QStringLiteral("(Deleting user) "));
    FillList();
    lvwTermMst->setFocus();
}
