// The checks before a save: their order, messages, titles and where they point.

#include "storefixture.h"

#include <cmath>
#include <limits>

using namespace storetest;

namespace {

// One table row: a label for failure output, whether the strict checks run, the change made to a
// valid receipt, the expected messages, the title of the last message, and where the fault should
// point.
struct Case {
    const char* name;
    bool strict;
    std::function<void(StockDocument&)> change;
    QStringList messages; // what is shown, in order; empty: it passes
    QString title;
    // An empty control means the document is expected to pass. A case that shows a message but
    // leaves the control empty, such as the early date alone, therefore still expects
    // ValidateStockDocument to return true.
    CheckFault fault;
};

TEST_F(StoreTest, TheChecksRunInTheirOrderAndStopAtTheFirstFault)
{
    // Builds a change that replaces the extras with two rows. The first row always passes; the
    // second carries the validity code and value under test, so a failing code points at row 2,
    // column 2 of fgExtra.
    const auto extra = [](const char* valid, const char* value) {
        return [=](StockDocument& d) {
            d.extras = {{1, QStringLiteral("A"), QStringLiteral("ok"), QStringLiteral("0")},
                        {2, QStringLiteral("B"), QString::fromLatin1(value), QString::fromLatin1(valid)}};
        };
    };
    // The early date is only a notice. Shown alone it does not refuse the document, and with no
    // party it appears first, before the refusal message.
    const QString early = QStringLiteral("Date is ealier than the selected financial year. 01-04-2024 will be assigned.");
    const QList<Case> cases = {
        {"valid", false, [](StockDocument&) {}, {}, {}, {}},
        {"date one day early", false, [](StockDocument& d) { d.docDate = QDate(2024, 3, 31); }, {early}, "Validation message", {}},
        {"early date and no party", false,
         [](StockDocument& d) { d.docDate = QDate(2024, 3, 31); d.partyId = 0; },
         {early, "Please select the party."}, "Validation message", {"TxtParty"}},
        {"no number", false, [](StockDocument& d) { d.docNo.clear(); }, {"Please enter the document number."},
         "Validation message", {"TxtDocNo"}},
        {"strict off, boxes empty, no unit", false,
         [](StockDocument& d) { d.poNo = d.dcNo = d.lrNo = d.vehNo = d.tptName = d.docRmk = QString(); d.lines[0].unitId = 0; },
         {}, {}, {}},
        {"strict, all boxes empty", true,
         [](StockDocument& d) { d.poNo = d.dcNo = d.lrNo = d.vehNo = d.tptName = d.docRmk = QString(); },
         {"Enter Order No."}, "Validation Message", {"TxtOrderNo"}},
        {"strict, blank narration", true, [](StockDocument& d) { d.docRmk = QStringLiteral("  "); },
         {"Enter document remark."}, "Validation Message", {"txtRmk"}},
        {"no lines", false, [](StockDocument& d) { d.lines.clear(); }, {"Please select at least one product."},
         "Validation message", {"Fg"}},
        {"strict, neither unit nor accepted", true,
         [](StockDocument& d) { d.lines[1].unitId = 0; d.lines[1].qty3 = 0; }, {"Select Unit of product."},
         "Validation Message", {"Fg", 2}},
        {"negative accepted", false, [](StockDocument& d) { d.lines[0].qty3 = -1; },
         {"Accepted Quantity can not be zero."}, "Validation Message", {"Fg", 1}},
        {"infinite accepted", false, [](StockDocument& d) { d.lines[0].qty3 = std::numeric_limits<double>::infinity(); },
         {"Accepted Quantity can not be zero."}, "Validation Message", {"Fg", 1}},
        {"accepted not a number", false, [](StockDocument& d) { d.lines[1].qty3 = std::nan(""); },
         {"Accepted Quantity can not be zero."}, "Validation Message", {"Fg", 2}},
        {"rate not a number", false, [](StockDocument& d) { d.lines[0].rate = std::nan(""); },
         {"Rate is not a valid number."}, "Validation Message", {"Fg", 1}},
        {"two faulty lines", false, [](StockDocument& d) { d.lines[0].qty3 = 0; d.lines[1].qty3 = 0; },
         {"Accepted Quantity can not be zero."}, "Validation Message", {"Fg", 1}},
        {"code 1 blanks", false, extra("1", "   "), {"Blank Value is not allowded."}, "Validation Message", {"fgExtra", 2, 2}},
        {"code 2 zero", false, extra("2", "0"), {}, {}, {}},
        {"code 2 negative", false, extra("2", "-3"), {"Value less than zero is not allowded."}, "Validation Message",
         {"fgExtra", 2, 2}},
        {"code 3 empty", false, extra("3", ""), {"Value can not be Less than or equal to zero or blank."},
         "Validation Message", {"fgExtra", 2, 2}},
        {"code 4 any text", false, extra("4", "xyz"), {}, {}, {}},
    };
    // Each case starts from a fresh receipt dated 1 June 2024, so one case's change never carries
    // into the next.
    for (const Case& c : cases) {
        StockDocument d = receipt(166, QString(), QStringLiteral("1"), QDate(2024, 6, 1));
        c.change(d);
        // Clears the fixture's collector so the comparison sees only the boxes this case shows.
        messages.clear();
        // The fault starts with a sentinel control. A passing case then proves that validation
        // reset it to an empty control with default row and column.
        CheckFault fault{QStringLiteral("untouched")};
        const bool ok = ValidateStockDocument(d, ctx, c.strict, &fault);
        EXPECT_EQ(ok, c.fault.control.isEmpty()) << c.name;
        EXPECT_EQ(messages.texts(), c.messages) << c.name;
        // Only the last box's title is checked. With two messages the refusal comes last, and
        // passing cases with no boxes skip the check.
        if (!c.title.isEmpty() && !messages.messages().isEmpty()) {
            EXPECT_EQ(messages.messages().last().title, c.title) << c.name;
        }
        EXPECT_EQ(fault.control, c.fault.control) << c.name;
        EXPECT_EQ(fault.row, c.fault.row) << c.name;
        EXPECT_EQ(fault.col, c.fault.col) << c.name;
        // For the early-date cases, validation itself moves 31 March 2024 to 1 April 2024, the
        // first day of the financial year.
        if (QString::fromLatin1(c.name).contains("early")) {
            EXPECT_EQ(d.docDate, QDate(2024, 4, 1)) << c.name;
        }
    }
}

} // namespace
