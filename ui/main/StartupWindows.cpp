/*
 * Keeps each long-lived window in one vector of owning pointers, filled in creation order by the
 * constructor and emptied from the back by the destructor.
 */
#include "ui/main/StartupWindows.h"

#include "ui/cleaner/TExtension.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/main/TConfig.h"
#include "ui/main/TLegenda.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TInputBoxEx.h"
#include "ui/shared/TWaitDialog.h"

StartupWindows::StartupWindows()
{
    m_windows.push_back(std::make_unique<TMainForm>());
    m_windows.push_back(std::make_unique<TConfig>());
    m_windows.push_back(std::make_unique<TExtension>());
    m_windows.push_back(std::make_unique<TWaitDialog>());
    m_windows.push_back(std::make_unique<TInfoBox>());
    m_windows.push_back(std::make_unique<TInfoBox2>());
    m_windows.push_back(std::make_unique<TInputBoxEx>());
    m_windows.push_back(std::make_unique<TLegenda>());
}

StartupWindows::~StartupWindows()
{
    // Popping from the back fixes the order of destruction, which the standard leaves unspecified
    // for a vector's own elements; the main window, pushed first, is destroyed last.
    while (!m_windows.empty()) {
        m_windows.pop_back();
    }
}
