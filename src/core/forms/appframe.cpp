#include "core/forms/appframe.h"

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
