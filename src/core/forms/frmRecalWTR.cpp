/*
 * Runs RecalcWTRates for the books the window was opened with, moving the progress bar through its
 * callback. Once the recalculation is done the window closes, and WA_DeleteOnClose then deletes
 * it.
 */
#include "core/forms/frmRecalWTR.h"

#include "core/messages.h"
#include "core/wtrate.h"
#include "platform/ui/controls.h"

frmRecalWTR::frmRecalWTR(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("frmRecalWTR"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Recalculate Weighted Average Rates"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed); // no maximise button
    resize(ui::twips(4800), ui::twips(3495));

    Label1->setWordWrap(true);
    // A range of 0..1 at value 0 shows an empty bar until the first callback arrives.
    pg->setRange(0, 1);
    pg->setValue(0);
    using namespace ui::layout;
    Column{Label1, pg, Stretch{}, Row{Stretch{}, cmdStart, cmdClose}}.attachTo(this);

    setCancelButton(cmdClose);
    connect(cmdStart, &QPushButton::clicked, this, &frmRecalWTR::cmdStart_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRecalWTR::cmdClose_Click);
}

void frmRecalWTR::cmdStart_Click()
{
    // Each callback resets the range to the reported maximum before setting the value, and both
    // are narrowed to int for the bar.
    const RecalcResult result = RecalcWTRates(m_books, [this](qint64 value, qint64 maximum) {
        pg->setRange(0, int(maximum)); // counts the year's stock lines
        pg->setValue(int(value));
    });
    // On any other result the window stays open.
    if (result != RecalcResult::Done)
        return; // no lines: nothing to do; a failure has been reported and undone
    ShowMessage(QStringLiteral("Recalcuation of weighted average rate is completed successfully."), MsgInformation,
                QStringLiteral("Informative message"));
    close();
}

void frmRecalWTR::cmdClose_Click()
{
    close();
}
