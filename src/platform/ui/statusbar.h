#pragma once
// A status bar of numbered panels (1 is the leftmost), each showing a text.

#include <QStatusBar>

class QLabel;

namespace ui {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(int panels = 1, QWidget* parent = nullptr);

    int panelCount() const { return m_panels.size(); }
    void setPanelCount(int count);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Width in pixels (ui::twips converts); 0 lets the panel take what it needs.
    void setPanelWidth(int panel, int width);
    QLabel* panel(int panel) const;

private:
    QList<QLabel*> m_panels;
};

} // namespace ui
