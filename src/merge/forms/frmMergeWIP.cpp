#include "merge/forms/frmMergeWIP.h"

#include "core/handover.h"
#include "core/messages.h"
#include "merge/forms/frmSelCompWIP.h"
#include "merge/run.h"
#include "platform/ui/filedialogs.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QWindow>

// The user's input dropped, wherever in the program it comes: a click or key would start another
// action, or close the window, while the run goes on; the window system's close too. A
// box another window puts up meanwhile (a preview's failure) takes its answer, else the program
// would wait on it for good; Qt keeps the other windows from input while it shows.
class frmMergeWIP::InputHeld : public QObject {
public:
    InputHeld() { qApp->installEventFilter(this); }
    ~InputHeld() override { qApp->removeEventFilter(this); }
    InputHeld(const InputHeld&) = delete;
    InputHeld& operator=(const InputHeld&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (QWidget* box = QApplication::activeModalWidget()) {
            const auto* w = qobject_cast<QWidget*>(receiver);
            if (w ? w->window() == box : receiver == box->windowHandle())
                return false;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            if (!e->spontaneous())
                return false;
            e->ignore();
            return true;
        default:
            return false;
        }
    }
};

// The program's other windows and its commands, disabled for the run and given back after it: a
// command pressed through the accessibility interface (no input event) is refused by a disabled
// action or control, as a click is. The window that holds the merge window (the main window) keeps
// only the line of frames leading to it; everything beside that line is disabled.
namespace {
class OthersDisabled {
public:
    explicit OthersDisabled(QWidget* kept)
    {
        QWidget* top = kept->window();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != top && w->isVisible())
                disable(w);
        for (QWidget* w = kept; w != top && w->parentWidget(); w = w->parentWidget())
            for (QObject* o : w->parentWidget()->children())
                if (auto* beside = qobject_cast<QWidget*>(o); beside && beside != w && !beside->isWindow())
                    disable(beside);
        QSet<QAction*> seen;
        for (QWidget* w : QApplication::allWidgets()) {
            if (w == kept || kept->isAncestorOf(w))
                continue;
            for (QAction* a : w->actions())
                if (!seen.contains(a) && a->isEnabled()) {
                    seen.insert(a);
                    a->setEnabled(false);
                    m_actions << a;
                }
        }
    }
    ~OthersDisabled()
    {
        for (const QPointer<QAction>& a : std::as_const(m_actions))
            if (a)
                a->setEnabled(true);
        for (const QPointer<QWidget>& w : std::as_const(m_widgets))
            if (w)
                w->setEnabled(true);
    }
    OthersDisabled(const OthersDisabled&) = delete;
    OthersDisabled& operator=(const OthersDisabled&) = delete;

private:
    void disable(QWidget* w)
    {
        if (w->testAttribute(Qt::WA_ForceDisabled))
            return; // disabled by its own window: left to it
        w->setEnabled(false);
        m_widgets << w;
    }
    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QAction>> m_actions;
};
} // namespace

frmMergeWIP::frmMergeWIP(const Books& books) : m_books(books)
{
    setObjectName(QStringLiteral("frmMergeWIP"));
    setWindowTitle(QStringLiteral("Merge"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);

    ui::placeTwips(Label1, 210, 180, 2040, 195);
    ui::placeTwips(Drive1, 210, 390, 4935, 315);
    ui::placeTwips(Dir1, 210, 720, 4935, 2565);
    ui::placeTwips(lblComp, 240, 3480, 1620, 195);
    ui::placeTwips(CmdSelComp, 3240, 3360, 1575, 345);
    ui::placeTwips(lblCompName, 210, 3720, 5010, 660);
    ui::placeTwips(Picture1, 210, 4440, 3165, 375);
    ui::placeTwips(PrgBar1, 210, 4830, 7005, 285);
    ui::placeTwips(PrgBar2, 210, 5160, 7005, 285);
    ui::placeTwips(Frame1, 5250, 240, 4815, 4485);
    ui::placeTwips(CmdOk, 7620, 5070, 1095, 375);
    ui::placeTwips(CmdCancel, 8730, 5070, 1095, 375);
    ui::placeTwips(CboCompName, 6105, 5040, 4215, 315);

    ui::placeTwips(ChMaster, 240, 240, 1995, 285);
    ui::placeTwips(ChTrans, 240, 630, 1995, 285);
    for (QCheckBox* b : {ChMaster, ChTrans}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }

    lblCompName->setFrameShape(QFrame::Box);
    lblCompName->setAutoFillBackground(true);
    QPalette yellow = lblCompName->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    lblCompName->setPalette(yellow);
    lblCompName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Picture1->setFont(bold);
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->hide();
    PrgBar1->hide();
    PrgBar2->hide();
    CboCompName->hide();
    ui::onGotFocus(CboCompName, [] { ui::sendKey(Qt::Key_F4); }); // the list drops down
    ui::setCausesValidation(CmdCancel, false);

    for (const QFileInfo& drive : QDir::drives())
        Drive1->addItem(QDir::toNativeSeparators(drive.absolutePath()), 0);
    m_dirs = new QFileSystemModel(this);
    ui::keepFileLocks(m_dirs); // it reads every file of a folder it lists, folders only shown or not
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QString());
    Dir1->setModel(m_dirs);
    Dir1->setHeaderHidden(true);
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        Dir1->hideColumn(c);
    setFolder(m_books.appPath.isEmpty() ? QDir::currentPath() : m_books.appPath);
    connect(Drive1, &QComboBox::activated, this, [this](int index) {
        const QString drive = QDir::fromNativeSeparators(Drive1->itemText(index));
        if (QDir(drive).isReadable())
            setFolder(drive);
    });

    connect(ChTrans, &QCheckBox::clicked, this, &frmMergeWIP::ChTrans_Click);
    connect(CmdSelComp, &QPushButton::clicked, this, &frmMergeWIP::CmdSelComp_Click);
    connect(CmdOk, &QPushButton::clicked, this, &frmMergeWIP::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    // The captions keep their places but never lose their ends to a wider font than the twips
    // were drawn for; the frame and the window grow with them.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) == Picture1 || w == lblCompName)
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w))
            w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    }
    Frame1->resize(std::max(Frame1->width(), Frame1->childrenRect().right() + ui::twips(120)), Frame1->height());
    Drive1->setStyle(ui::ComboBox::DropDownList);
    Drive1->setCurrentIndex(0);
    placeTwips(1000, 500, 10410, 6015);
    const int right = Frame1->geometry().right() + ui::twips(240);
    if (width() < right) {
        resize(right, height());
        setMinimumWidth(right);
    }
}

frmMergeWIP::~frmMergeWIP() = default;

namespace {

// The family boxes in the order of the merge's families: each box's member, name, caption and
// place; the account families (after the orders) are green.
struct FamilyBox {
    QCheckBox* frmMergeWIP::*member;
    const char* name;
    const char* caption;
    int left, top;
    bool accounts;
};
constexpr FamilyBox kFamilyBoxes[] = {
    {&frmMergeWIP::ChDC, "ChDC", "Delivery Challan", 510, 930, false},
    {&frmMergeWIP::ChGRN, "ChGRN", "GRN", 510, 1245, false},
    {&frmMergeWIP::ChSale, "ChSale", "Sales", 510, 1560, false},
    {&frmMergeWIP::ChPur, "ChPur", "Purchase", 510, 1875, false},
    {&frmMergeWIP::ChSalRet, "ChSalRet", "Sales Return", 510, 2190, false},
    {&frmMergeWIP::ChPurRet, "ChPurRet", "Purchase Return", 510, 2505, false},
    {&frmMergeWIP::ChOpBal, "ChOpBal", "Opening Balance", 510, 2820, false},
    {&frmMergeWIP::ChOpStk, "ChOpStk", "Opening Stock", 510, 3105, false},
    {&frmMergeWIP::ChQuot, "ChQuot", "Quotation", 510, 3450, false},
    {&frmMergeWIP::ChExStk, "ChExStk", "Excess of Stock", 510, 3750, false},
    {&frmMergeWIP::ChShStk, "ChShStk", "Shortage of Stock", 510, 4065, false},
    {&frmMergeWIP::ChSO, "ChSO", "Sales Order && Schedule", 2520, 960, false},
    {&frmMergeWIP::ChPO, "ChPO", "Purchase Order && Schedule", 2520, 1380, false},
    {&frmMergeWIP::ChCashDep, "ChCashDep", "Cash Deposit", 2520, 2190, true},
    {&frmMergeWIP::ChCashWi, "ChCashWi", "Cash Withdrawal", 2520, 2505, true},
    {&frmMergeWIP::ChReceipt, "ChReceipt", "Receipt Voucher", 2520, 2820, true},
    {&frmMergeWIP::ChPayment, "ChPayment", "Payment Voucher", 2520, 3105, true},
    {&frmMergeWIP::ChJV, "ChJV", "JV", 2520, 3450, true},
    {&frmMergeWIP::ChDr, "ChDr", "Debit Note", 2520, 3750, true},
    {&frmMergeWIP::ChCr, "ChCr", "Credit Note", 2520, 4065, true},
};

} // namespace

QList<QCheckBox*> frmMergeWIP::makeFamilyBoxes()
{
    QList<QCheckBox*> boxes;
    for (const FamilyBox& f : kFamilyBoxes) {
        QCheckBox* b = ui::make<QCheckBox>(Frame1, f.name, f.caption);
        ui::placeTwips(b, f.left, f.top, f.left < 2520 ? 1995 : 2250, 285);
        if (f.accounts)
            b->setStyleSheet(QStringLiteral("color: #00C000;"));
        this->*f.member = b;
        boxes << b;
    }
    return boxes;
}

QString frmMergeWIP::selectedFolder() const
{
    const QModelIndex current = Dir1->currentIndex();
    return current.isValid() ? m_dirs->filePath(current) : m_root;
}

void frmMergeWIP::setFolder(const QString& path)
{
    m_root = QDir(path).absolutePath();
    const QModelIndex index = m_dirs->index(m_root);
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
}

void frmMergeWIP::ChTrans_Click(bool ticked)
{
    if (ticked)
        ChMaster->setChecked(true);
    for (QCheckBox* b : familyBoxes())
        b->setChecked(ticked);
}

void frmMergeWIP::FillCompanyCombo()
{
    if (m_running) // the run's check reads the source's files on a thread of its own
        return;
    CboCompName->clear();
    if (!m_source)
        return;
    db::Error e;
    const auto companies = merge::OtherSourceCompanies(m_source->system, m_books.newId, &e);
    if (!companies) {
        ShowMessage(e.description, MsgCritical);
        return;
    }
    for (const merge::SourceCompany& c : *companies)
        CboCompName->addItem(c.name, c.newId);
    if (CboCompName->count() > 0)
        CboCompName->setListIndex(0);
}

void frmMergeWIP::CmdSelComp_Click()
{
    if (m_running) // the run reads the source picked
        return;
    const QString folder = selectedFolder();
    if (!merge::HoldsSystemFile(folder)) {
        ShowMessage(QStringLiteral("Database files not found in the Selected path."), MsgCritical,
                    QStringLiteral("Validation Message"));
        return;
    }
    gSrcNewId = gSrcOldId = 0;
    frmSelCompWIP picker(m_books, this);
    picker.setWindowTitle(QStringLiteral("Select Company & Financial Year"));
    if (!picker.OpenConnection(folder))
        return;
    picker.exec();
    if (picker.srcNewId() < 1 || picker.srcOldId() < 1)
        return;
    QString message;
    std::optional<merge::Source> picked = merge::OpenSource(folder, picker.srcNewId(), picker.srcOldId(), &message);
    if (!picked) {
        // The earlier source, if any, stays in force.
        ShowMessage(message, MsgCritical, QStringLiteral("Validation Message"));
        return;
    }
    m_source = std::move(picked);
    lblCompName->setText(m_source->label());
}

void frmMergeWIP::CmdOk_Click()
{
    // Pressed again while the run's events go on (through the accessibility interface, which sends
    // no input event, or from the program): a second run would work on the same connections.
    if (m_running)
        return;
    if (!m_source || m_source->newId < 1) {
        ShowMessage(QStringLiteral("No Company to import data."), MsgInformation, QStringLiteral("validation Message"));
        return;
    }
    Picture1->show();
    PrgBar1->show();
    if (ChTrans->isChecked())
        ChMaster->setChecked(true);
    merge::Progress progress;
    progress.caption = [this](const QString& caption) {
        Picture1->setText(caption);
        Picture1->repaint();
    };
    progress.start = [this](int rows) {
        PrgBar1->setValue(0);
        if (rows > 0)
            PrgBar1->setRange(0, rows);
    };
    progress.advance = [this] { PrgBar1->setValue(std::min(PrgBar1->value() + 1, PrgBar1->maximum())); };
    progress.detail = [this](int value, int maximum) {
        PrgBar2->setVisible(value >= 0);
        PrgBar2->setRange(0, std::max(maximum, 1));
        PrgBar2->setValue(std::max(value, 0));
    };
    // The check of the source reads for long without a row to count: the wait cursor and the second
    // bar busy, and the program's events run (the windows paint themselves, the bar moves).
    progress.waiting = [this](bool on) {
        if (on) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            PrgBar2->setRange(0, 0);
            PrgBar2->show();
        } else {
            PrgBar2->hide();
            QApplication::restoreOverrideCursor();
        }
    };
    progress.working = [] { QCoreApplication::processEvents(); };
    // Inside a step its transaction is open on the books, and inside a statement SQLite lets nothing
    // use the connection: only the windows' repaints asked for run there (the posted update requests,
    // sent by type). Everything else, posted work, timers and the window system's events, waits in
    // its queue for the run's end: Qt runs no queue of events without running the posted ones. What
    // another window uncovered meanwhile is put back from each window's own image, as its expose
    // would have done.
    progress.painting = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
                if (QBackingStore* image = w->backingStore())
                    image->flush(QRegion(w->rect()), w->windowHandle());
    };
    QStringList families;
    for (QCheckBox* box : familyBoxes())
        if (box->isChecked())
            families << box->objectName();
    // The user's input is dropped for the whole run, as no step of it takes any; the program's other
    // windows and commands are disabled.
    m_running = true;
    m_inputHeld = std::make_unique<InputHeld>();
    {
        const OthersDisabled others(this);
        merge::RunMerge(m_books, *m_source,
                        {.masters = ChMaster->isChecked(), .transactions = ChTrans->isChecked(), .families = families},
                        merge::MasterSteps(), progress, QDateTime::currentDateTime());
        PrgBar1->hide();
        PrgBar2->hide();
        Picture1->clear();
        Picture1->hide();
        // The run has ended: what waited in the queues through its steps comes now, the input
        // dropped and the commands still refused, timers after.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    }
    m_inputHeld.reset();
    m_running = false;
    unload();
}
