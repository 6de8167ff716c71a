/*
 * Tags, control kinds and the walk over a form's controls rest on Qt dynamic properties and the
 * QObject tree. controlKind takes a declared kind first and otherwise tests widget classes in a
 * fixed order. visit walks a form's children depth first, skipping windows and Qt's qt_ internals,
 * and does not enter composite controls. controlOf walks up from a focused widget to the outermost
 * composite below a window or form boundary. Declaring a kind also makes a widget composite, so
 * its insides are neither visited nor returned by controlOf.
 */
#include "platform/ui/controls.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/listview.h"
#include "platform/ui/treeview.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

namespace {
constexpr const char* TagProperty = "Tag";
// Holds the kind as an int; its mere presence marks the widget composite.
constexpr const char* KindProperty = "ui_controlKind";

// Controls whose inner widgets belong to them (and are not controls of the form themselves).
bool isComposite(const QWidget* w)
{
    // QAbstractButton also covers check boxes, option buttons and tool buttons, so no button's
    // children are visited.
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QProgressBar*>(w)
        || w->property(KindProperty).isValid();
}

// A form's own widget, or the MDI frame around it: controls never reach past it.
bool isFormBoundary(const QWidget* w)
{
    // Only whether "ui_form" is set counts, not its value.
    return w->property("ui_form").isValid() || qobject_cast<const QMdiSubWindow*>(w);
}

void visit(QWidget* parent, const std::function<void(QWidget*)>& fn)
{
    // The loop runs over a copy of the child list, so children that fn adds do not join this walk.
    const QObjectList children = parent->children();
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        fn(w);
        // Each widget is passed to fn before its children; composites are passed but not entered.
        if (!isComposite(w))
            visit(w, fn);
    }
}
} // namespace

QString tag(const QWidget* w)
{
    return w ? w->property(TagProperty).toString() : QString();
}

void setTag(QWidget* w, const QString& tag)
{
    if (w)
        w->setProperty(TagProperty, tag);
}

ControlKind controlKind(const QWidget* w)
{
    if (!w)
        return ControlKind::Other;
    const QVariant declared = w->property(KindProperty);
    // A declared kind wins over every class test below.
    if (declared.isValid())
        return static_cast<ControlKind>(declared.toInt());
    if (qobject_cast<const FlexGrid*>(w))
        return ControlKind::FlexGrid;
    if (qobject_cast<const ListView*>(w))
        return ControlKind::ListView;
    if (qobject_cast<const TreeView*>(w))
        return ControlKind::TreeView;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QComboBox*>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QListWidget*>(w))
        return ControlKind::ListBox;
    if (qobject_cast<const QCheckBox*>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w))
        return ControlKind::OptionButton;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return ControlKind::CommandButton;
    if (qobject_cast<const QDateEdit*>(w))
        return ControlKind::DatePicker;
    if (qobject_cast<const QProgressBar*>(w))
        return ControlKind::ProgressBar;
    // QLabel derives from QFrame, so it must be tested before the QFrame case, or every label
    // would read as Frame.
    if (qobject_cast<const QLabel*>(w))
        return ControlKind::Label;
    if (qobject_cast<const QGroupBox*>(w))
        return ControlKind::Frame;
    if (auto* f = qobject_cast<const QFrame*>(w)) {
        if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine)
            return ControlKind::Line;
        return ControlKind::Frame;
    }
    // children() counts any QObject, so an unknown widget that holds only a layout also counts as
    // Frame.
    if (!w->children().isEmpty())
        return ControlKind::Frame;
    return ControlKind::Other;
}

void setControlKind(QWidget* w, ControlKind kind)
{
    if (w)
        w->setProperty(KindProperty, static_cast<int>(kind));
}

void visitControls(QWidget* form, const std::function<void(QWidget*)>& fn)
{
    if (form)
        visit(form, fn);
}

QWidget* controlOf(QWidget* w)
{
    if (!w)
        return nullptr;
    QWidget* control = w;
    // For a combo's line edit inside a group box on a form, the combo is composite and becomes the
    // control, the group box is not, and the walk stops at the form; a widget with no composite
    // above it is its own control.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow() && !isFormBoundary(p); p = p->parentWidget()) {
        if (isComposite(p))
            control = p;
    }
    return control;
}

} // namespace ui
