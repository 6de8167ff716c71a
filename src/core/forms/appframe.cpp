/*
 * Holds the one main-window pointer, set on construction and cleared on destruction, and flags
 * windows outside the company through a widget property.
 */
#include "core/forms/appframe.h"

#include <QWidget>

namespace {
AppFrame* g_frame = nullptr;
}

AppFrame* AppFrame::instance()
{
    return g_frame;
}

AppFrame::AppFrame()
{
    g_frame = this;
}

AppFrame::~AppFrame()
{
    if (g_frame == this)
        g_frame = nullptr;
}

void setNotCompanyWindow(QWidget* form)
{
    form->setProperty("notCompanyWindow", true);
}

bool isCompanyWindow(const QWidget* form)
{
    // A form that was never flagged reads false here, so it counts as a company window.
    return !form->property("notCompanyWindow").toBool();
}
