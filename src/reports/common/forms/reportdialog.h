#pragma once
// The print dialogs' common body: the output frame, the file name box, Ok and Close (the cancel
// button, which validates nothing) and the report control `Cr`. Base is ui::FormDialog for the
// modal dialogs and ui::Form for an MDI child; the dialog adds what its Ok does. Every dialog opens
// with its tabs in order (its own fields as its layout reads, then the output, Ok and Close) and
// the focus in its first field, so the clerk's first keys go there and never to an output option.

#include "core/books.h"
#include "reports/common/forms/reportoutput.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

template <class Base>
class ReportDialogOf : public Base {
public:
    // books: a bare file name lands in their program folder. fileLabel: the caption beside the file name box, where the dialog has one.
    ReportDialogOf(const Books& books, const QString& name, const QString& caption, const QString& frameCaption,
                   const QString& fileLabel = {})
        : output(this, QStringLiteral("fraOutPut"), frameCaption, books.appPath)
    {
        this->setObjectName(name);
        this->setWindowTitle(caption);
        using namespace ui::layout;
        Item file = fileLabel.isEmpty() ? Item(output.txtFileName)
                                         : Item(Field(fileLabel, output.txtFileName, QStringLiteral("lblFileName")));
        Column{body, output.frame, file, Row{Stretch{}, cmdOk, cmdClose}}.attachTo(this);
        this->setCancelButton(cmdClose);
        ui::setCausesValidation(cmdClose, false);
        QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
        QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { this->unload(); });
    }

    // What the dialog shows above the output frame (its dates, choices); empty by default.
    QWidget* body = ui::make<QWidget>(this, QStringLiteral("fraBody"));
    ReportOutput output;
    QPushButton* cmdOk = ui::make<QPushButton>(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    QPushButton* cmdClose = ui::make<QPushButton>(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    report::ReportControl Cr{this};

    virtual void cmdOk_Click() = 0;

protected:
    // The first show orders the tabs and puts the focus in the first field (or in the control the
    // dialog opens on, while it can take it).
    void showEvent(QShowEvent* event) override
    {
        if (!m_opened) {
            m_opened = true;
            orderTabs();
            const bool own = m_openOn && m_openOn->isEnabled() && m_openOn->isVisibleTo(this);
            if (QWidget* first = own ? m_openOn.data() : firstField())
                first->setFocus(Qt::TabFocusReason);
        }
        Base::showEvent(event);
    }

    // A dialog that opens on another control than its first field.
    void openOn(QWidget* control) { m_openOn = control; }

private:
    bool m_opened = false;
    QPointer<QWidget> m_openOn;

    // The tab order: the body's controls as its layout reads, top to bottom and left to right (a
    // frame's controls where the frame stands; a control outside the layout after them, as made),
    // then the output frame, the file name box, Ok and Close. A base's controls (the run dialogs'
    // date pickers) are made before the dialog's own, so the order made is not the order shown.
    void orderTabs()
    {
        QList<QWidget*> placed;
        placeOf(body->layout(), placed);
        auto rank = [&](QWidget* w) {
            for (QWidget* p = w; p && p != body; p = p->parentWidget())
                if (const qsizetype i = placed.indexOf(p); i >= 0)
                    return i;
            return placed.size();
        };
        QList<QWidget*> order;
        this->visitControls([&](QWidget* w) {
            if (w->focusPolicy() != Qt::NoFocus && body->isAncestorOf(w))
                order << w;
        });
        std::stable_sort(order.begin(), order.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
        order << output.optScreen << output.optPrinter << output.optFile << output.txtFileName << cmdOk << cmdClose;
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }

    // The widgets of a layout in its order, each followed by those of its own layout.
    static void placeOf(QLayout* layout, QList<QWidget*>& placed)
    {
        if (!layout)
            return;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* w = item->widget()) {
                placed << w;
                placeOf(w->layout(), placed);
            } else {
                placeOf(item->layout(), placed);
            }
        }
    }

    // The first control the tab chain reaches from the dialog: one Tab would take the focus
    // there. nullptr when the dialog has none.
    QWidget* firstField() const
    {
        const QWidget* self = this;
        for (QWidget* w = self->nextInFocusChain(); w && w != self; w = w->nextInFocusChain())
            if (self->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(self)
                && w->isEnabled())
                return w;
        return nullptr;
    }
};
