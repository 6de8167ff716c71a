#pragma once
// What the print dialogs share: the output frame (Screen, Printer or File, and the file name box)
// and handing a ReportRequest to the report control.

#include "reports/common/printrequests.h"
#include "platform/report/ui/reportcontrol.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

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
    // and a database file never.
    // False: nothing is to be printed.
    bool applyDestination(report::ReportControl& cr) const;

    // The icon of the empty-name message (the print dialogs show none, the report dialogs their
    // information icon).
    int fileNameIcon = 0;

private:
    QWidget* m_form;
    QString m_folder;
};

// Sets the request on the control (preview maximised) and runs it; the control reports failures.
bool RunReportRequest(report::ReportControl& cr, const ReportRequest& request);
