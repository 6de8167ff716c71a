#pragma once
// The print dialogs' common body: the output frame, the file name box, Ok and Close (the cancel
// button, which validates nothing) and the report control `Cr`. Base is ui::FormDialog for the
// modal dialogs and ui::Form for an MDI child; the dialog adds what its Ok does. Every dialog opens
// with its tabs in order (its own fields, then the output, Ok and Close) and the focus in its
// first field, so the clerk's first keys go there and never to an output option.

#include "core/books.h"
#include "reports/common/forms/reportoutput.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QPushButton>
#include <QShowEvent>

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
    // The first show orders the tabs and puts the focus in the first field.
    void showEvent(QShowEvent* event) override
    {
        if (!m_opened) {
            m_opened = true;
            orderTabs();
            if (QWidget* first = firstField())
                first->setFocus(Qt::TabFocusReason);
        }
        Base::showEvent(event);
    }

private:
    bool m_opened = false;

    // The tab order: the body's controls first (as made), then the output frame, the file name
    // box, Ok and Close.
    void orderTabs()
    {
        QList<QWidget*> order;
        this->visitControls([&](QWidget* w) {
            if (w->focusPolicy() != Qt::NoFocus && body->isAncestorOf(w))
                order << w;
        });
        order << output.optScreen << output.optPrinter << output.optFile << output.txtFileName << cmdOk << cmdClose;
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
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
