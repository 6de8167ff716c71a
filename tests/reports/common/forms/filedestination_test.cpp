// A report sent to a file says where it went, whichever report it is: once the file is written an
// information box names it with its folder. A run that writes nothing says nothing of a file, and
// the question about replacing a file asks about the file the run would write.

#include "core/globals.h"
#include "platform/ui/ui_test_util.h"
#include "reports/common/forms/reportoutput.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class FileDestination : public testsupport::WithMainWindow<testsupport::DemoBooks, testsupport::AllMenus> {
protected:
    // The report dialog of the menu item, opened as the clerk opens it.
    QWidget* open(const char* item, const char* form)
    {
        main->trigger(QString::fromLatin1(item));
        flush();
        return main->loadedForm(QString::fromLatin1(form));
    }
    template <class T>
    static T* control(QWidget* dlg, const char* name)
    {
        T* c = dlg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // File chosen, the name typed over what the box held, Ok pressed; the boxes that follow are
    // answered in turn.
    static void printToFile(QWidget* dlg, const char* fileBox, const QString& name)
    {
        QRadioButton* file = control<QRadioButton>(dlg, "optFile");
        uitest::click(file, QPoint(file->height() / 2, file->height() / 2)); // on its circle
        ASSERT_TRUE(file->isChecked());
        typeInto(control<QLineEdit>(dlg, fileBox), name);
        uitest::click(control<QPushButton>(dlg, "cmdOk"));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(data);
    }
};

} // namespace

TEST(FileWrittenMessage, NamesTheFileWithItsFolder)
{
    EXPECT_EQ(FileWrittenMessage(QStringLiteral("/srv/stock/2024/grn.txt")),
              QStringLiteral("Report Transferd in ' /srv/stock/2024/grn.txt ' File Successfully."));
}

// The BOM register adds ".Txt" to the typed name: the file it writes is the one named, and the one
// asked about when it is there already; a file of the bare name is none of its business.
TEST_F(FileDestination, TheBomRegisterNamesTheTxtFileItWroteAndAsksOnlyAboutThatFile)
{
    QWidget* dlg = open("mnuRctPrdnBOM2", "RptIsuRecProdBom");
    ASSERT_TRUE(dlg);
    const QString written = QDir(gAppPath).filePath(QStringLiteral("bomreg.Txt"));
    write(QDir(gAppPath).filePath(QStringLiteral("bomreg")), "not the register");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        printToFile(dlg, "TxtFilename", QStringLiteral("bomreg"));
        ASSERT_EQ(boxes.seen().size(), 1) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.seen()[0].text, FileWrittenText(written));
        EXPECT_EQ(boxes.seen()[0].icon, int(ui::Information));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Stock Transfer Out Report ( To File )"));
    }
    EXPECT_TRUE(bytes(written).contains("Recive From Production (Bom) Report"));
    EXPECT_EQ(bytes(QDir(gAppPath).filePath(QStringLiteral("bomreg"))), QByteArray("not the register"));

    // Run again under the same name: the register's own file is asked about. No keeps it and
    // says nothing of a file; Yes writes it and says so.
    write(written, "kept");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        printToFile(dlg, "TxtFilename", QStringLiteral("bomreg"));
        EXPECT_EQ(boxes.texts(), QStringList{"The file bomreg.Txt already exists. Do you want to replace it?"});
    }
    EXPECT_EQ(bytes(written), QByteArray("kept"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes).answer(ui::Answer::Ok);
        printToFile(dlg, "TxtFilename", QStringLiteral("bomreg"));
        EXPECT_EQ(boxes.texts(),
                  (QStringList{"The file bomreg.Txt already exists. Do you want to replace it?", FileWrittenText(written)}));
    }
    EXPECT_TRUE(bytes(written).contains("Recive From Production (Bom) Report"));
}

// A register of the run framework: the file with its folder under the report dialogs' title; a
// file that cannot be written gives one message and no run.
TEST_F(FileDestination, ARegisterNamesTheFileItWroteAndAFailedRunNone)
{
    QWidget* dlg = open("mnu1DtWs3", "RptWIPDatewise");
    ASSERT_TRUE(dlg);
    const QString written = QDir(gAppPath).filePath(QStringLiteral("dispatches.txt"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        printToFile(dlg, "txtFileName", QStringLiteral("dispatches.txt"));
        ASSERT_EQ(boxes.seen().size(), 1) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.seen()[0].text, FileWrittenText(written));
        EXPECT_EQ(boxes.seen()[0].icon, int(ui::Information));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Informative message"));
    }
    EXPECT_FALSE(bytes(written).isEmpty());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        printToFile(dlg, "txtFileName", QStringLiteral("no such folder/dispatches.txt"));
        ASSERT_EQ(boxes.seen().size(), 1) << boxes.texts().join('|').toStdString();
        // Refused before the run, by the check the writer makes.
        EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("The file "))) << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.endsWith(QStringLiteral("cannot be written: No such file or directory")))
            << boxes.seen()[0].text.toStdString();
    }
}
