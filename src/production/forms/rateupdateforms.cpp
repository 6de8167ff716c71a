/*
 * Implements the two rate-update windows. Each runs its update synchronously from the Update
 * click, passing progress callbacks that move a bar and pump events. That pumping lets Close be
 * clicked mid-run, which only sets a cancel flag the callback returns. m_running blocks a second
 * Update during a run and turns Close into cancel. The bars are reset and hidden once the update
 * returns.
 */
#include "production/forms/rateupdateforms.h"

#include "core/messages.h"
#include "platform/ui/controls.h"
#include "production/rateupdate.h"

#include <QApplication>

namespace {

// The update's progress on the bar; Close pressed meanwhile cancels it.
RateUpdateProgress barProgress(QProgressBar* bar, const bool& cancel)
{
    // The flag is captured by reference, so a Close handled inside processEvents is seen on the
    // next call, which then returns false.
    return [bar, &cancel](qint64 value, qint64 maximum) {
        // The maximum and value are narrowed to int for the bar.
        bar->setRange(0, int(maximum));
        bar->setValue(int(value));
        QApplication::processEvents();
        return !cancel;
    };
}

void resetBar(QProgressBar* bar)
{
    // A range of 0 to 1 at value 0 keeps the hidden bar empty until the next run sets its own
    // range.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setVisible(false);
}

} // namespace

FrmRateUpdatWIP::FrmRateUpdatWIP(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("FrmRateUpdatWIP"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Rate Update Utility"));
    ui::setFreeStanding(this); // not in the main window
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint); // no minimise or maximise
    Frame1->setTitle(QStringLiteral("Document option"));
    Frame2->setTitle(QStringLiteral("Update options"));
    OptOverWrite->setChecked(true);
    resetBar(ProgUpdate);
    using namespace ui::layout;
    Column{optIus, optGDNProc}.attachTo(Frame1);
    Column{OptOverWrite, OptSkip}.attachTo(Frame2);
    Column{Frame1, Frame2, ProgUpdate, Stretch{}, Row{Stretch{}, CmdUpdate, CmdClose}}.attachTo(this);
    resize(ui::twips(4500), ui::twips(3600));
    // The size is fixed at the one just set, so the window cannot be resized.
    setFixedSize(size());

    setCancelButton(CmdClose);
    connect(CmdUpdate, &QPushButton::clicked, this, &FrmRateUpdatWIP::CmdUpdate_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmRateUpdatWIP::CmdClose_Click);
}

void FrmRateUpdatWIP::CmdUpdate_Click()
{
    if (m_running)
        return;
    // Issue to production is kind 179 and GDN process is kind 130.
    const int kind = optIus->isChecked() ? 179 : optGDNProc->isChecked() ? 130 : 0;
    if (kind == 0)
        return; // no kind chosen: nothing to update
    // Set before the update starts, because clicks handled during its event pumping must find it.
    m_running = true;
    m_cancel = false;
    CmdUpdate->setEnabled(false);
    ProgUpdate->setVisible(true);
    const RateUpdateOutcome outcome =
        UpdateIssueRates(m_books, kind, OptSkip->isChecked() ? ExistingRate::Skip : ExistingRate::OverWrite,
                         barProgress(ProgUpdate, m_cancel));
    // Runs after the update has returned, whether it finished, was cancelled or failed.
    resetBar(ProgUpdate);
    CmdUpdate->setEnabled(true);
    m_running = false;
    // Only a finished update closes the window; any other outcome leaves it open for another run.
    if (outcome == RateUpdateOutcome::Done)
        close();
}

void FrmRateUpdatWIP::CmdClose_Click()
{
    if (m_running) {
        m_cancel = true; // the update rolls back and says so
        return;
    }
    // Closing when idle asks first and closes only on Yes.
    if (ShowMessage(QStringLiteral("Are sure to Quit"), MsgQuestion | MsgYesNo, windowTitle()) == MsgYes)
        close();
}

FrmUpdateRateGRN::FrmUpdateRateGRN(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("FrmUpdateRateGRN"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Update Rate in GRN Non"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed); // no maximise button
    Frame1->setTitle(QStringLiteral("Document selection"));
    lblHead->setWordWrap(true);
    resetBar(ProgUpdate);
    resetBar(ProgressBar1);
    using namespace ui::layout;
    Column{optGRNNonRet, optRPRD}.attachTo(Frame1);
    Column{lblHead, Frame1, ProgUpdate, ProgressBar1, Stretch{}, Row{Stretch{}, cmdUpdate, CmdClose}}.attachTo(this);
    resize(ui::twips(5200), ui::twips(3300));

    setCancelButton(CmdClose);
    connect(cmdUpdate, &QPushButton::clicked, this, &FrmUpdateRateGRN::cmdUpdate_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmUpdateRateGRN::CmdClose_Click);
}

void FrmUpdateRateGRN::cmdUpdate_Click()
{
    if (m_running)
        return;
    // GRN non-returnable is kind 125 and receipt from production is kind 180.
    const int kind = optGRNNonRet->isChecked() ? 125 : optRPRD->isChecked() ? 180 : 0;
    if (kind == 0)
        return;
    m_running = true;
    m_cancel = false;
    cmdUpdate->setEnabled(false);
    ProgUpdate->setVisible(true);
    ProgressBar1->setVisible(true);
    // One bar follows the documents and the other the lines of the current document. Both
    // callbacks share the same cancel flag, and the outcome is not used, so the window stays open.
    UpdateRatesFromPO(m_books, kind, barProgress(ProgUpdate, m_cancel), nullptr, barProgress(ProgressBar1, m_cancel));
    resetBar(ProgUpdate);
    resetBar(ProgressBar1);
    cmdUpdate->setEnabled(true);
    m_running = false;
}

void FrmUpdateRateGRN::CmdClose_Click()
{
    if (m_running) {
        m_cancel = true;
        return;
    }
    // When idle this window closes without asking.
    close();
}
