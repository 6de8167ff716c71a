#include "platform/ui/filedialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace ui {

namespace {

class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        return icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
        // By the extension only: matching by content would open the file.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (!mime.isDefault())
            return mime.comment();
        return info.suffix().isEmpty() ? QCoreApplication::translate("QAbstractFileIconProvider", "File")
                                       : QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(info.suffix());
    }
};

// Every dialog is polished before its first showing, before the event loop hands its folder model
// what it listed: the dialogs Qt makes itself get the name-only icons there.
class DialogPolish : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && qobject_cast<QDialog*>(watched))
            keepFileLocks(watched);
        return false;
    }
};

void guardFileDialogs()
{
    // A desktop's own dialog would read the folder's files in this process.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new DialogPolish(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(guardFileDialogs)

QAbstractFileIconProvider* nameOnlyIconProvider()
{
    static NameOnlyIconProvider* provider = new NameOnlyIconProvider; // outlives every model
    return provider;
}

void keepFileLocks(QObject* root)
{
    if (!root)
        return;
    QAbstractFileIconProvider* names = nameOnlyIconProvider();
    auto give = [names](QObject* o) {
        if (auto* d = qobject_cast<QFileDialog*>(o)) {
            if (d->iconProvider() != names)
                d->setIconProvider(names);
        } else if (auto* m = qobject_cast<QFileSystemModel*>(o)) {
            if (m->iconProvider() != names)
                m->setIconProvider(names);
        }
    };
    give(root);
    for (QFileDialog* d : root->findChildren<QFileDialog*>())
        give(d);
    for (QFileSystemModel* m : root->findChildren<QFileSystemModel*>())
        give(m);
}

namespace {

// The extension of a filter's first pattern ("PDF file (*.pdf)": "pdf"), empty when it names none.
QString suffixOfFilter(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(u'('), close = filter.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QString first = patterns.split(u' ', Qt::SkipEmptyParts).value(0);
    const QString suffix = first.startsWith(QStringLiteral("*.")) ? first.mid(2) : QString();
    return suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'[') ? QString() : suffix;
}

// A name typed without an extension gets the chosen type's before the dialog asks whether the file
// is there to replace, so the name it asks about is the name it returns. Taken when the name is
// accepted, from the filter chosen then, however it was chosen.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        setDefaultSuffix(suffixOfFilter(selectedNameFilter()));
        QFileDialog::accept();
    }
};

} // namespace

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter)
{
    SaveDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    keepFileLocks(&dialog); // before it lists a folder
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace ui
