#pragma once
// What every control of a form carries and how a form's controls are visited: the Tag, the kind
// of control the whole-form routines recognise, and the conversion of twips to pixels.

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Form geometry is given in twips; the screen has 15 twips per pixel.
constexpr int TwipsPerPixel = 15;
constexpr int twips(int t)
{
    return t >= 0 ? (t + TwipsPerPixel / 2) / TwipsPerPixel : -((-t + TwipsPerPixel / 2) / TwipsPerPixel);
}

// The Tag of a control (a dynamic property "Tag"; "" when never set).
QString tag(const QWidget* w);
void setTag(QWidget* w, const QString& tag);

// A control tagged NoEnter keeps its own Enter key: Enter-as-Tab leaves it alone.
inline constexpr const char* NoEnter = "NOENTER";
// A label tagged Val shows a computed value, which clearing a form blanks.
inline constexpr const char* Val = "val";

enum class ControlKind {
    Other,
    TextBox,      // QLineEdit, QPlainTextEdit, QTextEdit
    ComboBox,     // QComboBox
    ListBox,      // QListWidget
    CheckBox,     // QCheckBox
    OptionButton, // QRadioButton
    Label,        // QLabel
    Line,         // a QFrame drawn as a horizontal or vertical line
    Shape,        // declared with setControlKind
    DatePicker,   // QDateEdit
    FlexGrid,     // ui::FlexGrid
    ReportControl,// declared with setControlKind by the report layer
    CommandButton,// QPushButton, QToolButton
    Frame,        // QGroupBox, or a plain container
    ListView,     // ui::ListView
    TreeView,     // ui::TreeView
    ProgressBar,  // QProgressBar
};

// The kind a widget counts as; a widget may declare its own with setControlKind.
ControlKind controlKind(const QWidget* w);
void setControlKind(QWidget* w, ControlKind kind);

// Every control of a form, parents before their children, in the order they were made. Containers
// are visited and entered; the parts inside a composite control (a combo's line edit, a grid's
// scroll bars) and separate windows (dialogs, popups) are not visited.
void visitControls(QWidget* form, const std::function<void(QWidget*)>& visit);

// The control a focused widget belongs to: the widget itself, or the composite control around it.
QWidget* controlOf(QWidget* w);

} // namespace ui
