/*
 * Tests of the grid, whose fixed heading row and fixed first column are the table's headers. Grid
 * cell (r, c) is therefore table item (r-1, c-1): grid column 8 is table column 7, and grid cell
 * (2, 5) is item (1, 4). A '|'-separated format string gives the heading texts, column count,
 * widths and alignments. Rows can then be sized, written, read and removed.
 */
#include "platform/ui/flexgrid.h"
#include "ui_test_util.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Thirteen fields: the five made only of spaces still count as columns with a nonzero width.
const QString ReceiptFormat = "Sr.|Prod.Code              |Product Name                                                        "
                              "|Chl_Qty     |Unit        |>Qty Received|>Qty Rejected|>Qty Accepted|   |   |   |   |  ";

} // namespace

TEST(FlexGrid, RowsColsAndTextMatrixCountTheFixedRowAndColumn)
{
    ui::FlexGrid g;
    g.setFormatString("A|B|C|   |");
    // "A|B|C|   |" splits into A, B, C, three spaces and an empty last field, so five columns.
    EXPECT_EQ(g.cols(), 5) << "an empty last field is a column too";
    g.setFormatString(ReceiptFormat);
    EXPECT_EQ(g.cols(), 13);
    EXPECT_EQ(g.textMatrix(0, 0), "Sr.");
    EXPECT_EQ(g.textMatrix(0, 1), "Prod.Code              ");
    // A leading '>' right-aligns the column and is left out of the heading text, while the
    // trailing spaces of field 1 are kept.
    EXPECT_EQ(g.textMatrix(0, 5), "Qty Received");
    EXPECT_EQ(g.colAlignment(5), Qt::AlignRight);
    EXPECT_EQ(g.colAlignment(3), Qt::AlignLeft);
    EXPECT_GT(g.colWidth(2), g.colWidth(1));
    EXPECT_GT(g.colWidth(1), g.colWidth(3));
    EXPECT_GT(g.colWidth(8), 0);
    for (int c = 8; c <= 12; ++c)
        g.setColWidth(c, 0);
    EXPECT_EQ(g.colWidth(8), 0);
    EXPECT_TRUE(g.table()->isColumnHidden(7));
    EXPECT_EQ(g.table()->horizontalHeaderItem(4)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Three rows means the heading plus two data rows.
    g.setRows(3);
    EXPECT_EQ(g.rows(), 3);
    g.setTextMatrix(1, 0, "1");
    g.setTextMatrix(2, 12, "0");
    g.setTextMatrix(2, 5, "10.00");
    EXPECT_EQ(g.textMatrix(2, 12), "0");
    EXPECT_EQ(g.table()->item(1, 4)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g.textMatrix(1, 0), "1");
    EXPECT_EQ(g.textMatrix(2, 0), "") << "a new row's fixed cell is empty, not numbered";
    EXPECT_EQ(g.textMatrix(3, 1), "") << "out of range reads empty";
    // Writing outside the rows is ignored rather than growing the grid.
    g.setTextMatrix(3, 1, "x");
    EXPECT_EQ(g.rows(), 3);
}

TEST(FlexGrid, RowsOneThenTwoLeavesTheHeadingAndOneEmptyLine)
{
    ui::FlexGrid g;
    g.setFormatString("Sr.|Code|>Qty");
    g.setRows(4);
    for (int r = 1; r < 4; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, "P" + QString::number(r));
        g.setCellBackColor(r, 2, ui::CurrentCellColor);
    }
    g.setCurrentCell(3, 2);
    // Shrinking to the heading alone puts the current row at 0. Regrowing adds a blank white row
    // whose current cell is column 1, the first one outside the fixed column.
    g.setRows(1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.row(), 0);
    g.setRows(2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 1) << "not the old column";
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g.textMatrix(1, c), "") << c;
    EXPECT_EQ(g.cellBackColor(1, 2), QColor(Qt::white));
    EXPECT_EQ(g.textMatrix(0, 1), "Code") << "the heading stays";
}

TEST(FlexGrid, TheSerialColumnFitsItsNumbersAndRemoveItemMovesLinesUp)
{
    ui::FlexGrid g;
    g.setFormatString("Sr.|Code|>Qty");
    g.setRows(4);
    g.setTextMatrix(3, 0, "1000");
    const QFontMetrics fm = g.table()->verticalHeader()->fontMetrics();
    // The fixed column widens to fit its longest serial, measured in the vertical header's font.
    EXPECT_GT(g.colWidth(0), fm.horizontalAdvance("1000")) << "not cut to \"100\"";

    for (int r = 1; r < 4; ++r)
        g.setTextMatrix(r, 1, "P" + QString::number(r));
    g.setCurrentCell(3, 2);
    int events = 0;
    QObject::connect(&g, &ui::FlexGrid::enterCell, [&] { ++events; });
    // Row 3 moves up to row 2 and the current row follows it there, without any enterCell signal.
    g.removeItem(2);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(2, 1), "P3");
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(events, 0);
    g.removeItem(2);
    g.removeItem(1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.row(), 0);
}
