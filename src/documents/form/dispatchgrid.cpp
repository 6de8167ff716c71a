#include "documents/form/dispatchgrid.h"

#include "core/queries.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"

#include <cmath>

namespace {
enum Col { SrNo, Code, Name, PackNos, PackMethod, Qty, Unit, Rate, Amount, Remark, PrdId, UnitId, PackId, Source,
           Balance, LinkRate };
}

PlainDispatchGrid::PlainDispatchGrid(QWidget* parent, const db::Connection& masters, int newId)
    : m_grid(new ui::EntryGrid(parent)), m_masters(masters), m_newId(newId)
{
    m_grid->setObjectName(QStringLiteral("Fg"));
    ui::setTag(m_grid, QStringLiteral("NOENTER"));
    const auto number = [this](const char* caption) {
        return ui::GridColumn{.caption = QString::fromLatin1(caption), .width = ui::twips(1100),
                              .alignment = Qt::AlignRight, .editor = ui::ColumnEditor::Text,
                              .keys = ui::EditorKeys::Number,
                              .commit = [this](ui::GridCommit& c) {
                                  m_grid->setTextMatrix(c.row, c.col, c.cellText);
                                  showAmount(c.row);
                                  return true;
                              }};
    };
    m_grid->setColumns(QStringLiteral("Sr."),
                       {{.caption = QStringLiteral("Prod.Code"), .width = ui::twips(1200), .editor = ui::ColumnEditor::Text,
                         .commit = [this](ui::GridCommit& c) { return findProduct(c); }},
                        {.caption = QStringLiteral("Product Name"), .width = ui::twips(2600), .locked = true},
                        {.caption = QStringLiteral("Pack Nos"), .width = ui::twips(900), .editor = ui::ColumnEditor::Text},
                        {.caption = QStringLiteral("Pack Method"), .width = ui::twips(1100), .locked = true},
                        number("Qty"),
                        {.caption = QStringLiteral("Unit"), .width = ui::twips(700), .locked = true},
                        number("Rate"),
                        {.caption = QStringLiteral("Amount"), .width = ui::twips(1100), .alignment = Qt::AlignRight,
                         .locked = true},
                        {.caption = QStringLiteral("Remark"), .width = ui::twips(1500), .editor = ui::ColumnEditor::Text},
                        {.caption = QStringLiteral("PrdId"), .hidden = true},
                        {.caption = QStringLiteral("UnitId"), .hidden = true},
                        {.caption = QStringLiteral("PackId"), .hidden = true},
                        {.caption = QStringLiteral("Source"), .hidden = true},
                        {.caption = QStringLiteral("Balance"), .hidden = true},
                        {.caption = QStringLiteral("LinkRate"), .hidden = true}});
    m_grid->setEditableHook([this](int row, int col) {
        if (m_linked && col == Code)
            return false;
        return col == Code || !m_grid->textMatrix(row, PrdId).isEmpty();
    });
}

bool PlainDispatchGrid::findProduct(ui::GridCommit& c)
{
    const std::optional<ProductForLine> p = ProductByCode(m_masters, m_newId, c.text);
    if (!p)
        return false;
    c.cellText = p->code;
    m_grid->setTextMatrix(c.row, PrdId, QString::number(p->productId));
    m_grid->setTextMatrix(c.row, Name, p->name);
    m_grid->setTextMatrix(c.row, UnitId, p->unitId ? QString::number(p->unitId) : QString());
    m_grid->setTextMatrix(c.row, Unit, p->unitName);
    m_grid->ensureEntryRow();
    return true;
}

void PlainDispatchGrid::showAmount(int row)
{
    m_grid->setTextMatrix(row, Amount, FormatDecimal(text::val(m_grid->textMatrix(row, Qty)) * text::val(m_grid->textMatrix(row, Rate)), 0));
}

QList<StockLine> PlainDispatchGrid::lines() const
{
    QList<StockLine> out;
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (m_grid->rowIsEmpty(r) || m_grid->textMatrix(r, PrdId).isEmpty())
            continue;
        StockLine l;
        l.srNo = int(text::val(m_grid->textMatrix(r, SrNo)));
        l.prdCode = m_grid->textMatrix(r, Code);
        l.prdName = m_grid->textMatrix(r, Name);
        l.artNo = text::val(m_grid->textMatrix(r, PackNos));
        l.packName = m_grid->textMatrix(r, PackMethod);
        l.qty = text::val(m_grid->textMatrix(r, Qty));
        l.unitName = m_grid->textMatrix(r, Unit);
        l.rate = text::val(m_grid->textMatrix(r, Rate));
        l.remark = m_grid->textMatrix(r, Remark);
        l.prdId = qint64(text::val(m_grid->textMatrix(r, PrdId)));
        l.unitId = qint64(text::val(m_grid->textMatrix(r, UnitId)));
        l.packId = qint64(text::val(m_grid->textMatrix(r, PackId)));
        l.sourceOfferId = qint64(text::val(m_grid->textMatrix(r, Source)));
        l.linkBalance = text::val(m_grid->textMatrix(r, Balance));
        out << l;
    }
    return out;
}

void PlainDispatchGrid::setLines(const QList<StockLine>& lines)
{
    m_grid->setRows(1);
    m_grid->setRows(int(lines.size()) + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines.at(i);
        const int r = i + 1;
        const QString rate = FormatDecimal(l.rate, 0);
        m_grid->setTextMatrix(r, SrNo, QString::number(l.srNo));
        m_grid->setTextMatrix(r, Code, l.prdCode);
        m_grid->setTextMatrix(r, Name, l.prdName);
        m_grid->setTextMatrix(r, PackNos, QString::number(l.artNo, 'g', 15));
        m_grid->setTextMatrix(r, PackMethod, l.packName);
        m_grid->setTextMatrix(r, Qty, QString::number(l.qty, 'g', 15));
        m_grid->setTextMatrix(r, Unit, l.unitName);
        m_grid->setTextMatrix(r, Rate, rate);
        m_grid->setTextMatrix(r, Amount, FormatDecimal(l.qty * l.rate, 0));
        m_grid->setTextMatrix(r, Remark, l.remark);
        m_grid->setTextMatrix(r, PrdId, QString::number(l.prdId));
        m_grid->setTextMatrix(r, UnitId, QString::number(l.unitId));
        m_grid->setTextMatrix(r, PackId, QString::number(l.packId));
        m_grid->setTextMatrix(r, LinkRate, rate);
    }
    m_grid->ensureEntryRow();
}

void PlainDispatchGrid::setCurrentRow(int row)
{
    if (row > 0 && row < m_grid->rows())
        m_grid->setRow(row);
}
