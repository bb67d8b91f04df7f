#pragma once

// The form events of a window: FormShow when the program shows it and
// FormHide when the program hides it. Showing and hiding by the desktop
// (minimizing and restoring) run neither. A window the program shows is kept
// inside its screen (KeepOnScreen) once FormShow has placed it.

#include "ui/shared/FormPlacement.h"

#include <QHideEvent>
#include <QShowEvent>

// Set while the program minimizes or restores itself as a whole: the windows
// it hides and shows again then run neither event, as when the desktop does it.
inline bool FormEventsSuspended = false;

template <typename Base>
class TFormEvents : public Base
{
public:
    using Base::Base;

protected:
    virtual void FormShow() {}
    virtual void FormHide() {}

    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event);
        if (!event->spontaneous() && !FormEventsSuspended) {
            FormShow();
            // Wherever FormShow placed it, the window opens inside its screen.
            KeepOnScreen(this);
        }
    }

    void hideEvent(QHideEvent* event) override
    {
        Base::hideEvent(event);
        if (!event->spontaneous() && !FormEventsSuspended) {
            FormHide();
        }
    }
};
