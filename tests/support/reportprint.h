#pragma once

#include "platform/report/job.h"
#include "reports/common/printrequests.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Runs a report request into a file; the file's text when it is a text file.
inline QString PrintRequestToFile(const ReportRequest& request, const QString& path)
{
    report::ReportJob job;
    ApplyReportRequest(job, request);
    job.setDestination(report::Destination::File);
    job.setPrintFileName(path);
    EXPECT_TRUE(job.run()) << qPrintable(job.lastError());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return path.endsWith(u".txt") ? QString::fromUtf8(f.readAll()) : QString();
}
