#include "merge/documents.h"
#include "merge/run.h"

namespace merge {

namespace {

Family family(int row, const char* box, const char* caption, const char* docType, const char* name, const char* label,
              std::optional<qint64> (*run)(StepContext&, db::Error*))
{
    return {row, QString::fromLatin1(box), QString::fromLatin1(caption), QString::fromLatin1(docType),
            Step{QString::fromLatin1(name), QString::fromLatin1(label), Step::Year, run}};
}

} // namespace

const QList<Family>& TransactionFamilies()
{
    static const QList<Family> families = {
        family(1, "ChDC", "Delivery Challan", "DLCH", "MergeStockDocuments DLCH", "Delivery Challan Merged : ",
               MergeStockDocuments),
        family(2, "ChGRN", "GRN", "MRNS", "MergeStockDocuments MRNS", "GRN Merged : ", MergeStockDocuments),
        family(8, "ChOpStk", "Opening Stock", "", "MergeOpeningStock", "Opening Stock Merged : ", MergeOpeningStock),
        family(10, "ChExStk", "Excess of Stock", "EXST", "MergeStockAdjustments EXST", "Excess of Stock Merged : ",
               MergeStockAdjustments),
        family(11, "ChShStk", "Shortage of Stock", "SHST", "MergeStockAdjustments SHST", "Shortage of Stock Merged : ",
               MergeStockAdjustments),
    };
    return families;
}

} // namespace merge
