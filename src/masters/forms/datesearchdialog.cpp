/*
 * Lists the days on which a product has a rate or tax set, and lets the user pick one of them into
 * a date picker. The base dialog builds a two-column list: a visible date and a hidden yyyyMMdd
 * key. PopListView fills the list for one product from SetDates, and OK copies the current row's
 * key into the target picker and accepts. frmSearchRate and frmSearchTax supply only the table,
 * the captions and the empty-list message.
 */
#include "masters/forms/datesearchdialog.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QPushButton>

DateSearchDialog::DateSearchDialog(const Books& books, const Kind& kind, ui::DatePicker* target, QWidget* parent)
    : ui::FormDialog(parent), m_kind(kind), m_books(books), m_target(target)
{
    setWindowTitle(kind.caption);
    lvwDoc = ui::make<ui::ListView>(this, QStringLiteral("lvwDoc"));
    lvwDoc->addColumn(kind.dateCaption, ui::twips(3000));
    // The zero width hides the key column. Its yyyyMMdd text sorts in date order, so 20240105
    // comes before 20241201, whereas 05/01/2024 would sort after 01/12/2024.
    lvwDoc->addColumn(QStringLiteral("AscDate"), 0);
    // Any heading sorts by the hidden day, ascending.
    lvwDoc->setSortOnHeaderClick(false);
    // A click on either heading sorts by the hidden key again, so the visible text never becomes
    // the sort order.
    connect(lvwDoc, &ui::ListView::columnClicked, this, [this] {
        lvwDoc->setSortKey(1);
        lvwDoc->setSorted(true);
    });
    cmdOk = cmdDoc(0);
    cmdCancel = cmdDoc(1);
    ui::setCausesValidation(cmdCancel, false);
    setDefaultButton(cmdOk);
    setCancelButton(cmdCancel);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        const int row = lvwDoc->currentRow();
        // With no current row, OK just accepts, and the picker keeps its date.
        if (row >= 0)
            m_target->setValue(QDate::fromString(lvwDoc->text(row, 1), QStringLiteral("yyyyMMdd")));
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    ui::layout::Column{lvwDoc, ui::layout::Row{ui::layout::Stretch{}, cmdOk, cmdCancel}}.attachTo(this);
    ui::setTabOrder(this, {"lvwDoc", "cmdDoc(0)", "cmdDoc(1)"});
    resize(ui::twips(3800), ui::twips(4200));
}

void DateSearchDialog::PopListView(qint64 lngPrdId)
{
    lvwDoc->clearRows();
    db::Error e;
    const QList<QDate> days = SetDates(m_books, m_kind.table, lngPrdId, &e);
    // A read error and an empty list each get their own message.
    if (e)
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading the dates) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    else if (days.isEmpty())
        ShowMessage(m_kind.noDates, MsgOkOnly, QStringLiteral("Search for Voucher"));
    for (const QDate& d : days)
        lvwDoc->addRow({d.toString(QStringLiteral("dd/MM/yyyy")), d.toString(QStringLiteral("yyyyMMdd"))});
    lvwDoc->setSortKey(1);
    lvwDoc->setSorted(true);
    // The list and OK are enabled only when at least one day came back.
    lvwDoc->setEnabled(!days.isEmpty());
    cmdOk->setEnabled(!days.isEmpty());
    // After the sort, row 0 is the earliest day.
    if (!days.isEmpty())
        lvwDoc->setCurrentRow(0);
}

// The rate and tax dialogs differ only in the table and in the texts they pass.
frmSearchRate::frmSearchRate(const Books& books, ui::DatePicker* target, QWidget* parent)
    : DateSearchDialog(books, {kRateTable, QStringLiteral("Search Rate"), QStringLiteral("Rate Date"),
                        QStringLiteral("There is no Rate Entries for this Product.")},
                       target, parent)
{
    setObjectName(QStringLiteral("frmSearchRate"));
}

frmSearchTax::frmSearchTax(const Books& books, ui::DatePicker* target, QWidget* parent)
    : DateSearchDialog(books, {kTaxTable, QStringLiteral("Search Tax"), QStringLiteral("Tax Date"),
                        QStringLiteral("There is no Tax Entries for this Product.")},
                       target, parent)
{
    setObjectName(QStringLiteral("frmSearchTax"));
}
