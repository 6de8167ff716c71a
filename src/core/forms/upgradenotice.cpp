/*
 * Hooks the database upgrade watcher. When an upgrade starts it sets a wait cursor and shows a
 * modal busy dialog with no buttons, naming the file and both versions. Each working call repaints
 * without taking user input, and the finish call destroys the dialog and restores the cursor. The
 * dialog is kept in a function-local static between these calls.
 */
#include "core/forms/upgradenotice.h"

#include "platform/db/filecheck.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

namespace {

std::unique_ptr<QProgressDialog>& notice()
{
    static std::unique_ptr<QProgressDialog> dialog;
    return dialog;
}

// Repaints (the busy bar moves) without taking the user's input: the upgrade holds its file's
// transaction on this thread until it ends.
void repaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void installUpgradeNotice()
{
    db::UpgradeWatcher w;
    w.started = [](const QString& fileName, int fromVersion) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A minimum and maximum of 0 turn the progress dialog into a busy indicator.
        auto dialog = std::make_unique<QProgressDialog>(
            QStringLiteral("The database file \"%1\" is being brought up to this program's version (%2 to %3).\n"
                           "A large year takes some minutes; please wait.")
                .arg(fileName)
                .arg(fromVersion)
                .arg(db::kSchemaVersion),
            QString(), 0, 0, QApplication::activeWindow());
        dialog->setObjectName(QStringLiteral("UpgradeNotice"));
        dialog->setWindowTitle(QStringLiteral("Information message"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setCancelButton(nullptr);
        // A minimum duration of 0 shows the dialog at once, without the usual delay before it
        // appears.
        dialog->setMinimumDuration(0);
        // Auto-close and auto-reset are off, so the dialog stays up until the finish callback
        // destroys it.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->show();
        notice() = std::move(dialog);
        repaint();
    };
    w.working = repaint;
    w.finished = [](bool) {
        // Resetting the pointer deletes the dialog, which closes it; the finished flag is not
        // used.
        notice().reset();
        QApplication::restoreOverrideCursor();
    };
    db::setUpgradeWatcher(std::move(w));
}
