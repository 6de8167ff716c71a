#pragma once
// The lines of a grouped-totals list (the stock movement and stock position lists): the rows of a
// run, ordered by main group and sub group, with a heading before each main and sub group, a total
// after each sub group and each main group, a blank line before every new group but the first, and
// the grand total. Widget-free: the list window only shows the lines (GroupedListView).

#include <QList>
#include <QString>

namespace grouped {

enum class Kind { MainHeading, SubHeading, Item, SubTotal, MainTotal, GrandTotal, Blank };

// One line: a heading's or total's text, or an item; a total carries the sums of its items in `item`.
template <class T>
struct Line {
    Kind kind = Kind::Item;
    QString text;
    T item{};
};

// Groups `items`, already in main-group, sub-group order. mainOf / subOf give an item's group names;
// groups are told apart trimmed and without regard to case, headings show the first item's name
// trimmed (a sub group's after two blanks). add(total, item) adds an item's figures into a total.
// A run without items gives the grand total alone.
template <class T, class MainOf, class SubOf, class Add>
QList<Line<T>> Lines(const QList<T>& items, MainOf mainOf, SubOf subOf, Add add)
{
    QList<Line<T>> out;
    T sub{}, main{}, grand{};
    bool mainDue = true, subDue = true;
    auto key = [](const QString& s) { return s.trimmed().toCaseFolded(); };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const T& it = items[i];
        if ((mainDue || subDue) && i > 0)
            out.append({Kind::Blank, QStringLiteral(" "), T{}});
        if (mainDue)
            out.append({Kind::MainHeading, mainOf(it).trimmed(), T{}});
        if (subDue)
            out.append({Kind::SubHeading, QStringLiteral("  ") + subOf(it).trimmed(), T{}});
        out.append({Kind::Item, QString(), it});
        add(sub, it);
        add(main, it);
        add(grand, it);
        mainDue = subDue = false;
        // After the last item both groups end, so the last groups get their totals.
        const bool last = i + 1 == items.size();
        const bool mainEnds = last || key(mainOf(items[i + 1])) != key(mainOf(it));
        const bool subEnds = last || key(subOf(items[i + 1])) != key(subOf(it));
        if (subEnds || mainEnds) {
            out.append({Kind::SubTotal, QStringLiteral("  Sub group Total"), sub});
            sub = T{};
            subDue = true;
        }
        if (mainEnds) {
            out.append({Kind::MainTotal, QStringLiteral("Main group Total"), main});
            main = T{};
            mainDue = true;
        }
    }
    out.append({Kind::GrandTotal, QStringLiteral("Grand Total"), grand});
    return out;
}

} // namespace grouped
