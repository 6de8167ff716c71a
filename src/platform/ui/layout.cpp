/*
 * Builds Qt layouts from a declarative description. Items wrap a widget, a nested layout, a
 * label-and-box field, a caption, a stretch, a space, a row break or a spanning widget.
 * Layout::create makes the matching row, column, grid or form layout, placing grid items by a
 * running row and column and appending every other kind through add, recursing into nested
 * layouts. Also finds controls by name, including indexed names, and chains tab order from a list
 * of names.
 */
#include "platform/ui/layout.h"

#include "platform/ui/controls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QRegularExpression>
#include <QtGlobal>

namespace ui {

// Each measure is given in twips and converted with twips() before placing.
void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

namespace layout {

Item::Item(QWidget* widget) : m_kind(Kind::Widget), m_widget(widget) {}
// The nested description is copied into a shared pointer, so copies of this Item share it.
Item::Item(const Layout& layout) : m_kind(Kind::Layout), m_layout(std::make_shared<Layout>(layout)) {}
Item::Item(const Field& field) : m_kind(Kind::Field), m_field(field) {}
// A caption reuses the field storage with no box.
Item::Item(const QString& caption) : m_kind(Kind::Caption), m_field(caption, nullptr) {}
Item::Item(Stretch stretch) : m_kind(Kind::Stretch), m_number(stretch.factor) {}
Item::Item(Space space) : m_kind(Kind::Space), m_number(space.pixels) {}
Item::Item(Break) : m_kind(Kind::Break) {}
Item::Item(Span span) : m_kind(Kind::Span), m_widget(span.widget), m_columns(span.columns), m_rows(span.rows) {}

namespace {
// The label of a pair, made (or taken) and given its box as buddy.
QLabel* labelOf(const Field& f, QWidget* parent)
{
    // A label given with the field is used as is; otherwise one is made only for a non-empty
    // caption. The buddy lets the label's mnemonic move the focus to the box.
    QLabel* label = f.label;
    if (!label && !f.caption.isEmpty()) {
        label = new QLabel(f.caption, parent);
        if (!f.labelName.isEmpty())
            label->setObjectName(f.labelName);
    }
    if (label && f.box)
        label->setBuddy(f.box);
    return label;
}
} // namespace

QLayout* Layout::create(QWidget* parent) const
{
    QLayout* l = nullptr;
    switch (m_kind) {
    case Kind::Row:
        l = new QHBoxLayout;
        break;
    case Kind::Column:
        l = new QVBoxLayout;
        break;
    case Kind::Grid:
        l = new QGridLayout;
        break;
    case Kind::Form:
        l = new QFormLayout;
        break;
    }
    // Negative spacing or margins keep Qt's defaults.
    if (m_spacing >= 0)
        l->setSpacing(m_spacing);
    if (m_margins >= 0)
        l->setContentsMargins(m_margins, m_margins, m_margins, m_margins);
    // In a grid a field takes two cells and a span its column count: Field, Widget, Break, Span(2)
    // put the label at (0,0), the box at (0,1), the widget at (0,2), and the span at (1,0) across
    // two columns. Stretch and space leave an empty cell.
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
        for (const auto& [column, stretch] : m_columnStretch)
            grid->setColumnStretch(column, stretch);
        int row = 0, col = 0;
        for (const Item& item : m_items) {
            switch (item.m_kind) {
            case Item::Kind::Break:
                ++row;
                col = 0;
                break;
            case Item::Kind::Field:
                if (QLabel* label = labelOf(item.m_field, parent))
                    grid->addWidget(label, row, col);
                grid->addWidget(item.m_field.box, row, col + 1);
                col += 2;
                break;
            case Item::Kind::Span:
                grid->addWidget(item.m_widget, row, col, item.m_rows, item.m_columns);
                col += item.m_columns;
                break;
            case Item::Kind::Widget:
                grid->addWidget(item.m_widget, row, col++);
                break;
            case Item::Kind::Caption:
                grid->addWidget(new QLabel(item.m_field.caption, parent), row, col++);
                break;
            case Item::Kind::Layout:
                grid->addLayout(item.m_layout->create(parent), row, col++);
                break;
            case Item::Kind::Stretch:
            case Item::Kind::Space:
                ++col; // an empty cell
                break;
            }
        }
        return l;
    }
    for (const Item& item : m_items)
        add(l, parent, item);
    return l;
}

void Layout::add(QLayout* into, QWidget* parent, const Item& item) const
{
    // Grids have already returned from create, so here the target is either a box or a form
    // layout.
    auto* box = qobject_cast<QBoxLayout*>(into);
    auto* form = qobject_cast<QFormLayout*>(into);
    switch (item.m_kind) {
    case Item::Kind::Widget:
    case Item::Kind::Span:
        if (form)
            form->addRow(item.m_widget);
        else
            into->addWidget(item.m_widget);
        return;
    case Item::Kind::Caption:
        if (form)
            form->addRow(new QLabel(item.m_field.caption, parent));
        else
            into->addWidget(new QLabel(item.m_field.caption, parent));
        return;
    case Item::Kind::Layout:
        if (form)
            form->addRow(item.m_layout->create(parent));
        else
            box->addLayout(item.m_layout->create(parent));
        return;
    case Item::Kind::Field: {
        QLabel* label = labelOf(item.m_field, parent);
        if (form) {
            if (label)
                form->addRow(label, item.m_field.box);
            else
                form->addRow(QString(), item.m_field.box);
        } else {
            // A pair inside a row or column keeps its label beside its box.
            auto* pair = new QHBoxLayout;
            if (label)
                pair->addWidget(label);
            pair->addWidget(item.m_field.box, 1);
            box->addLayout(pair);
        }
        return;
    }
    // Stretch and space apply only to box layouts and are dropped in a form.
    case Item::Kind::Stretch:
        if (box)
            box->addStretch(item.m_number);
        return;
    case Item::Kind::Space:
        if (box)
            box->addSpacing(item.m_number);
        return;
    // A break means something only in a grid.
    case Item::Kind::Break:
        return;
    }
}

void Layout::attachTo(QWidget* form) const
{
    // setLayout installs the built layout on the form.
    QLayout* l = create(form);
    form->setLayout(l);
}

} // namespace layout

// A name like "Text1(2)" finds a child named "Text1" whose Index property is 2; any other name
// returns the first child with that object name; null when nothing matches.
QWidget* findControl(const QWidget* form, const QString& name)
{
    static const QRegularExpression element(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = element.match(name);
    const QString base = m.hasMatch() ? m.captured(1) : name;
    const QList<QWidget*> found = form->findChildren<QWidget*>(base);
    for (QWidget* w : found) {
        const QVariant index = w->property("Index");
        if (!m.hasMatch() || (index.isValid() && index.toInt() == m.captured(2).toInt()))
            return w;
    }
    return nullptr;
}

// Chains tab order in list order; a missing name is warned about and skipped, the chain goes on
// from the last control found, and the result becomes false.
bool setTabOrder(QWidget* form, const QStringList& names)
{
    bool ok = true;
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        QWidget* w = findControl(form, name);
        if (!w) {
            qWarning("Tab order: no control named %s on %s", qPrintable(name), qPrintable(form->objectName()));
            ok = false;
            continue;
        }
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return ok;
}

} // namespace ui
