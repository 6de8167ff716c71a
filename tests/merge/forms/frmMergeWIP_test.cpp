// The Merge dialog and its source picker over two installations.

#include "checkhold.h"
#include "core/globals.h"
#include "merge/forms/frmMergeWIP.h"
#include "merge/forms/frmSelCompWIP.h"
#include "merge/run.h"
#include "mergefixture.h"
#include "platform/ui/ui_test_util.h"
#include "setup/installation.h"
#include "support/modal.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <sqlite3.h>

namespace {

// Saves what the window shows, for a person to look at.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/merge-shots");
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

void clickNode(ui::TreeView* tree, const QString& key)
{
    QTreeWidgetItem* node = tree->node(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    if (node->parent())
        node->parent()->setExpanded(true);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// The picker's answer: a year of a company, confirmed.
std::function<void(QWidget*)> pickYear(const QString& key)
{
    return [key](QWidget* w) {
        auto* picker = qobject_cast<frmSelCompWIP*>(w);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select Company & Financial Year"));
        clickNode(picker->TvwNewOld, key);
        picker->cmdOk->click();
    };
}

// Counts the paint events of a widget.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

} // namespace

class MergeDialogTest : public MergeFixture {
protected:
    void SetUp() override
    {
        MergeFixture::SetUp();
        form = new frmMergeWIP(books);
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    void TearDown() override { delete form.data(); }
    QString logPath() const { return books.file(merge::MergeLog::fileName()); }
    // The source's year picked in the picker from the source folder.
    void pickSource()
    {
        form->setFolder(src.folder());
        ModalAnswerer boxes;
        boxes.answer(pickYear(QStringLiteral("O1")));
        form->CmdSelComp->click();
    }
    QPointer<frmMergeWIP> form;
};

TEST_F(MergeDialogTest, ItOpensEmptyAndTransactionsTickTheFamilies)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Merge"));
    EXPECT_TRUE(form->lblCompName->text().isEmpty());
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_FALSE(form->PrgBar1->isVisible());
    EXPECT_FALSE(form->PrgBar2->isVisible());
    const QList<QCheckBox*> boxes = form->Frame1->findChildren<QCheckBox*>();
    EXPECT_EQ(boxes.size(), 22);
    for (QCheckBox* b : boxes)
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(form->ChSO->text(), QStringLiteral("Sales Order && Schedule"));
    shoot(form, QStringLiteral("frmMergeWIP"));

    form->ChTrans->click();
    EXPECT_TRUE(form->ChMaster->isChecked());
    for (QCheckBox* b : form->familyBoxes())
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    form->ChTrans->click();
    EXPECT_TRUE(form->ChMaster->isChecked());
    for (QCheckBox* b : form->familyBoxes())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    form->ChGRN->click();
    EXPECT_EQ(form->ChDC->isChecked(), false);
}

TEST_F(MergeDialogTest, OkWithoutASourceAndAFolderWithoutFilesAreRefused)
{
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    form->CmdOk->click();
    EXPECT_FALSE(QFile::exists(logPath()));
    QTemporaryDir empty;
    form->setFolder(empty.path());
    form->CmdSelComp->click();
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("No Company to import data."));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("validation Message"));
    EXPECT_EQ(boxes.seen()[0].icon, int(ui::Information));
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Database files not found in the Selected path."));
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Validation Message"));
    EXPECT_EQ(boxes.seen()[1].icon, int(ui::Critical));
    EXPECT_FALSE(form->source().has_value());
}

// A whole merge through the window: the source picked in the picker, OK, the log, the window gone.
TEST_F(MergeDialogTest, APickedSourceIsMergedAndTheWindowCloses)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    EXPECT_EQ(form->lblCompName->text(), QStringLiteral("My Company  \n (From 01-Apr-2024  To 31-Mar-2025)"));
    EXPECT_EQ(form->source()->folder, QDir(src.folder()).absolutePath());
    shoot(form, QStringLiteral("frmMergeWIP-picked"));

    // A later folder without files keeps the source picked.
    QTemporaryDir empty;
    form->setFolder(empty.path());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        form->CmdSelComp->click();
    }
    EXPECT_EQ(form->source()->folder, QDir(src.folder()).absolutePath());

    // So does a picker cancelled.
    form->setFolder(dst.folder());
    {
        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("cmdCancel"));
        form->CmdSelComp->click();
    }
    EXPECT_EQ(form->source()->folder, QDir(src.folder()).absolutePath());
    EXPECT_EQ(form->lblCompName->text(), QStringLiteral("My Company  \n (From 01-Apr-2024  To 31-Mar-2025)"));

    form->ChMaster->click();
    form->ChShStk->click();
    form->ChGRN->click();
    form->CmdOk->click();
    uitest::settle();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("\r\nCountries Merged : 1\r\n"));
    // The ticked families in their own order, whatever order they were ticked in.
    EXPECT_TRUE(text.endsWith("\r\n\r\nGRN Merged : 0\r\nShortage of Stock Merged : 0\r\n\r\nAccounts\r\n")) << text.toStdString();
}

// The check of the source is the run's first step: as it starts on each file it reads, the window
// shows its caption, the wait cursor and the bar over the files checked; the cursor is back after.
TEST_F(MergeDialogTest, TheCheckOfTheSourceShowsAsTheRunsFirstStep)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    // Each file's check waits at its start while the window's thread reads what the window shows.
    CheckHold hold({form->source()->system, form->source()->masters});
    QStringList states;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!hold.held() || !form)
            return;
        const QCursor* cursor = QApplication::overrideCursor();
        const frmMergeWIP& f = *form;
        states << QStringLiteral("%1|%2|%3/%4")
                      .arg(f.Picture1->isVisible() ? f.Picture1->text() : QStringLiteral("hidden"),
                           cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait") : QStringLiteral("arrow"))
                      .arg(f.PrgBar1->isVisible() ? f.PrgBar1->value() : -1)
                      .arg(f.PrgBar1->maximum());
        hold.letGo();
    });
    watch.start(0);
    form->ChMaster->click();
    form->CmdOk->click();
    watch.stop();
    uitest::settle();
    EXPECT_EQ(states, QStringList({"Checking Source Data|wait|0/2", "Checking Source Data|wait|1/2"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
}

// While the check of the source goes on, the window's thread runs the program's events: the busy
// bar goes on painting itself. The user's clicks and keys are dropped, on the window and on any
// other, and a close, by the window system or by the program, is refused: the run ends as it would
// have, and the window closes then. A box another window puts up meanwhile is answered. Afterwards
// the program takes input again.
TEST_F(MergeDialogTest, WhileTheSourceIsCheckedTheWindowPaintsAndTakesNoInput)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    // In the program's main window, as the menu opens it, beside another window.
    QMdiArea main;
    main.resize(1000, 700);
    ui::addToMdi(form, &main);
    ASSERT_TRUE(uitest::showActive(&main));
    ui::showForm(form);
    QPushButton other(QStringLiteral("Another window"));
    other.show();
    uitest::settle();
    int otherClicks = 0, cancels = 0, oks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    QObject::connect(form->CmdCancel, &QPushButton::clicked, [&] { ++cancels; });
    QObject::connect(form->CmdOk, &QPushButton::clicked, [&] { ++oks; });
    PaintCount barPaints(form->PrgBar2);

    CheckHold hold({form->source()->system, form->source()->masters});
    struct {
        bool tried = false;
        int paintsThen = 0;
        bool busy = false, shownAfterCloses = false;
        int boxAnswer = 0;
    } during;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!hold.held() || !form)
            return;
        if (hold.begun() > 1) { // the masters file: nothing more to try
            hold.letGo();
            return;
        }
        if (!during.tried) {
            during.tried = true;
            during.paintsThen = barPaints.count;
            during.busy = form->PrgBar2->isVisible() && form->PrgBar2->maximum() == 0;
            QTest::mouseClick(form->CmdCancel, Qt::LeftButton);
            QTest::keyClick(form->CmdOk, Qt::Key_Space);
            QTest::keyClick(form->Dir1, Qt::Key_Escape);
            QTest::mouseClick(&other, Qt::LeftButton);
            // The window system's close boxes, and the merge window's own frame's.
            other.windowHandle()->close();
            main.windowHandle()->close();
            form->outerWindow()->close();
            during.shownAfterCloses = form->isVisible() && other.isVisible() && main.isVisible();
            // A box another window puts up meanwhile takes the user's answer.
            ModalAnswerer boxes;
            boxes.answer([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
            QMessageBox box(QMessageBox::Information, QStringLiteral("Preview"), QStringLiteral("The report cannot be laid out."),
                            QMessageBox::Ok);
            during.boxAnswer = box.exec();
            return;
        }
        // Held until the busy bar has painted itself twice more: the window's events run.
        if (barPaints.count >= during.paintsThen + 2)
            hold.letGo();
    });
    watch.start(0);
    form->ChMaster->click();
    QTest::mouseClick(form->CmdOk, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(during.tried);
    EXPECT_TRUE(during.busy);
    EXPECT_GE(barPaints.count, during.paintsThen + 2);
    EXPECT_TRUE(during.shownAfterCloses);
    EXPECT_EQ(during.boxAnswer, int(QMessageBox::Ok));
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(otherClicks, 0);
    uitest::settle();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
}

// Ok pressed again while the run checks its source, through the accessibility interface (no input
// event: the held input does not see it) or by the program, starts no second run on the same
// connections; neither does Select Company change the source under it.
TEST_F(MergeDialogTest, OkPressedAgainWhileTheRunChecksStartsNoSecondRun)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    const QString folder = form->source()->folder;
    int oks = 0, picks = 0;
    QObject::connect(form->CmdOk, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(form->CmdSelComp, &QPushButton::clicked, [&] { ++picks; });
    QAccessibleInterface* okAccessible = QAccessible::queryAccessibleInterface(form->CmdOk);
    ASSERT_NE(okAccessible, nullptr);
    ASSERT_NE(okAccessible->actionInterface(), nullptr);

    CheckHold hold({form->source()->system, form->source()->masters});
    bool pressed = false;
    ModalAnswerer boxes; // a picker, should one come up
    boxes.answer(QStringLiteral("cmdCancel")).allowUnused();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!hold.held() || !form)
            return;
        if (!pressed) {
            pressed = true;
            okAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QMetaObject::invokeMethod(form->CmdOk, &QPushButton::click, Qt::QueuedConnection);
            QMetaObject::invokeMethod(form->CmdSelComp, &QPushButton::click, Qt::QueuedConnection);
            return;
        }
        // Held until both presses have come (the accessible one after its click's animation; the
        // first click is counted after its run), or a second run has begun a check of its own.
        if ((oks == 2 && picks == 1) || hold.begun() > 2)
            hold.letGo();
    });
    watch.start(0);
    form->ChMaster->click();
    form->CmdOk->click();
    watch.stop();
    uitest::settle();
    EXPECT_EQ(oks, 3);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(hold.begun(), 2); // the system and masters files, once
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Countries Merged : 1"), 1);
    if (form) {
        EXPECT_EQ(form->source()->folder, folder);
    }
}

// Through the steps after the check, the window's thread lets the windows paint a few times a
// second: an update asked for inside a step is painted before the steps end, while a key and a
// click that came meanwhile are dropped, then as after the run, and a timer waits for its end.
TEST_F(MergeDialogTest, ThroughTheStepsTheWindowsPaintAndTakeNoInput)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    QPushButton other(QStringLiteral("Another window"));
    other.show();
    uitest::settle();
    int otherClicks = 0, cancels = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    QObject::connect(form->CmdCancel, &QPushButton::clicked, [&] { ++cancels; });
    PaintCount otherPaints(&other);

    // A timer started inside a step waits for the run's end: it could start other work on the books.
    bool runEnded = false, timerInRun = false;
    QTimer later;
    later.setSingleShot(true);
    later.setInterval(0);
    QObject::connect(&later, &QTimer::timeout, [&] { timerInRun = !runEnded; });

    // Inside the first master step's write: an update and the user's input come, and the step
    // takes longer than the window's thread may go without painting.
    struct Watch {
        PaintCount* paints;
        QPushButton* other;
        QWidget* cancel;
        QTimer* timer;
        bool inStep = false;
        int paintsThen = 0, paintsInSteps = 0;
    } watch{&otherPaints, &other, form->CmdCancel, &later};
    auto traced = [](unsigned, void* self, void* statement, void*) -> int {
        auto& w = *static_cast<Watch*>(self);
        const QByteArray sql(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (!w.inStep && sql.startsWith("INSERT INTO CountryMst")) {
            w.inStep = true;
            w.paintsThen = w.paints->count;
            w.other->update();
            w.timer->start();
            const QPoint at = w.other->rect().center();
            QCoreApplication::postEvent(w.other, new QMouseEvent(QEvent::MouseButtonPress, at, w.other->mapToGlobal(at),
                                                                 Qt::LeftButton, Qt::LeftButton, {}));
            QCoreApplication::postEvent(w.other, new QMouseEvent(QEvent::MouseButtonRelease, at, w.other->mapToGlobal(at),
                                                                 Qt::LeftButton, {}, {}));
            QCoreApplication::postEvent(w.cancel, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" ")));
            QCoreApplication::postEvent(w.cancel, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" ")));
            // The run lets the windows paint once its pacing interval has passed since the last
            // time it did: polled on the clock, which a loaded machine only makes longer.
            const QDeadlineTimer paced(300);
            while (!paced.hasExpired())
                QThread::yieldCurrentThread();
        } else if (w.inStep) {
            w.paintsInSteps = w.paints->count; // seen by a later statement of the steps
        }
        return 0;
    };
    sqlite3_trace_v2(books.masters.handle(), SQLITE_TRACE_STMT, traced, &watch);
    form->ChMaster->click();
    form->CmdOk->click();
    runEnded = true;
    sqlite3_trace_v2(books.masters.handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(watch.inStep);
    EXPECT_GT(watch.paintsInSteps, watch.paintsThen);
    uitest::settle();
    EXPECT_FALSE(later.isActive());
    EXPECT_FALSE(timerInRun);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
}

// Inside a step's long statement only the windows' repaints run: a queued call, a zero-time single
// shot and a menu command pressed through the accessibility interface (as the window system's
// accessibility bridge delivers a press: posted) wait for the run's end, and the command, disabled
// for the run, takes no press meanwhile, made from inside the step either; the windows still paint.
// After the run the command is enabled again.
TEST_F(MergeDialogTest, InsideAStepOnlyTheWindowsRepaintsRun)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    // The program's main window: a menu command, the merge window and another window in its area.
    QMainWindow main;
    main.resize(1000, 700);
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* save = file->addAction(QStringLiteral("&Save"));
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* another = new QLabel(QStringLiteral("Another window"));
    area->addSubWindow(another)->show();
    ui::addToMdi(form, area);
    ASSERT_TRUE(uitest::showActive(&main));
    ui::showForm(form);
    uitest::settle();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(file);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* saveItem = nullptr;
    for (int i = 0; i < menu->childCount(); ++i)
        if (menu->child(i)->object() == save)
            saveItem = menu->child(i);
    ASSERT_NE(saveItem, nullptr);
    ASSERT_NE(saveItem->actionInterface(), nullptr);
    auto pressSave = [saveItem] { saveItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); };

    // What ran, in order; posted work notes whether a transaction was open on the books then.
    QStringList ran;
    auto inTransaction = [this] {
        return !sqlite3_get_autocommit(books.masters.handle()) || !sqlite3_get_autocommit(books.year.handle());
    };
    QObject::connect(save, &QAction::triggered, [&] { ran << (inTransaction() ? "save in a transaction" : "save"); });
    PaintCount anotherPaints(another), captionPaints(form->Picture1);

    // The country's insert runs long (a trigger's join of 150 rows three times over); at its start
    // the work is posted, the command pressed, repaints asked for, and the run's pacing interval
    // waited for (polled on the clock, which a loaded machine only makes longer).
    ASSERT_GE(books.masters.exec(QStringLiteral("CREATE TEMP TABLE slow AS WITH RECURSIVE n(i) AS "
                                                "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) SELECT i FROM n")),
              0);
    ASSERT_GE(books.masters.exec(QStringLiteral("CREATE TEMP TRIGGER slowInsert AFTER INSERT ON main.CountryMst BEGIN "
                                                "SELECT COUNT(*) FROM temp.slow a, temp.slow b, temp.slow c; END")),
              0);
    struct Watch {
        std::function<void()> atStart;
        bool begun = false, ended = false, commandEnabled = true;
        int anotherThen = 0, captionThen = 0, anotherInIt = 0, captionInIt = 0;
        PaintCount *anotherPaints, *captionPaints;
    } watch{{}, false, false, true, 0, 0, 0, 0, &anotherPaints, &captionPaints};
    QObject context;
    watch.atStart = [&] {
        QMetaObject::invokeMethod(&context, [&] { ran << (inTransaction() ? "queued call in a transaction" : "queued call"); },
                                  Qt::QueuedConnection);
        QTimer::singleShot(0, &context, [&] { ran << (inTransaction() ? "single shot in a transaction" : "single shot"); });
        QMetaObject::invokeMethod(&context, pressSave, Qt::QueuedConnection);
        watch.commandEnabled = save->isEnabled();
        pressSave();
        another->update();
        form->Picture1->update();
        watch.anotherThen = anotherPaints.count;
        watch.captionThen = captionPaints.count;
        const QDeadlineTimer paced(300);
        while (!paced.hasExpired())
            QThread::yieldCurrentThread();
    };
    auto traced = [](unsigned kind, void* self, void* statement, void*) -> int {
        auto& w = *static_cast<Watch*>(self);
        const QByteArray sql(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (!sql.startsWith("INSERT INTO CountryMst"))
            return 0;
        if (kind == SQLITE_TRACE_STMT && !w.begun) {
            w.begun = true;
            w.atStart();
        } else if (kind == SQLITE_TRACE_PROFILE && w.begun && !w.ended) {
            w.ended = true;
            w.anotherInIt = w.anotherPaints->count;
            w.captionInIt = w.captionPaints->count;
        }
        return 0;
    };
    sqlite3_trace_v2(books.masters.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traced, &watch);
    form->ChMaster->click();
    form->CmdOk->click();
    sqlite3_trace_v2(books.masters.handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(watch.begun);
    ASSERT_TRUE(watch.ended);
    EXPECT_FALSE(watch.commandEnabled);
    EXPECT_GT(watch.anotherInIt, watch.anotherThen);
    EXPECT_GT(watch.captionInIt, watch.captionThen);
    uitest::settle();
    // Nothing ran inside the step; the queued call and the single shot ran after the run, with no
    // transaction open; the command pressed during the run was refused.
    EXPECT_EQ(ran, QStringList({"queued call", "single shot"}));
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    EXPECT_TRUE(save->isEnabled());
    pressSave();
    EXPECT_EQ(ran.value(2), QStringLiteral("save"));
}

// A source whose masters file is damaged is refused with its name; the earlier choice stays and
// nothing is written to the destination.
TEST_F(MergeDialogTest, ADamagedSourceIsRefusedInTheWindow)
{
    src.closeAll();
    {
        QFile f(src.path(QStringLiteral("M1.sdb")));
        ASSERT_TRUE(f.resize(f.size() - 4096));
    }
    form->setFolder(src.folder());
    ModalAnswerer boxes;
    boxes.answer(pickYear(QStringLiteral("O1"))).answer(ui::Answer::Ok);
    form->CmdSelComp->click();
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("\"M1.sdb\" is damaged"))) << boxes.seen()[1].text.toStdString();
    EXPECT_FALSE(form->source().has_value());
    EXPECT_TRUE(form->lblCompName->text().isEmpty());
}

class PickerTest : public MergeFixture {
protected:
    void SetUp() override
    {
        MergeFixture::SetUp();
        QString error;
        ASSERT_GT(setup::addCompany(src.folder(), alpha(), &error), 0) << error.toStdString();
        ASSERT_GT(setup::addYear(src.folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 0) << error.toStdString();
        dst.masters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = 29"));
        gSrcNewId = gSrcOldId = 0;
    }
    int tdsRows() const { return dst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId = 29")).toInt(); }
};

TEST_F(PickerTest, ItListsTheCompaniesAndTheirYearsAndAsksForAYear)
{
    frmSelCompWIP picker(books);
    ASSERT_TRUE(picker.OpenConnection(src.folder()));
    ModalAnswerer boxes;
    boxes.answer([&](QWidget*) {
             QStringList nodes;
             for (QTreeWidgetItem* n : picker.TvwNewOld->nodes())
                 nodes << picker.TvwNewOld->key(n) + u'|' + n->text(0);
             EXPECT_EQ(nodes, (QStringList{"N2|Alpha Traders", "N1|My Company", "O1|From   01/Apr/2024  To  31/Mar/2025",
                                           "O2|From   01/Apr/2025  To  31/Mar/2026"}));
             EXPECT_EQ(tdsRows(), 1); // made when the tree was filled
             shoot(&picker, QStringLiteral("frmSelCompWIP"));
             picker.cmdOk->click(); // nothing clicked
             clickNode(picker.TvwNewOld, QStringLiteral("N2"));
             picker.cmdOk->click(); // a company
             clickNode(picker.TvwNewOld, QStringLiteral("O2"));
             picker.TvwNewOld->collapseItem(picker.TvwNewOld->node(QStringLiteral("N1")));
             picker.cmdOk->click(); // a company collapsed since
             clickNode(picker.TvwNewOld, QStringLiteral("O2"));
             picker.cmdOk->click();
         })
        .answer(ui::Answer::Ok)
        .answer(ui::Answer::Ok)
        .answer(ui::Answer::Ok);
    picker.exec();
    ASSERT_EQ(boxes.seen().size(), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(boxes.seen()[i].text, QStringLiteral("Please select year."));
        EXPECT_EQ(boxes.seen()[i].title, QStringLiteral("Validation Message"));
    }
    EXPECT_EQ(picker.srcNewId(), 1);
    EXPECT_EQ(picker.srcOldId(), 2);
    EXPECT_EQ(gSrcNewId, 1);
    EXPECT_EQ(gSrcOldId, 2);
    EXPECT_EQ(tdsRows(), 1);
}

TEST_F(PickerTest, CancelChoosesNothingButAccount29IsThere)
{
    frmSelCompWIP picker(books);
    ASSERT_TRUE(picker.OpenConnection(src.folder()));
    ModalAnswerer boxes;
    boxes.answer(QStringLiteral("cmdCancel"));
    picker.exec();
    EXPECT_EQ(picker.srcNewId(), 0);
    EXPECT_EQ(gSrcNewId, 0);
    EXPECT_EQ(gSrcOldId, 0);
    EXPECT_EQ(tdsRows(), 1);
}

// A damaged system file is refused before the picker shows.
TEST_F(MergeDialogTest, ADamagedSystemFileIsRefusedBeforeThePicker)
{
    src.closeAll();
    {
        QFile f(src.path(QStringLiteral("VTSYSDB.MDB")));
        ASSERT_TRUE(f.resize(f.size() - 4096));
    }
    form->setFolder(src.folder());
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    form->CmdSelComp->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("\"VTSYSDB.MDB\" is damaged"))) << boxes.seen()[0].text.toStdString();
    EXPECT_FALSE(form->source().has_value());
}

// A run that fails says so, names the step, and the window closes; what went before stays.
TEST_F(MergeDialogTest, AFailingRunSaysWhereItStopped)
{
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    addSource(QStringLiteral("TermMst"), {{"TermId", 1}, {"TermName", "Cash"}});
    dst.masters.exec(QStringLiteral("DROP TABLE TermMst"));
    pickSource();
    form->ChTrans->click();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    form->CmdOk->click();
    uitest::settle();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("The merge stopped at ImpTerm,"))) << boxes.seen()[0].text.toStdString();
    // The log is named where it lies.
    EXPECT_TRUE(boxes.seen()[0].text.endsWith(QStringLiteral("see ") + QDir::toNativeSeparators(logPath()) + u'.'))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(boxes.seen()[0].icon, int(ui::Critical));
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\r\nMerge stopped at ImpTerm: "));
}

// The hidden company list holds the source's other companies than the open one, the first shown.
TEST_F(MergeDialogTest, TheCompanyListHoldsTheSourcesOtherCompanies)
{
    ASSERT_EQ(books.newId, src.newId()); // the open company's id names the source's "My Company"
    QString error;
    ASSERT_GT(setup::addCompany(src.folder(), alpha(), &error), 0) << error.toStdString();
    pickSource();
    ASSERT_TRUE(form->source().has_value());
    form->FillCompanyCombo();
    ASSERT_EQ(form->CboCompName->count(), 1);
    EXPECT_EQ(form->CboCompName->itemText(0), QStringLiteral("Alpha Traders"));
    EXPECT_EQ(form->CboCompName->currentText(), QStringLiteral("Alpha Traders"));
}
