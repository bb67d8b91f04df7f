#pragma once

// "Správa skupin dvojníků": the modal editor of the duplicate search's mask
// groups. A group is the pair at one index of the searcher's include groups
// (title and include masks) and exclude groups (exclude masks); the editor
// changes them in place. The caller undoes the changes after any result but
// OK by reading the groups back from the settings file.

#include "ui/cleaner/GroupEditing.h"

#include "ui/shared/FormEvents.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFileSearcher;

class TTwinsDefineSettings : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TTwinsDefineSettings(QWidget* AOwner = nullptr);

    QGroupBox* GroupBox3 = nullptr; // "Skupiny a jejich vlastnosti"
    QLabel* Label3 = nullptr;       // "Vyberte skupinu:"
    QComboBox* cbMaskGroups = nullptr;
    QPushButton* BitBtn4 = nullptr; // "Přidat..."
    QPushButton* BitBtn5 = nullptr; // "Smazat"
    QGroupBox* GroupBox4 = nullptr; // "Vlastnosti vybrané skupiny"
    QLabel* leNazevLabel = nullptr;
    QLineEdit* leNazev = nullptr;
    QLabel* leIncludeMaskLabel = nullptr;
    QLineEdit* leIncludeMask = nullptr;
    QPushButton* btnCommaEditInclude = nullptr; // "..." (tag 0)
    QLabel* leExcludeMaskLabel = nullptr;
    QLineEdit* leExcludeMask = nullptr;
    QPushButton* btnCommaEditExclude = nullptr; // "..." (tag 1)
    QPushButton* BitBtn1 = nullptr;             // "OK"
    QPushButton* BitBtn2 = nullptr;             // "Storno"
    QPushButton* BitBtn3 = nullptr;             // "Obnovit výchozí"

    int CurrentGroup = -1;
    int StartGroup = -1;
    TFileSearcher* Searcher = nullptr; // not owned

    void SetStartGroup(int Index) { StartGroup = Index; }
    void FillMaskGroups();
    void cbMaskGroupsChange();
    void StoreGroup(int Index);
    void UpdateEnabled();

    void btnCommaEditIncludeClick(int Tag);
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn3Click();
    void BitBtn1Click();

    void FormShow() override;

protected:
private:
    void showGroup(int index);
    int groupCount() const;
    MaskGroupList groups();
};
