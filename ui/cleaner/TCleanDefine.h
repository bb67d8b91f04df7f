#pragma once

// "Definice vlastních skupin a dalších složek": the modal editor of the
// cleaner window's junk mask groups, of the extra folders whose whole
// contents are junk, of the folders the junk search ignores, and of the
// text colours of rows from the extra and the temporary folders.
//
// The groups are edited in place in Cleaner (the caller undoes them after
// Cancel by reading them back from the settings file). The two folder
// lists and the two folder colours are only read by the caller after OK.
// The editor never changes a group's Enabled flag.

#include "ui/cleaner/GroupEditing.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TColorBox;
class TDiskCleaner;

class TCleanDefine : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TCleanDefine(QWidget* AOwner = nullptr);
    ~TCleanDefine() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Skupiny odpadků"
    QWidget* TabSheet2 = nullptr; // "Další složky"
    QWidget* TabSheet3 = nullptr; // "Ignorovat složky"

    QLabel* Label1 = nullptr;       // the note on ";"
    QGroupBox* GroupBox1 = nullptr; // "Skupiny definovaných masek"
    QLabel* Label2 = nullptr;       // "Vyberte skupinu:"
    QComboBox* cbMaskGroups = nullptr;
    QPushButton* BitBtn12 = nullptr; // "Nová..."
    QPushButton* BitBtn13 = nullptr; // "Smazat"
    QGroupBox* GroupBox2 = nullptr;  // "Vlastnosti vybrané skupiny"
    QLabel* Label3 = nullptr;        // "&Název:"
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr; // "Hledat:"
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn4 = nullptr; // "..."
    QLabel* Label5 = nullptr;       // "Vyloučit:"
    QLineEdit* Edit3 = nullptr;
    QPushButton* BitBtn5 = nullptr; // "..."
    QLabel* Label6 = nullptr;       // "Barevné rozlišení:"
    TColorBox* clbBarevneRozliseni = nullptr;
    QCheckBox* cbQuickSearchDefault = nullptr;
    QPushButton* Button3 = nullptr; // "Obnovit výchozí nastavení"

    QLabel* Label7 = nullptr;       // the warning
    QGroupBox* GroupBox3 = nullptr; // the extra folders
    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn7 = nullptr; // "Přidat..."
    QPushButton* BitBtn8 = nullptr; // "Odebrat"
    QPushButton* BitBtn9 = nullptr; // "Přidat ručně..."
    QPushButton* btnShowTempDir = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Barevné rozlišení"
    QLabel* Label8 = nullptr;       // "Vlastní adresáře:"
    TColorBox* clbBarevneRozliseniAdresare = nullptr;
    QLabel* Label9 = nullptr; // "Odkládací (TEMP):"
    TColorBox* clbBarevneRozliseniTemp = nullptr;

    QLabel* Label10 = nullptr;      // the note on precedence
    QGroupBox* GroupBox5 = nullptr; // "Seznam ignorovaných složky"
    QListWidget* ListBox2 = nullptr;
    QPushButton* BitBtn6 = nullptr;  // "Přidat..."
    QPushButton* BitBtn10 = nullptr; // "Odebrat"
    QPushButton* BitBtn11 = nullptr; // "Přidat ručně..."

    QPushButton* BitBtn2 = nullptr; // "S&torno"
    QPushButton* BitBtn1 = nullptr; // "&OK"
    QPushButton* BitBtn3 = nullptr; // "&Nápověda"

    int CurrentGroup = -1;
    int InitialGroup = -1;
    TDiskCleaner* Cleaner = nullptr; // not owned

    void SetInitialGroup(int Index) { InitialGroup = Index; }
    void FillMaskGroups();
    void cbMaskGroupsChange();
    void LoadGroup(int Index);
    void SaveGroup(int Index);
    void UpdateGroupControls();

    void Button1Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void Button3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // "Přidat..." of the extra folders (BitBtn7) and of the ignored ones (BitBtn6).
    void BitBtn7Click();
    void BitBtn6Click();
    void BitBtn8Click();
    void BitBtn10Click();
    // "Přidat ručně..." of both lists: ListBox2 for BitBtn11, else ListBox1.
    void BitBtn11Click(QObject* Sender);
    void btnShowTempDirClick();
    void BitBtn3Click();

protected:
    void FormShow() override;
    void FormHide() override;

private:
    void buildGroupsPage();
    void buildFoldersPages();
    int groupCount() const;
    MaskGroupList groups();
};

extern QPointer<TCleanDefine> CleanDefine;
