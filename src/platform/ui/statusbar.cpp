/*
 * Keeps the bar's panels as framed, sunken labels in m_panels, leftmost first. Each panel call
 * turns the 1-based number into a list index, so a number outside 1..panelCount finds no label: it
 * reads an empty text or changes nothing.
 */
#include "platform/ui/statusbar.h"

#include <QLabel>

namespace ui {

StatusBar::StatusBar(int panels, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setPanelCount(panels);
}

void StatusBar::setPanelCount(int count)
{
    count = qMax(0, count);
    // Shrinking removes panels from the right, so the panels kept keep their numbers and object
    // names.
    while (m_panels.size() > count)
        delete m_panels.takeLast();
    while (m_panels.size() < count) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size() + 1));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(40);
        // Only the first panel gets a stretch, so it takes the bar's spare width.
        addPermanentWidget(label, m_panels.isEmpty() ? 1 : 0);
        m_panels.append(label);
    }
}

QLabel* StatusBar::panel(int panel) const
{
    return m_panels.value(panel - 1);
}

QString StatusBar::panelText(int panel) const
{
    QLabel* l = this->panel(panel);
    return l ? l->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString& text)
{
    if (QLabel* l = this->panel(panel))
        l->setText(text);
}

void StatusBar::setPanelWidth(int panel, int width)
{
    if (QLabel* l = this->panel(panel)) {
        if (width > 0)
            l->setFixedWidth(width);
        else {
            l->setMinimumWidth(40);
            l->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

} // namespace ui
