#pragma once
// What the print dialogs share: the output frame (Screen, Printer or File, and the file name box)
// and handing a ReportRequest to the report control.

#include "reports/common/printrequests.h"
#include "platform/report/ui/reportcontrol.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

class ReportOutput {
public:
    // Makes the frame (with optScreen, optPrinter and optFile) and the box txtFileName on `form`.
    // A file name without a folder lands in `folder`.
    ReportOutput(QWidget* form, const QString& frameName, const QString& frameCaption, const QString& folder);

    QGroupBox* frame;
    QRadioButton* optScreen;
    QRadioButton* optPrinter;
    QRadioButton* optFile;
    QLineEdit* txtFileName;

    // The file box is enabled only while File is chosen.
    void enableFileBoxWithFile();

    // Sets the destination. File needs a name: without one "Please enter correct file name." and
    // the focus to the box; a file that is there already is replaced only when the user says so,
    // and a file the writer refuses (a database file, a name with a wildcard) is refused first,
    // with the writer's message.
    // False: nothing is to be printed.
    bool applyDestination(report::ReportControl& cr) const;

    // The icon of the empty-name message (the print dialogs show none, the report dialogs their
    // information icon).
    int fileNameIcon = 0;
    // The print file name for the typed name, for a dialog that adds to it; unset, the typed name
    // (a name without a folder in the program folder).
    std::function<QString(const QString& typed)> printFileFor;

private:
    QWidget* m_form;
    QString m_folder;
};

// What the user is told after a report went to a file: the file with its folder.
QString FileWrittenMessage(const QString& path);

// Sets the request on the control (preview maximised) and runs it; the control reports failures.
// A report written to a file is followed by FileWrittenMessage (information icon, titled
// `fileMessageTitle`).
bool RunReportRequest(report::ReportControl& cr, const ReportRequest& request,
                      const QString& fileMessageTitle = QStringLiteral("Informative message"));
