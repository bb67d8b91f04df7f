#pragma once

// A progress display for the long loops without a window: it keeps the
// second lines it was given, whether it was hidden, and reports aborted once
// the test says so (from a given call of IsAborted on, or at once).

#include "core/ProgressDisplay.h"

#include <QStringList>

class RecordingProgress : public ProgressDisplay
{
public:
    QStringList Lines;
    bool Hidden = false;
    // IsAborted answers true from its call number AbortFrom (0 = the first) on.
    int AbortFrom = -1;

    void SetText1(const QString&) override {}
    void SetText2(const QString& Text) override { Lines << Text; }
    void SetText2Path(const QString& Path) override { Lines << Path; }
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressVisible(bool) override {}
    void SetAbortEnabled(bool) override {}
    bool IsAborted() const override { return AbortFrom >= 0 && m_checks++ >= AbortFrom; }
    void ResetAborted() override { AbortFrom = -1; }
    void ShowProgress() override { Hidden = false; }
    void HideProgress() override { Hidden = true; }

private:
    mutable int m_checks = 0;
};
