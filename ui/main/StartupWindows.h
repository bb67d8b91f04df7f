#pragma once

// The windows that live for the whole run, made in the program's order into
// their global variables: TMainForm, TConfig, TExtension, TWaitDialog,
// TInfoBox, TInfoBox2, TInputBoxEx, TLegenda. They are destroyed in the
// reverse order, the main window last. Every other window is made on demand.

#include <QWidget>

#include <memory>
#include <vector>

class StartupWindows
{
public:
    StartupWindows();
    ~StartupWindows();
    StartupWindows(const StartupWindows&) = delete;
    StartupWindows& operator=(const StartupWindows&) = delete;

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
};
