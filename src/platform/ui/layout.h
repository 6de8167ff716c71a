#pragma once
// Declaring a form's controls: making a named control in one call, rows, columns, grids and
// label–box pairs as one expression, placement in twips for controls that overlap or float, tab
// order from a list of names, and control arrays (one name, an Index per element).

#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QLayout;

namespace ui {

// A control of type T on parent, named; with a text where T has one (a caption, a box's text).
template <class T>
T* make(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}
template <class T>
T* make(QWidget* parent, const QString& name, const QString& text)
{
    T* w = make<T>(parent, name);
    w->setText(text);
    return w;
}

// A control's left, top, width and height in twips, inside its container.
void placeTwips(QWidget* control, int left, int top, int width, int height);

namespace layout {

class Layout;

// A label–box pair: the label's caption (its & letter focuses the box), the box, and the
// label's own name where the form uses it. An empty caption leaves the label's place empty.
struct Field {
    Field(const QString& caption, QWidget* box, const QString& labelName = {}) : caption(caption), box(box), labelName(labelName) {}
    // A label the form made itself (and keeps): it becomes the box's buddy.
    Field(QLabel* label, QWidget* box) : label(label), box(box) {}
    QString caption;
    QLabel* label = nullptr;
    QWidget* box = nullptr;
    QString labelName;
};

struct Stretch {
    int factor = 1;
};
struct Space {
    int pixels;
};
// Ends a row of a grid.
struct Break {};
inline constexpr Break br{};
// A control over several cells of a grid.
struct Span {
    QWidget* widget;
    int columns;
    int rows = 1;
};

// One entry of a row, column or grid: a control, a nested layout, a pair, a plain caption (a
// label of its own), stretch, space or a grid's row break.
class Item {
public:
    Item(QWidget* widget);
    template <class W>
        requires std::derived_from<W, QWidget>
    Item(W* widget) : Item(static_cast<QWidget*>(widget))
    {
    }
    Item(const Layout& layout);
    Item(const Field& field);
    Item(const QString& caption);
    Item(const char* caption) : Item(QString::fromUtf8(caption)) {}
    Item(Stretch stretch);
    Item(Space space);
    Item(Break);
    Item(Span span);

private:
    friend class Layout;
    enum class Kind { Widget, Layout, Field, Caption, Stretch, Space, Break, Span } m_kind;
    QWidget* m_widget = nullptr;
    std::shared_ptr<const Layout> m_layout;
    Field m_field{QString(), nullptr};
    int m_number = 0;
    int m_columns = 1;
    int m_rows = 1;
};

class Layout {
public:
    enum class Kind { Row, Column, Grid, Form };
    Layout(Kind kind, std::initializer_list<Item> items) : m_kind(kind), m_items(items) {}
    // Items gathered in a loop, for controls made from a table.
    Layout(Kind kind, std::vector<Item> items) : m_kind(kind), m_items(std::move(items)) {}

    // Margins around the outermost layout (the style's when not given) and the space between
    // its items.
    Layout& margins(int pixels)
    {
        m_margins = pixels;
        return *this;
    }
    Layout& spacing(int pixels)
    {
        m_spacing = pixels;
        return *this;
    }
    // A grid's column that takes the room left over (in proportion to its stretch).
    Layout& columnStretch(int column, int stretch)
    {
        m_columnStretch.push_back({column, stretch});
        return *this;
    }

    // Makes the layout on `form`, whose children the controls and labels become.
    void attachTo(QWidget* form) const;
    // Makes the layout with its controls as children of `parent`, to nest by hand.
    QLayout* create(QWidget* parent) const;

private:
    void add(QLayout* into, QWidget* parent, const Item& item) const;
    Kind m_kind;
    std::vector<Item> m_items;
    int m_margins = -1;
    int m_spacing = -1;
    std::vector<std::pair<int, int>> m_columnStretch;
};

// A row of items left to right; a column top to bottom; a grid row by row (`br` ends a row, a
// pair takes two cells); label–box pairs one a line, labels in a column of their own (Fields).
struct Row : Layout {
    Row(std::initializer_list<Item> items) : Layout(Kind::Row, items) {}
    explicit Row(std::vector<Item> items) : Layout(Kind::Row, std::move(items)) {}
};
struct Column : Layout {
    Column(std::initializer_list<Item> items) : Layout(Kind::Column, items) {}
    explicit Column(std::vector<Item> items) : Layout(Kind::Column, std::move(items)) {}
};
struct Grid : Layout {
    Grid(std::initializer_list<Item> items) : Layout(Kind::Grid, items) {}
    explicit Grid(std::vector<Item> items) : Layout(Kind::Grid, std::move(items)) {}
};
struct Fields : Layout {
    Fields(std::initializer_list<Item> items) : Layout(Kind::Form, items) {}
    explicit Fields(std::vector<Item> items) : Layout(Kind::Form, std::move(items)) {}
};

} // namespace layout

// A control by name: "txtName", or an element of a control array, "Command1(2)". nullptr when
// the form has none.
QWidget* findControl(const QWidget* form, const QString& name);

// The tab order of the named controls, first to last (controls not named follow them). False,
// with a warning, when a name matches no control.
bool setTabOrder(QWidget* form, const QStringList& names);

// A control array: elements sharing one name, each with its Index (the property "Index"), and
// handlers that receive the index of the element that raised the event.
template <class T>
class ControlArray {
public:
    ControlArray() = default;
    // An element per text, indexes from 0: buttons with their captions, labels, boxes.
    ControlArray(QWidget* parent, const QString& name, const QStringList& texts)
    {
        for (const QString& t : texts)
            add(make<T>(parent, name, t));
    }

    // Adds an element with the given index (the next one when -1), naming it after the first.
    T* add(T* control, int index = -1)
    {
        if (index < 0)
            index = m_elements.isEmpty() ? 0 : m_indexes.back() + 1;
        if (!m_elements.isEmpty())
            control->setObjectName(m_elements.front()->objectName());
        control->setProperty("Index", index);
        m_elements.append(control);
        m_indexes.append(index);
        return control;
    }

    // The element of an index; nullptr when there is none.
    T* operator()(int index) const
    {
        const qsizetype i = m_indexes.indexOf(index);
        return i < 0 ? nullptr : m_elements[i];
    }
    int count() const { return int(m_elements.size()); }
    const QList<T*>& elements() const { return m_elements; }

    // Connects a signal of every element made so far to handler(index) or handler(index, signal's
    // arguments); add the elements first.
    template <class Signal, class Handler>
    void on(Signal signal, Handler handler)
    {
        for (qsizetype i = 0; i < m_elements.size(); ++i) {
            const int index = m_indexes[i];
            QObject::connect(m_elements[i], signal, m_elements[i], [handler, index](auto&&... args) {
                if constexpr (std::is_invocable_v<Handler, int, decltype(args)...>)
                    handler(index, std::forward<decltype(args)>(args)...);
                else
                    handler(index);
            });
        }
    }

private:
    QList<T*> m_elements;
    QList<int> m_indexes;
};

} // namespace ui
