#pragma once
// File dialogs and folder models that never open a database file this process holds.
//
// Qt's file dialog and folder model guess the type of a file whose name ends in an extension they
// do not know by reading its first bytes; closing that descriptor drops every POSIX lock the
// process holds on the file, SQLite's included (another workstation then takes itself for the last
// user and deletes the live log). A folder model does it for every entry of a folder it lists, also
// when it shows folders only. Here every icon and type comes from the name alone, and the dialogs
// are always Qt's own (a desktop's dialog would read the folder in this process by its own rules).
//
// ui::getSaveFileName is the program's dialog for a file to write; keepFileLocks gives a folder
// model, or every file dialog and folder model inside a window (Qt's print dialog completes its
// file name over the folder), the name-only icons. Every dialog the application polishes gets
// them too, so a file dialog Qt opens by itself (the print dialog's "...") keeps the locks as well.

#include <QString>

class QAbstractFileIconProvider;
class QObject;
class QWidget;

namespace ui {

// Icons and types from the file's name and whether it is a folder, nothing read from the file.
QAbstractFileIconProvider* nameOnlyIconProvider();

// Gives `root` (a file dialog or folder model) and every file dialog and folder model inside it
// the name-only icons. Call it before the event loop runs with the model listing a folder.
void keepFileLocks(QObject* root);

// A file name to write, chosen in the program's file dialog (as QFileDialog::getSaveFileName);
// empty when cancelled. A name typed without a '.' gets the extension of the chosen filter's first
// pattern before the dialog asks whether to replace the file: write the name returned, as it is.
// `selectedFilter` (when given) picks the filter shown first and is set to the one chosen.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter = nullptr);

} // namespace ui
