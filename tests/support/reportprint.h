#pragma once

#include "platform/report/job.h"
#include "platform/report/painter.h"
#include "reports/common/printrequests.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Runs a report request into a file; the file's text when it is a text file. Every value of the
// report must stand whole, on paper and in the text file.
inline QString PrintRequestToFile(const ReportRequest& request, const QString& path)
{
    report::ReportJob job;
    ApplyReportRequest(job, request);
    job.setDestination(report::Destination::File);
    job.setPrintFileName(path);
    EXPECT_TRUE(job.run()) << qPrintable(job.lastError());
    if (job.lastDocument()) {
        const QStringList cut = report::CutValues(*job.lastDocument());
        EXPECT_TRUE(cut.isEmpty()) << qPrintable(request.reportFile) << ":\n" << qPrintable(cut.join(u'\n'));
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return path.endsWith(u".txt") ? QString::fromUtf8(f.readAll()) : QString();
}

// What the clerk is told after a report went to the file `path`.
inline QString FileWrittenText(const QString& path)
{
    return QStringLiteral("Report Transferd in ' ") + QDir::toNativeSeparators(path) + QStringLiteral(" ' File Successfully.");
}
