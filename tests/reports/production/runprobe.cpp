// A second workstation for the report tests: opens an installation's files, waits until the test
// says go and runs the production report for May into the work file (support/probe.h). It keeps
// its rows (no dialog closes) and says which run it wrote.
//
//   palmor_report_run_probe FOLDER YEARFILE

#include "core/messages.h"
#include "reports/production/productionreports.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 2, [](const QStringList& args) -> testsupport::ProbeSave {
        const QDir folder(args[0]);
        Books books = testsupport::openProbeBooks(folder, args[1]);
        if (!books.year.isOpen())
            return {};
        return [books] {
            reportrun::ReportRun run(prdnreport::PrdnTables());
            db::Error e;
            const prdnreport::PrdnChoice may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
            const auto outcome = run.run(books, [&](reportrun::RunWriter& w) { return prdnreport::FillPrdn(w, may); }, {}, &e);
            if (outcome != reportrun::RunOutcome::Done)
                return SaveResult::failed(e);
            ShowMessage(QStringLiteral("run %1").arg(run.id()));
            return SaveResult{};
        };
    });
}
