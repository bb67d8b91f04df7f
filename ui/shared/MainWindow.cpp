/*
 * Keeps the registered main window in one file-level pointer, which the accessors read and
 * setMainWindow replaces.
 */
#include "ui/shared/MainWindow.h"

namespace {

MainWindow* g_mainWindow = nullptr;

} // namespace

MainWindow* mainWindow()
{
    return g_mainWindow;
}

TDiskList* mainDiskList()
{
    return g_mainWindow ? g_mainWindow->diskList() : nullptr;
}

void setMainWindow(MainWindow* Window)
{
    g_mainWindow = Window;
}
