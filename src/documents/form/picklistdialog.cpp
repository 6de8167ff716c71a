/*
 * Implements the shared pick dialog. The constructor builds lvwDoc's columns from the Layout.
 * fill, run once (on first show or when a subclass calls it), lists Layout.rows through
 * Layout.cells. m_choice follows clicks and the moving keys by reading the row's id column.
 * handBack runs once per dialog: the Ok and Cancel handler sets m_handedBack before closing, and
 * done covers any other way of closing.
 */
#include "documents/form/picklistdialog.h"

#include "core/handover.h"
#include "core/messages.h"
#include "core/saves.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/listview.h"

#include <QKeyEvent>

PickListDialog::PickListDialog(const Layout& layout, QWidget* parent) : ui::FormDialog(parent), m_layout(layout)
{
    setObjectName(layout.name);
    setWindowTitle(layout.caption);
    lvwDoc = ui::make<ui::ListView>(this, QStringLiteral("lvwDoc"));
    for (const ListColumn& c : layout.columns)
        lvwDoc->addColumn(c.caption, c.widthTwips ? ui::twips(c.widthTwips) : 0);
    lvwDoc->setGridLines(true);
    lvwDoc->setSortKey(0);
    lvwDoc->setSortOnHeaderClick(false);
    // A header click sorts by that column. The date column sorts by dateAscColumn instead when one
    // is set, such as a hidden sortDate "yyyy/MM/dd" text that sorts in date order, where
    // "dd/MMM/yyyy" would sort by day first.
    connect(lvwDoc, &ui::ListView::columnClicked, this, [this](int col) {
        lvwDoc->setSortKey(col == m_layout.dateColumn && m_layout.dateAscColumn >= 0 ? m_layout.dateAscColumn : col);
        lvwDoc->setSorted(true);
    });
    connect(lvwDoc, &QTreeWidget::itemClicked, this, [this] { SelectListRow(lvwDoc->currentRow()); });
    lvwDoc->installEventFilter(this);

    ui::setCausesValidation(cmdDoc(1), false);
    setDefaultButton(cmdDoc(0));
    setCancelButton(cmdDoc(1));
    // Index 0 is Ok and 1 is Cancel. m_handedBack is set before accept or reject reaches done, so
    // handBack is not called a second time.
    cmdDoc.on(&QPushButton::clicked, [this](int index) {
        m_layout.handBack(index == 0, m_choice);
        m_handedBack = true;
        if (index == 0)
            accept();
        else
            reject();
    });

    ui::layout::Column{lvwDoc, ui::layout::Row{ui::layout::Stretch{}, cmdDoc(0), cmdDoc(1)}}.attachTo(this);
    ui::setTabOrder(this, {"lvwDoc", "cmdDoc(0)", "cmdDoc(1)"});
    placeTwips(layout.left, layout.top, layout.width, layout.height);
    // The size set from the twips layout is fixed, so the dialog cannot be resized.
    setFixedSize(size());
}

// An index outside the list, such as -1 when no row is current, leaves the choice unchanged.
void PickListDialog::SelectListRow(int index)
{
    if (index >= 0 && index < lvwDoc->rowCount())
        m_choice = qint64(text::val(lvwDoc->text(index, m_layout.idColumn)));
}

void PickListDialog::showEvent(QShowEvent* event)
{
    ui::FormDialog::showEvent(event);
    // Only the first show fills the list, or none if fill was already called.
    if (!m_filled)
        fill();
}

// A read error is reported, but any rows returned are still listed.
void PickListDialog::fill()
{
    m_filled = true;
    db::Error e;
    const QList<PickRow> list = m_layout.rows(&e);
    if (e)
        ReportSaveError(QStringLiteral("(Reading the list) "), e);
    lvwDoc->clearRows();
    for (const PickRow& r : list)
        lvwDoc->addRow(m_layout.cells(r));
    // With nothing to list, the message appears only when there was no error. The list and Ok are
    // disabled, so only Cancel or the close box remain.
    if (list.isEmpty()) {
        if (!e)
            ShowMessage(m_layout.emptyMessage, MsgInformation, m_layout.emptyTitle);
        lvwDoc->setEnabled(false);
        cmdDoc(0)->setEnabled(false);
        return;
    }
    // The first row becomes current and is taken as the choice, so Ok works without a click.
    lvwDoc->setCurrentRow(0);
    SelectListRow(0);
    // The list has the keys when the dialog comes up: Down moves in it, Enter picks.
    lvwDoc->setFocus(Qt::ActiveWindowFocusReason);
}

// Every close goes through here, including accept and reject from the buttons.
void PickListDialog::done(int result)
{
    // Closed by the window's close box: as Cancel, so the caller never takes an old choice.
    if (!m_handedBack)
        m_layout.handBack(false, m_choice);
    m_handedBack = true;
    ui::FormDialog::done(result);
}

bool PickListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Listens for key release, by which time the list has already moved its current row.
    // arrowsOnly narrows the keys that count to Up and Down.
    if (watched == lvwDoc && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool moves = m_layout.arrowsOnly
                               ? (key == Qt::Key_Up || key == Qt::Key_Down)
                               : (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End
                                  || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up
                                  || key == Qt::Key_Right || key == Qt::Key_Down);
        if (moves)
            SelectListRow(lvwDoc->currentRow());
    }
    // The event is passed on, so the list still handles every key itself.
    return ui::FormDialog::eventFilter(watched, event);
}

QString PickListDialog::shownDate(const QDate& d) { return text::formatDate(d, QStringLiteral("dd/MMM/yyyy")); }

QString PickListDialog::sortDate(const QDate& d) { return text::formatDate(d, QStringLiteral("yyyy/MM/dd")); }

// Ok leaves the choice in gSelId, and Cancel leaves 0.
void PickListDialog::handToSelId(bool ok, qint64 choice) { gSelId = ok ? choice : 0; }
