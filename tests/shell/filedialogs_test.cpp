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
#include "support/session.h"
#include "support/workstations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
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
