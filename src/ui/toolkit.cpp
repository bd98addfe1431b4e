/*
 * Returns the installed toolkit, or one static desktop toolkit when none is installed.
 */
#include "ui/toolkit.h"

#include "ui/desktoptoolkit.h"

namespace {
Toolkit* g_current = nullptr;
}

Toolkit& Toolkit::current()
{
    static DesktopToolkit desktop;
    return g_current ? *g_current : desktop;
}

void Toolkit::setCurrent(Toolkit* toolkit)
{
    g_current = toolkit;
}
