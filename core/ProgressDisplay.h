#pragma once

// What a long loop on the window's thread shows of its progress, and how it
// learns that the user asked it to stop. The progress box implements it; its
// setters pump window messages, so a loop that updates the display stays
// responsive. Loops that must also run without a box take NoProgressDisplay().

#include <QString>

class ProgressDisplay
{
public:
    virtual ~ProgressDisplay() = default;

    virtual void SetText1(const QString& Text) = 0;
    virtual void SetText2(const QString& Text) = 0;
    // A path as the second line, shortened to the line's width.
    virtual void SetText2Path(const QString& Path) = 0;
    // A negative Value leaves the maximum.
    virtual void SetProgressMax(int Value) = 0;
    // A Value above the maximum leaves the position.
    virtual void SetProgressPosition(int Value) = 0;
    virtual void SetProgressVisible(bool Flag) = 0;
    virtual void SetAbortEnabled(bool Flag) = 0;
    // True once the user confirmed the abort question, until the display
    // shows anew or ResetAborted.
    virtual bool IsAborted() const = 0;
    virtual void ResetAborted() = 0;
    // Shows the display again as it was left, in front.
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
};

// Shows nothing and is never aborted.
class NoProgress final : public ProgressDisplay
{
public:
    void SetText1(const QString&) override {}
    void SetText2(const QString&) override {}
    void SetText2Path(const QString&) override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressVisible(bool) override {}
    void SetAbortEnabled(bool) override {}
    bool IsAborted() const override { return false; }
    void ResetAborted() override {}
    void ShowProgress() override {}
    void HideProgress() override {}
};

inline ProgressDisplay& NoProgressDisplay()
{
    static NoProgress none;
    return none;
}
