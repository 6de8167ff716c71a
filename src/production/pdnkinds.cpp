#include "production/pdnkinds.h"

#include "production/bomentry.h"
#include "production/pdnsave.h"
#include "production/productiondelete.h"

namespace {

DocumentKindSettings production(int docId, const char* caption)
{
    DocumentKindSettings s;
    s.formName = QStringLiteral("frmIsuRecPdn");
    s.docId = docId;
    s.caption = QString::fromLatin1(caption);
    s.newQuestion = QStringLiteral("Do you want to add new Document?");
    s.seriesFirst = QStringLiteral("First DC of the series");
    s.seriesLast = QStringLiteral("Last DC of the series");
    s.searchTitle = QStringLiteral("Search DC");
    s.deleteQuestion = QStringLiteral("Are you sure to delete this Document?");
    s.deleteAsksPassword = true;
    s.newPartyGroupId = 4;
    s.docNoTakesDotAndSlash = false;
    s.presetsDates = false;
    s.savePrintCaption = QStringLiteral("S&ave&&Print");
    // The party list: every party group (PartyList), as the party check takes them.
    s.header.dc = false;
    s.header.shipping = false;
    s.header.link = false;
    // An issue moves its quantity; a receipt its OK quantity.
    s.rules.acceptedMovesStock = docId == 180;
    s.rules.keepsRates = true;
    // An issue is tested against the stock inside its save as well, where the company refuses a
    // short issue: two workstations cannot both take the last units.
    s.rules.issueStock = docId == 179 ? IssueStock::BySetting : IssueStock::Untested;
    s.rules.partyRequired = false;
    s.rules.quantityMessage = QStringLiteral("Quantity Ok can not be zero.");
    s.rules.strictBoxes = {};
    s.rules.changeAllowed = AutomaticEntryAllowsChange;
    s.rules.deleteDocument = DeleteProductionDocument;
    s.rules.writerSteps = ProductionWriterSteps(docId);
    return s;
}

} // namespace

QList<DocumentKindSettings> productionKinds()
{
    QList<DocumentKindSettings> kinds = {production(179, "Issue To Production"), production(180, "Receive From Production")};
    // Their print format reads two files of the masters; the BOM kinds' formats read five.
    using F = PrintHandover::DataFile;
    for (DocumentKindSettings& k : kinds)
        k.print.report.dataFiles = {F::Year, F::Year, F::Masters, F::Masters};
    return kinds;
}

QList<DocumentKindSettings> bomProductionKinds()
{
    QList<DocumentKindSettings> kinds;
    for (const auto& [docId, caption] : {std::pair{181, "Issue To Production with BOM "},
                                         std::pair{182, "Receive From Production with BOM "}}) {
        DocumentKindSettings s = production(docId, caption);
        s.formName = QStringLiteral("frmIsuPdnBOM");
        s.partyGroupTypes = {QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("EMPY"),
                             QStringLiteral("CUST"), QStringLiteral("SUPP")};
        // Every quantity moves stock; the saves take the bill block with them (bomsave.h), kept on
        // the document as its BomBlock section by the window's block.
        s.rules.acceptedMovesStock = false;
        s.rules.writerSteps = nullptr;
        s.rules.validate = ValidateBomDocument;
        s.rules.store = std::shared_ptr<const DocumentStore>(&BomDocumentStore(), [](const DocumentStore*) {});
        s.sections.set(BomBlockSettings{.linesShown = docId == 181});
        s.header.offersNewParty = false;
        s.header.numberLabel = QStringLiteral("Doc. No.");
        kinds << s;
    }
    return kinds;
}

const DocumentKindSettings* productionKind(int docId)
{
    static const QList<DocumentKindSettings> kinds = productionKinds() + bomProductionKinds();
    for (const DocumentKindSettings& k : kinds)
        if (k.docId == docId)
            return &k;
    return nullptr;
}
