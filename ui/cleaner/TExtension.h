#pragma once

// The select-by-mask dialog "Výběr podle masky" of the result window. Made
// once at start-up and reused, so its rules and options keep their states
// while the program runs. It holds a folder mask and a file mask, each with
// its rule box and its history of recent masks (oldest first, kept in
// "tamberly.ini" section "MaskSelector"), and two options; the result window
// reads the controls after OK and applies the rule itself.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

class TExtension : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TExtension(QWidget* parent = nullptr);
    ~TExtension() override;

    QGroupBox* GroupBox1 = nullptr; // "Maska cesty (adresář/složka)"
    QCheckBox* cbPathRule = nullptr;
    QComboBox* cbPathMaskSelector = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Maska souboru"
    QCheckBox* cbFileRule = nullptr;
    QComboBox* cbFileMaskSelector = nullptr;
    QCheckBox* cbDeselectSelection = nullptr;
    QCheckBox* cbExcludeMask = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"

    // The histories: "Masks" (file masks, default "*.*") and "PathMasks"
    // (folder masks, default "*;C:\*" for the entries "*" and "C:\*").
    void ReadINIs();
    // Keeps the newest 12 entries of each history, then stores both.
    void WriteINIs();

    void cbDeselectSelectionClick();
    void cbFileRuleClick();
    void cbPathRuleClick();
    // OK: a new mask joins its history (unless the history is empty), the
    // histories are stored, and the dialog closes with mrOk.
    void BitBtn1Click();

public slots:
    // Escape, "Storno" and the close box give mrCancel and store nothing.
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;

private:
    void updateOkButton();
};

extern QPointer<TExtension> Extension;
