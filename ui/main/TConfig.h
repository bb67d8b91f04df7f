#pragma once

// The settings window "Quorvelle - [Možnosti]". It keeps every setting of the
// program in one of its controls; the other windows read those controls
// directly. It is created once at start-up, right after the main window, and
// lives until exit; each showing is modal and ends with OK (store) or
// "Storno" / the close box (reload from the file).

#include "ui/main/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TConfig : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TConfig(QWidget* parent = nullptr);
    ~TConfig() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"
    QPushButton* BitBtn3 = nullptr; // "&Nápověda"

    // Page "Obecné".
    QWidget* TabSheet1 = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboBox1 = nullptr; // default action after the tools end
    QCheckBox* cbAutoRefresh = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* seRefreshValue = nullptr; // seconds, 1..9999
    QCheckBox* CheckBox26 = nullptr;    // one running instance only
    QCheckBox* CheckBox29 = nullptr;    // confirm close
    QCheckBox* cbCloseMinimizes = nullptr;

    QWidget* TabSheet4 = nullptr; // "Kontrola disku"
    QWidget* TabSheet8 = nullptr; // "Defragmentace disku"

    // Page "Zobrazení".
    QWidget* TabSheet5 = nullptr;
    QGroupBox* GroupBoxShowIn = nullptr;
    QRadioButton* RadioButton9 = nullptr;  // taskbar only
    QRadioButton* RadioButton10 = nullptr; // notification area only
    QRadioButton* RadioButton11 = nullptr; // both
    QCheckBox* CheckBox18 = nullptr;       // to the notification area when minimized
    QCheckBox* CheckBox22 = nullptr;       // a start with m shows in the notification area

    QWidget* TabSheet3 = nullptr; // "DiskCleaner"
    QWidget* TabSheet6 = nullptr; // "Internet/Firefox Cleaner"
    QWidget* TabSheet7 = nullptr; // "DazovoRuzi"

    void ReadINIs();
    void WriteINIs();

    void FormShow() override;
    void FormHide() override;
    void FormClose();
    void BitBtn1Click();
    void Button2Click();
    void cbAutoRefreshClick();

public slots:
    // Modal results: 1 OK, 2 cancel. Any result but OK reloads the controls.
    void done(int result) override;
    void reject() override;

private:
    void FormCreate();
    void buildPageGeneral();
    void buildPageView();
    QWidget* addPage(const char* name, const QString& caption);
};

extern QPointer<TConfig> Config;
