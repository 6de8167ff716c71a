#include "reports/common/forms/reportoutput.h"

#include "core/messages.h"
#include "platform/report/outputfile.h"
#include "platform/report/printfile.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QFileInfo>

ReportOutput::ReportOutput(QWidget* form, const QString& frameName, const QString& frameCaption, const QString& folder)
    : frame(ui::make<QGroupBox>(form, frameName)),
      optScreen(ui::make<QRadioButton>(frame, QStringLiteral("optScreen"), QStringLiteral("&Screen"))),
      optPrinter(ui::make<QRadioButton>(frame, QStringLiteral("optPrinter"), QStringLiteral("&Printer"))),
      optFile(ui::make<QRadioButton>(frame, QStringLiteral("optFile"), QStringLiteral("&File"))),
      txtFileName(ui::make<QLineEdit>(form, QStringLiteral("txtFileName"))),
      m_form(form), m_folder(folder)
{
    frame->setTitle(frameCaption);
    // room for a file name with its folder, not a few letters of it
    txtFileName->setMinimumWidth(txtFileName->fontMetrics().averageCharWidth() * 40);
    optScreen->setChecked(true);
    ui::layout::Row{optScreen, optPrinter, optFile}.attachTo(frame);
}

void ReportOutput::enableFileBoxWithFile()
{
    auto follow = [this] { txtFileName->setEnabled(optFile->isChecked()); };
    for (QRadioButton* o : {optScreen, optPrinter, optFile})
        QObject::connect(o, &QRadioButton::toggled, m_form, follow);
    follow();
}

bool ReportOutput::applyDestination(report::ReportControl& cr) const
{
    if (optPrinter->isChecked()) {
        cr.setDestination(report::Destination::Printer);
        return true;
    }
    if (!optFile->isChecked()) {
        cr.setDestination(report::Destination::Window);
        return true;
    }
    const QString typed = txtFileName->text().trimmed();
    if (typed.isEmpty()) {
        ShowMessage(QStringLiteral("Please enter correct file name."), MsgOkOnly | fileNameIcon, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return false;
    }
    // A name without a folder lands in the program folder.
    const QString printFile = printFileFor ? printFileFor(typed)
                                           : QDir(m_folder).absoluteFilePath(QDir::fromNativeSeparators(typed));
    // The checks look at the file the run writes, which is named as typed unless the dialog adds
    // to the name.
    const QString path = report::printFilePath(printFile);
    const QString named = printFileFor ? QFileInfo(path).fileName() : typed;
    // What the writer will refuse is told before asking whether to replace it.
    if (const QString refused = report::refusedOutputFile(path); !refused.isEmpty()) {
        ShowMessage(refused, MsgOkOnly | MsgExclamation, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return false;
    }
    if (QFileInfo::exists(path) &&
        ShowMessage(QStringLiteral("The file ") + named + QStringLiteral(" already exists. Do you want to replace it?"),
                    MsgYesNo | MsgQuestion | MsgDefaultButton2, QStringLiteral("Report View")) != MsgYes) {
        txtFileName->setFocus();
        return false;
    }
    cr.setDestination(report::Destination::File);
    cr.setPrintFileName(printFile);
    return true;
}

QString FileWrittenMessage(const QString& path)
{
    return QStringLiteral("Report Transferd in ' ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" ' File Successfully.");
}

bool RunReportRequest(report::ReportControl& cr, const ReportRequest& request, const QString& fileMessageTitle)
{
    ApplyReportRequest(cr, request);
    if (!cr.run())
        return false;
    // A file leaves nothing on screen: say where it went.
    if (!cr.writtenFile().isEmpty())
        ShowMessage(FileWrittenMessage(cr.writtenFile()), MsgInformation, fileMessageTitle);
    return true;
}
