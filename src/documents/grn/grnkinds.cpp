/*
 * Builds the settings of the goods-receipt kinds. receiptFamilyKind fills what all receipt kinds
 * share, grn adds the edit password and turns date presetting off, and onLoan adds plain linked
 * quantities. plainGrnKinds keeps the five kinds in one list, which plainGrnKind searches.
 */
#include "documents/grn/grnkinds.h"

DocumentKindSettings receiptFamilyKind(const QString& formName, int docId, const QString& caption)
{
    DocumentKindSettings s;
    s.formName = formName;
    s.docId = docId;
    s.caption = caption;
    s.linkLoadedCaption = caption + QStringLiteral("  (Linked)");
    s.linkedCaption = caption + QStringLiteral("   (Linked)");
    s.newQuestion = QStringLiteral("Do you want to add new GRN?");
    s.newPartyGroupId = 5;
    s.seriesPastEndToFirst = true;
    return s;
}

namespace {

DocumentKindSettings grn(const char* form, int docId, const char* caption, bool password)
{
    DocumentKindSettings s = receiptFamilyKind(QString::fromLatin1(form), docId, QString::fromLatin1(caption));
    s.editAsksPassword = password;
    s.presetsDates = false;
    return s;
}

DocumentKindSettings onLoan()
{
    DocumentKindSettings s = grn("frmGRNOnLoan", 167, "On Loan GRN", true);
    s.linkedQuantitiesPlain = true;
    return s;
}

} // namespace

const QList<DocumentKindSettings>& plainGrnKinds()
{
    // A function-local static is built once, on the first call, and then returned every time, so
    // the pointers plainGrnKind hands out stay valid.
    static const QList<DocumentKindSettings> kinds = {
        grn("frmGRNVendor", 166, "Vendor Return GRN", true),
        grn("frmGRNReSale", 127, "ReSale GRN", true),
        grn("frmGRNSalRet", 168, "Sales Return GRN", true),
        grn("frmGRNNonMst", 169, "Non Master GRN", false),
        onLoan(),
    };
    return kinds;
}

const DocumentKindSettings* plainGrnKind(const QString& formName)
{
    // The first match wins, and a name not in the list gives nullptr.
    for (const DocumentKindSettings& k : plainGrnKinds())
        if (k.formName == formName)
            return &k;
    return nullptr;
}
