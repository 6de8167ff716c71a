// Every file dialog and folder model of the program, opened on the installation folder while the
// program holds its database files: the preview's Export, the print dialog (its file name's
// completion and its own "..." dialog) and the merge's folder tree. Each lists the folder whole, and
// the process still holds SQLite's lock on every file it has open, while the dialog is open and
// after. Run offscreen and on a real X display.

#include "merge/forms/frmMergeWIP.h"
#include "platform/db/filebytes.h"
#include "platform/report/ui/preview.h"
#include "platform/report/ui/print.h"
#include "platform/ui/ui_test_util.h"
#include "support/filelinks.h"
#include "support/namedpipe.h"
#include "support/session.h"
#include "support/workstations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        folder = QDir(s.folder()).canonicalPath();
        // The program runs in its program folder: a dialog with no folder of its own opens there.
        previous = QDir::currentPath();
        QDir::setCurrent(folder);
        held = db::lockedByThisProcess();
        // The system file, whose extension is known, and the others, whose extension is not.
        ASSERT_FALSE(held.filter(QStringLiteral(".MDB")).isEmpty()) << held.join(u' ').toStdString();
        ASSERT_FALSE(held.filter(QStringLiteral(".sdb")).isEmpty()) << held.join(u' ').toStdString();
        expectLocked("before");
    }
    void TearDown() override { QDir::setCurrent(previous); }

    void expectLocked(const char* when) const
    {
        EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), held), QStringList()) << when;
    }

    // Until the model has taken in what it listed of the folder (every entry's type and icon).
    void waitListed(QFileSystemModel* model, QSignalSpy& loaded) const
    {
        ASSERT_NE(model, nullptr);
        auto listed = [&] {
            for (const QList<QVariant>& args : loaded)
                if (QDir(args.value(0).toString()).canonicalPath() == folder)
                    return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(listed, 10000)) << "the folder was never listed";
        uitest::settle();
    }

    // Runs `check` on the next modal window of type T once it is up (from inside the modal loop
    // that `open` starts); false when none came.
    template <class T>
    bool onModal(const std::function<void()>& open, const std::function<void(T*)>& check)
    {
        bool seen = false;
        std::function<void()> look = [&] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w) {
                QTimer::singleShot(10, look);
                return;
            }
            seen = true;
            check(w);
            w->reject();
        };
        QTimer::singleShot(0, look);
        open();
        return seen;
    }

    // Print to File in the print dialog with `typed` as the file's name and Print pressed, every box
    // over the dialog answered with `answer` (one without that button with its own); the dialog is
    // cancelled if it stayed open. The boxes' texts.
    QStringList printToFile(const report::Document& doc, const QString& typed, QMessageBox::StandardButton answer)
    {
        QObject scope; // the timers below end with the call
        QStringList boxes;
        bool watching = true, shown = false;
        std::function<void()> answerBoxes = [&] {
            if (!watching)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                if (QAbstractButton* asked = box->button(answer))
                    asked->click();
                else
                    box->defaultButton() ? box->defaultButton()->click() : box->accept();
            }
            QTimer::singleShot(10, &scope, answerBoxes);
        };
        std::function<void()> print = [&] {
            auto* p = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!p) {
                QTimer::singleShot(10, &scope, print);
                return;
            }
            shown = true;
            auto* printers = p->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = p->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = p->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (printers && name && buttons) {
                printers->setCurrentIndex(printers->count() - 1); // the file
                name->setText(typed);
                QTimer::singleShot(0, &scope, answerBoxes);
                buttons->button(QDialogButtonBox::Ok)->click();
            } else {
                ADD_FAILURE() << "the print dialog has no printer list, file name or buttons";
            }
            watching = false;
            if (p->isVisible())
                p->reject();
        };
        QTimer::singleShot(0, &scope, print);
        QString error;
        EXPECT_TRUE(report::printWithDialog(doc, nullptr, &error)) << error.toStdString();
        watching = false;
        EXPECT_TRUE(shown) << "no print dialog";
        return boxes;
    }

    testsupport::Session s;
    QString folder, previous;
    QStringList held;
};

std::shared_ptr<report::Document> onePage()
{
    auto doc = std::make_shared<report::Document>();
    doc->title = QStringLiteral("Stock");
    doc->pages.push_back({});
    return doc;
}

TEST_F(FileDialogsTest, ThePreviewsExportListsTheProgramFolderAndTheLocksStay)
{
    report::ReportPreview preview(onePage());
    preview.show();
    uitest::settle();
    const bool seen = onModal<QFileDialog>([&] { preview.exportWithDialog(); }, [&](QFileDialog* d) {
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), folder);
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        d->setViewMode(QFileDialog::Detail);
        d->setDirectory(folder); // listed again should it have been before the spy
        waitListed(model, loaded);
        expectLocked("with the Export dialog open");
    });
    EXPECT_TRUE(seen);
    expectLocked("after the Export dialog");
}

// Qt's print dialog completes a typed file name over the folder, and its "..." opens a file dialog
// of Qt's own there.
TEST_F(FileDialogsTest, ThePrintDialogsFileNameAndItsOwnFileDialogKeepTheLocks)
{
    report::setPrintDialogRunner({});
    report::Document doc = *onePage();
    QString error;
    const bool seen = onModal<QPrintDialog>([&] { report::printWithDialog(doc, nullptr, &error); }, [&](QPrintDialog* p) {
        auto* printers = p->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = p->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(name, nullptr);
        // The last printer is the file.
        printers->setCurrentIndex(printers->count() - 1);
        uitest::settle();
        ASSERT_TRUE(name->isEnabled());
        QCompleter* completer = name->completer();
        ASSERT_NE(completer, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(completer->model());
        ASSERT_NE(model, nullptr);
        // What the completion does as a name is typed into the folder: the folder's entries fetched.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        model->fetchMore(model->index(folder));
        waitListed(model, loaded);
        expectLocked("with the print dialog's file name completed in the folder");

        name->setText(folder + QStringLiteral("/Stock.pdf"));
        auto* browse = p->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
        ASSERT_NE(browse, nullptr);
        const bool browsed = onModal<QFileDialog>([&] { browse->click(); }, [&](QFileDialog* d) {
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), folder);
            auto* dialogModel = d->findChild<QFileSystemModel*>();
            ASSERT_NE(dialogModel, nullptr);
            QSignalSpy dialogLoaded(dialogModel, &QFileSystemModel::directoryLoaded);
            d->setViewMode(QFileDialog::Detail);
            d->setDirectory(folder);
            waitListed(dialogModel, dialogLoaded);
            expectLocked("with the print dialog's file dialog open");
        });
        EXPECT_TRUE(browsed);
    });
    EXPECT_TRUE(seen);
    expectLocked("after the print dialog");
}

// Print to a file named as a database file the program holds (or its -shm), picked or typed, or
// reached by another way (a linked folder, a link, a second name), and Print pressed: Qt's dialog
// would open the file to append and close it before it asks whether to overwrite it, and on Yes
// print a PDF over it. The dialog refuses the file before Qt's test, with Export's message, and
// stays open; whatever the clerk would answer, the locks stay and the file is as it was.
TEST_F(FileDialogsTest, ThePrintDialogRefusesAHeldDatabaseFileAsItsOutput)
{
    report::setPrintDialogRunner({});
    const QString year = QFileInfo(s.year.path()).canonicalFilePath();
    ASSERT_TRUE(held.contains(year) && held.contains(year + QStringLiteral("-shm"))) << held.join(u' ').toStdString();
    struct Case {
        QString typed;
        QString file;
    };
    QList<Case> cases = {
        {year, year},                                                     // as the "..." dialog puts it
        {year + QStringLiteral("-shm"), year + QStringLiteral("-shm")},
        {QFileInfo(year).fileName(), year},                               // typed: from the program folder
    };
    for (const testsupport::LinkedFile& l : testsupport::linksToHeldFile(year, folder + QStringLiteral("/links")))
        cases.append({l.path, l.file});
    // ".." after a link to the program folder leaves the folder the link leads to, as the system
    // opens the name; cleaned as text it would name a file that is not there.
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/links/deep")));
    const QString beside = QStringLiteral("links/deep/../") + QFileInfo(folder).fileName() + u'/' + QFileInfo(year).fileName();
    ASSERT_FALSE(QFileInfo::exists(QDir::cleanPath(folder + u'/' + beside)));
    cases.append({folder + u'/' + beside, year});
    cases.append({beside, year}); // typed: from the program folder
    report::Document doc = *onePage();
    for (const auto& c : cases) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            SCOPED_TRACE(QStringLiteral("%1, answering %2").arg(c.typed, answer == QMessageBox::Yes ? "Yes" : "No").toStdString());
            // The -shm is never read outside SQLite: its size and time stand for its bytes.
            const bool shm = c.file.endsWith(QStringLiteral("-shm"));
            QByteArray before;
            if (!shm) {
                ASSERT_TRUE(db::readFileBytes(c.file, &before));
            }
            const QFileInfo was(c.file);
            const qint64 size = was.size();
            const QDateTime modified = was.lastModified();

            const QStringList boxes = printToFile(doc, c.typed, answer);
            EXPECT_EQ(boxes.join(u'|').toStdString(),
                      QStringLiteral("The file %1 is a database file and can not be replaced.").arg(QFileInfo(c.typed).fileName()).toStdString());
            expectLocked("after the print dialog");
            const QFileInfo now(c.file);
            EXPECT_EQ(now.size(), size);
            EXPECT_EQ(now.lastModified(), modified);
            if (!shm) {
                QByteArray after;
                ASSERT_TRUE(db::readFileBytes(c.file, &after));
                EXPECT_TRUE(after == before);
            }
        }
    }
}

// Print to a file named as a named pipe (or a link to one, or a folder) and Print pressed: Qt's test
// would open the pipe and wait for a reader for good. The dialog refuses it first, at once, with the
// writer's words, and stays open.
TEST_F(FileDialogsTest, ThePrintDialogRefusesANamedPipeAsItsOutputAtOnce)
{
    report::setPrintDialogRunner({});
    const QString pipe = folder + QStringLiteral("/Stock.pdf"), link = folder + QStringLiteral("/ToStock.pdf"),
                  sub = folder + QStringLiteral("/Reports");
    ASSERT_TRUE(testsupport::makeNamedPipe(pipe));
    ASSERT_TRUE(QFile::link(QStringLiteral("Stock.pdf"), link));
    ASSERT_TRUE(QDir().mkpath(sub));
    const struct {
        QString typed;
        const char* says;
    } cases[] = {{pipe, "Is a named pipe"}, {link, "Is a named pipe"}, {sub, "Is a directory"}};
    report::Document doc = *onePage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QStringList boxes;
        EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { boxes = printToFile(doc, c.typed, QMessageBox::Yes); }))
            << "the pipe was opened";
        EXPECT_EQ(boxes.join(u'|').toStdString(),
                  QStringLiteral("The file %1 cannot be written: %2").arg(c.typed, QString::fromLatin1(c.says)).toStdString());
        EXPECT_FALSE(QFileInfo(pipe).isFile());
        expectLocked("after the print dialog");
    }
}

// Export named as a named pipe, Qt's "replace?" answered Yes: the writer refuses it at once with its
// words, and the pipe stays.
TEST_F(FileDialogsTest, ExportRefusesANamedPipeAtOnce)
{
    const QString pipe = folder + QStringLiteral("/Stock.pdf");
    ASSERT_TRUE(testsupport::makeNamedPipe(pipe));
    report::ReportPreview preview(onePage());
    preview.show();
    uitest::settle();
    QObject scope; // the timer below ends with the test
    QStringList boxes;
    bool named = false;
    std::function<void()> answer = [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
        } else if (auto* d = qobject_cast<QFileDialog*>(w); d && !named) {
            named = true;
            d->selectFile(pipe);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        }
        QTimer::singleShot(10, &scope, answer);
    };
    QTimer::singleShot(0, &scope, answer);
    EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { preview.exportWithDialog(); })) << "the pipe was opened";
    EXPECT_TRUE(named);
    EXPECT_EQ(boxes.value(boxes.size() - 1).toStdString(),
              QStringLiteral("The file %1 cannot be written: Is a named pipe").arg(pipe).toStdString())
        << boxes.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    expectLocked("after Export");
}

// Export named as a held file by another way (a linked folder, a link, a second name), Qt's
// "replace?" answered Yes: the writer refuses it with its message, the locks stay and the file is as
// it was.
TEST_F(FileDialogsTest, ExportRefusesAHeldFileReachedByAnotherName)
{
    report::ReportPreview preview(onePage());
    preview.show();
    uitest::settle();
    for (const testsupport::LinkedFile& l : testsupport::linksToHeldFile(s.year.path(), folder + QStringLiteral("/links"))) {
        SCOPED_TRACE(l.what.toStdString());
        const QString before = testsupport::fileState(l.file);
        QObject scope; // the timer below ends with the case
        QStringList boxes;
        bool named = false;
        std::function<void()> answer = [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->defaultButton() ? box->defaultButton()->click() : box->accept();
            } else if (auto* d = qobject_cast<QFileDialog*>(w); d && !named) {
                named = true;
                d->selectFile(l.path);
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            }
            QTimer::singleShot(10, &scope, answer);
        };
        QTimer::singleShot(0, &scope, answer);
        preview.exportWithDialog();
        EXPECT_TRUE(named);
        EXPECT_EQ(boxes.value(boxes.size() - 1).toStdString(),
                  QStringLiteral("The file %1 is a database file and can not be replaced.").arg(QFileInfo(l.path).fileName()).toStdString())
            << boxes.join(u'|').toStdString();
        expectLocked("after Export");
        EXPECT_EQ(testsupport::fileState(l.file), before);
    }
}

// Where Qt has no test of the print dialog's file to call, the dialog's own asks Qt's question in its
// words: a file that is there is replaced only on Yes, a new one is written without a question. A
// folder or a held database file is still refused first, with no question asked.
TEST_F(FileDialogsTest, WithoutQtsTestThePrintDialogStillAsksBeforeReplacingAFile)
{
    report::setPrintDialogRunner({});
    report::setPrintDialogOwnChecks(true);
    struct Restore {
        ~Restore() { report::setPrintDialogOwnChecks(false); }
    } restore;
    const QString there = folder + QStringLiteral("/Stock.pdf"), fresh = folder + QStringLiteral("/New.pdf"),
                  sub = folder + QStringLiteral("/Reports"), year = QFileInfo(s.year.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString replace = QStringLiteral("%1 already exists.\nDo you want to overwrite it?");
    const struct {
        QString typed;
        QMessageBox::StandardButton answer;
        QString boxes;
        bool printed;
    } cases[] = {
        {there, QMessageBox::No, replace.arg(there), false},
        {there, QMessageBox::Yes, replace.arg(there), true},
        {fresh, QMessageBox::No, QString(), true},
        {sub, QMessageBox::Yes, QStringLiteral("The file %1 cannot be written: Is a directory").arg(sub), false},
        {year, QMessageBox::Yes,
         QStringLiteral("The file %1 is a database file and can not be replaced.").arg(QFileInfo(year).fileName()), false},
    };
    report::Document doc = *onePage();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, answering %2").arg(c.typed, c.answer == QMessageBox::Yes ? "Yes" : "No").toStdString());
        QFile::remove(fresh);
        QFile old(there);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("keep me");
        old.close();
        const QString before = testsupport::fileState(year);

        EXPECT_EQ(printToFile(doc, c.typed, c.answer).join(u'|').toStdString(), c.boxes.toStdString());
        EXPECT_EQ(testsupport::fileBytes(c.typed).startsWith("%PDF-"), c.printed);
        if (c.typed != there) {
            EXPECT_EQ(testsupport::fileBytes(there), QByteArray("keep me"));
        }
        expectLocked("after the print dialog");
        EXPECT_EQ(testsupport::fileState(year), before);
    }
}

// The merge's folder tree shows folders only, but its model lists every file of the folder it opens.
TEST_F(FileDialogsTest, TheMergesFolderTreeKeepsTheLocks)
{
    auto* form = new frmMergeWIP(s.windowBooks());
    auto* model = form->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    ASSERT_TRUE(uitest::showActive(form));
    // Listed as the tree opens on the program folder; fetched here should that have come before the spy.
    model->fetchMore(model->index(folder));
    waitListed(model, loaded);
    expectLocked("with the merge's folder tree on the program folder");
    delete form;
    uitest::settle();
    expectLocked("after the merge window");
}

} // namespace
