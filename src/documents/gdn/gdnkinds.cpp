/*
 * Builds the six goods-dispatch kinds once and hands them out as a list or by form name. gdn lays
 * captions, the link draw, the header and the line rules over dispatchFamilyKind's shared
 * settings. header and strictBoxes pick the labels and the required boxes by Screen. withGrid
 * edits a copy of a kind's dispatch section, and makeKinds sets each kind's grid and rule
 * differences on top. Both the kind list and the writer steps are held in function-local statics,
 * so pointers from dispatchKind stay valid and every kind shares one steps object.
 */
#include "documents/gdn/gdnkinds.h"

#include "core/dockinds.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/stockwriter.h"

namespace {

// Rejection serves the two rejection notes, ProcessReturn the process return, and Plain the
// chargeable, returnable and on loan notes.
enum class Screen { Rejection, ProcessReturn, Plain };

// Each entry pairs a box's object name with its prompt text.
QList<StrictBox> strictBoxes(Screen screen)
{
    QList<StrictBox> boxes;
    // Rejection screens also list the DC number box, so they start with three boxes and the others
    // with two.
    if (screen == Screen::Rejection)
        boxes = {{QStringLiteral("TxtOrderNo"), QStringLiteral("Enter RCIA No.")},
                 {QStringLiteral("txtInvNo"), QStringLiteral("Enter Invoice No.")},
                 {QStringLiteral("txtDCNo"), QStringLiteral("Enter DC No.")}};
    else
        boxes = {{QStringLiteral("TxtOrderNo"), QStringLiteral("Enter Order No.")},
                 {QStringLiteral("txtInvNo"), QStringLiteral("Enter invoice No.")}};
    // The LR, vehicle, transport and remark boxes are appended in either case, so a rejection
    // screen ends with seven entries and the others with six.
    return boxes + QList<StrictBox>{{QStringLiteral("txtLRNo"), QStringLiteral("Enter LR No.")},
                                    {QStringLiteral("txtVehNo"), QStringLiteral("Enter Vehicle No.")},
                                    {QStringLiteral("txtTnpt"), QStringLiteral("Enter Transport name.")},
                                    {QStringLiteral("txtRmk"), QStringLiteral("Enter document remark.")}};
}

HeaderVariant header(Screen screen)
{
    // Fields the switch leaves unset keep HeaderVariant's defaults, so the Plain screen changes
    // only the invoice labels and turns off the DC box.
    HeaderVariant h;
    h.invoice = true;
    switch (screen) {
    case Screen::Rejection:
        h.orderLabel = QStringLiteral("RCIA No");
        h.orderDateLabel = QStringLiteral("RCIA Date");
        h.invoiceLabel = QStringLiteral("INV/57F4 No");
        h.invoiceDateLabel = QStringLiteral("Invoice Date");
        h.dcLabel = QStringLiteral("DC No");
        h.dcDateLabel = QStringLiteral("DC Date");
        // Only the rejection screen turns on the type box here; the chargeable kind turns on
        // invoice selection on focus later in makeKinds.
        h.type = true;
        h.invoiceSelectsOnFocus = true;
        break;
    case Screen::ProcessReturn:
        h.invoiceLabel = QStringLiteral("Linked Doc No.");
        h.invoiceDateLabel = QStringLiteral("Date");
        h.dcLabel = QStringLiteral("DC No.");
        h.dcDateLabel = QStringLiteral("Date");
        // The process return relabels the invoice pair as the linked document, places the DC box
        // after the vehicle, and turns off DC selection on focus.
        h.dcAfterVehicle = true;
        h.dcSelectsOnFocus = false;
        break;
    case Screen::Plain:
        h.invoiceLabel = QStringLiteral("Invoice No");
        h.invoiceDateLabel = QStringLiteral("Invoice Date");
        h.dc = false;
        break;
    }
    return h;
}

// `linkGap`: the blanks before "(Linked)" in the stored linked caption.
DocumentKindSettings gdn(const char* form, int docId, const char* caption, Screen screen, int linkGap)
{
    const QString c = QString::fromLatin1(caption);
    DocumentKindSettings s = dispatchFamilyKind(QString::fromLatin1(form), docId);
    s.caption = c;
    // linkGap sets the blanks before "(Linked)". For example, "GDN - Returnable" with a gap of 1
    // gives "GDN - Returnable (Linked)", while a gap of 3 puts three blanks there.
    s.linkedCaption = c + QString(linkGap, u' ') + QStringLiteral("(Linked)");
    // The loaded-link caption uses two blanks whatever linkGap is; the returnable kind overrides
    // it in makeKinds.
    s.linkLoadedCaption = c + QStringLiteral("  (Linked)");
    // The screen also decides which of the source's boxes a Load From Link copies.
    s.linkDraw = DispatchLinkDraw(screen == Screen::Rejection       ? LinkCopy::DispatchRejection
                                  : screen == Screen::ProcessReturn ? LinkCopy::DispatchProcessReturn
                                                                    : LinkCopy::DispatchPlain);
    s.dcMaxLength = 0;
    s.presetsDates = false; // but the process return's
    s.header = header(screen);
    // Every kind starts out refusing to issue stock; only the process return switches to BySetting
    // in makeKinds.
    s.rules.issueStock = IssueStock::Refused;
    s.rules.keepsBill = true;
    s.rules.strictPacking = true;
    s.rules.strictBoxes = strictBoxes(screen);
    return s;
}

// The kind with its dispatch section changed as `change` says.
template <class Change>
DocumentKindSettings withGrid(DocumentKindSettings s, Change change)
{
    // The kind must already hold a DispatchSettings section, since the pointer is dereferenced;
    // dispatchFamilyKind sets an empty one. The copy is changed and set back into the kind, which
    // is taken by value.
    DispatchSettings d = *s.section<DispatchSettings>();
    change(d.grid);
    s.sections.set(d);
    return s;
}

QList<DocumentKindSettings> makeKinds()
{
    // The rejection notes go from the unit to the remark; the others back to the code.
    DocumentKindSettings rej = withGrid(gdn("frmGDNRej", 156, "REJECTION GOODS DISPATCH NOTE", Screen::Rejection, 3),
                                        [](DispatchGridSettings& g) { g.unitEnterColumn = 9; });
    DocumentKindSettings lineRej =
        withGrid(gdn("frmGDNLineRej", 152, "LINE REJECTION GOODS DISPATCH NOTE", Screen::Rejection, 3),
                 [](DispatchGridSettings& g) { g.unitEnterColumn = 9; });
    // Columns 7 to 9 are the rate, amount and remark in DispatchColumns' default places. Hiding
    // them leaves the unit as the last column shown, so Enter there returns to the code column.
    DocumentKindSettings prRet = withGrid(gdn("frmGDNPrRet", 173, "GDN - Process & Return", Screen::ProcessReturn, 1),
                                          [](DispatchGridSettings& g) {
                                              g.hiddenColumns = {7, 8, 9};
                                              g.unitEnterColumn = 1;
                                          });
    // Only the process return records the last document date and presets the dates, overriding
    // gdn's false.
    prRet.setsLastDocDate = true;
    prRet.presetsDates = true;
    prRet.rules.issueStock = IssueStock::BySetting;
    // The chargeable note shows every column and the Net total. It also keeps rates, applies the
    // amount rule and drops the stock line unit.
    DocumentKindSettings charge = withGrid(gdn("frmGDNCharge", 157, "CHARGEABLE GOODS DISPATCH NOTE", Screen::Plain, 3),
                                           [](DispatchGridSettings& g) {
                                               g.hiddenColumns = {};
                                               g.codeWidth = 23;
                                               g.verdana = true;
                                               g.showsNet = true;
                                           });
    charge.rules.keepsRates = true;
    charge.rules.stockLineUnit = false;
    charge.rules.amountRule = true;
    charge.header.invoiceSelectsOnFocus = true;
    // The returnable note lists the year's parties, and its loaded-link caption below has one
    // blank instead of gdn's two.
    DocumentKindSettings ret = withGrid(gdn("frmGDNReturn", 158, "GDN - Returnable", Screen::Plain, 1),
                                        [](DispatchGridSettings& g) { g.unitEnterColumn = 1; });
    ret.partiesOfYear = true;
    ret.linkLoadedCaption = QStringLiteral("GDN - Returnable (Linked)");
    // The on loan note hides the values like the process return. A product picked by name starts
    // its quantity at 1.00.
    DocumentKindSettings onLoan = withGrid(gdn("frmGDNOnLoan", 159, "ON LOAN GOODS DISPATCH NOTE", Screen::Plain, 3),
                                           [](DispatchGridSettings& g) {
                                               g.hiddenColumns = {7, 8, 9};
                                               g.unitEnterColumn = 1;
                                               g.nameEnterQuantity = QStringLiteral("1.00");
                                           });
    // dispatchKind searches the kinds in this order and returns the first one whose form name
    // matches.
    return {rej, lineRej, prRet, charge, ret, onLoan};
}

} // namespace

const QList<DocumentKindSettings>& dispatchKinds()
{
    // The static is built on the first call only. The list is never changed afterwards, so
    // references and element pointers into it stay valid.
    static const QList<DocumentKindSettings> kinds = makeKinds();
    return kinds;
}

const DocumentKindSettings* dispatchKind(const QString& formName)
{
    // The returned pointer points into the static list, so the caller must not free it; a name not
    // in the list gives nullptr.
    for (const DocumentKindSettings& k : dispatchKinds())
        if (k.formName == formName)
            return &k;
    return nullptr;
}

std::shared_ptr<const WriterSteps> dispatchWriterSteps()
{
    // Built once from a copy of the common stock writer steps, with the issued-stock check placed
    // right after the Checks step.
    static const std::shared_ptr<const WriterSteps> steps = [] {
        WriterSteps s = StockWriterSteps();
        s.insertAfter(stepname::Checks, stepname::IssuedStock,
                      [](StockSave& save) { return CheckIssuedStock(save.doc, save.ctx, save.decimals); });
        // The steps are held as a shared pointer to const, so every kind made by
        // dispatchFamilyKind shares the same unchangeable steps.
        return std::make_shared<const WriterSteps>(std::move(s));
    }();
    return steps;
}

DocumentKindSettings dispatchFamilyKind(const QString& formName, int docId)
{
    // Holds the settings common to every delivery-challan kind; gdn and other callers override the
    // caption, header and line rules afterwards.
    DocumentKindSettings s;
    s.formName = formName;
    s.docId = docId;
    s.newQuestion = QStringLiteral("Do you want to add new delivery challan?");
    s.newPartyGroupId = 4;
    s.seriesFirst = QStringLiteral("First DC of the series");
    s.seriesLast = QStringLiteral("Last DC of the series");
    s.searchTitle = QStringLiteral("Search DC");
    s.deleteQuestion = QStringLiteral("Are you sure to delete this DC?");
    // Deleting asks for the password, and the edit password is asked last.
    s.deleteAsksPassword = true;
    s.editPasswordLast = true;
    s.transportMaxLength = 50;
    s.docNoTakesDotAndSlash = false;
    s.savePrintCaption = QStringLiteral("S&ave&&Print");
    s.rules.acceptedMovesStock = false;
    s.rules.quantityMessage = QStringLiteral("Quantity can not be zero.");
    s.rules.writerSteps = dispatchWriterSteps();
    // Numbered over the company's shared dispatch series when GDNSr lists the kind.
    s.rules.numberSeries = [](const Books& ctx, int docId, bool* failed) { return GetGDNSeriesFilter(ctx, docId, failed); };
    // The other documents sharing the number series come from GetOtherGDNDocFilter. A failed read
    // is reported through `failed`.
    s.rules.seriesPartners = [](const Books& ctx, int docId, bool* failed) { return GetOtherGDNDocFilter(ctx, docId, failed); };
    // An empty dispatch section is set here so that withGrid and the grid always find one to read.
    s.sections.set(DispatchSettings{});
    return s;
}

std::shared_ptr<const LinkDraw> DispatchLinkDraw(LinkCopy copy)
{
    // Linked lines are drawn by LinkedDispatchLines, with `copy` choosing which boxes are taken
    // from the source document.
    return std::make_shared<const LinkDraw>(LinkDraw{LinkedDispatchLines, copy, QStringLiteral("(Show in grid) ")});
}
