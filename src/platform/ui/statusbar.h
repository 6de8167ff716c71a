#pragma once
// A status bar of numbered panels (1 is the leftmost), each showing a text; and the progress bar
// of long runs.

#include <QProgressBar>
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

// A progress bar as long loops show it: Min, Max and Value (QProgressBar's range and value),
// without a percentage written over it.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr)
        : QProgressBar(parent)
    {
        setTextVisible(false);
        setRange(0, 100);
        setValue(0);
    }
};

} // namespace ui
