#pragma once
// Lays fetched rows out into pages (used by the engine).

#include "platform/report/document.h"
#include "platform/report/engine.h"

#include <QHash>
#include <vector>

namespace report {

struct ReportData {
    const ReportDef* def = nullptr;
    std::vector<std::vector<Value>> rows; // in report order; columns by Expr::slot
    QHash<QString, Value> formulas;       // set by the program, by upper-case name
    int linkSlot = -1;                    // subreport: the column of its link field
    int masterSlot = -1;                  // subreport: the main report's column it is linked to
};

// The key under which a linked value is matched (a number stored as text matches the number).
QString linkKey(const Value& v);

bool layoutReport(const Template& t, ReportData& main, std::vector<ReportData>& subs, const ProgressFn& progress,
                  Document& out, QString* error, bool* cancelled);

} // namespace report
