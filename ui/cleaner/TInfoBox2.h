#pragma once

// The progress box of the duplicate search's checksum stage: the current
// file with its bar, the whole stage's bar, the amount read and the reading
// speed, and an abort button. Made once at start-up and kept until exit.
//
// While it shows, every other window of the program is disabled. It never
// stops anything itself: its abort button, after a question, raises
// Aborted, which the stage polls; Aborted stays as it was left until the box
// is shown again. The checksum stage reaches it through ChecksumDisplay
// (ShowChecksumBox()), so that the stage runs without it too.

#include "ui/cleaner/DuplicateSearch.h"
#include "ui/shared/FormEvents.h"
#include "ui/shared/TaskWindows.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class FindFolderAnimation;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TInfoBox2 : public TFormEvents<QDialog>, public ChecksumDisplay
{
    Q_OBJECT

public:
    explicit TInfoBox2(QWidget* parent = nullptr);
    ~TInfoBox2() override;

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr; // stage title
    QLabel* Label2 = nullptr; // the current file
    QProgressBar* Progress1 = nullptr;
    QLabel* Label3 = nullptr; // title of the second bar
    QProgressBar* Progress2 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label4 = nullptr;  // "Statistika:"
    QLabel* Label5 = nullptr;  // "Přečteno dat:"
    QLabel* Label7 = nullptr;  // the amount
    QLabel* Label9 = nullptr;  // "(bajtů)"
    QLabel* Label6 = nullptr;  // "Rychlost čtení:"
    QLabel* Label8 = nullptr;  // the speed
    QLabel* Label10 = nullptr; // "(kB/s)"
    FindFolderAnimation* Animate1 = nullptr;
    QPushButton* Button1 = nullptr; // "Přerušit"

    TaskWindowList TaskWindows;
    bool Aborted = false;

    void Button1Click();

    // Sets the box up for a stage over StageSize bytes and shows it: the
    // caption, the titles, both bars at 0 and the abort button enabled.
    void StartStage(const QString& Caption, qint64 StageSize);
    // ChecksumDisplay: the path shortened to Bevel1's width less 10 pixels,
    // and the bars in kilobytes (halved as often as an int needs).
    void ShowFile(const QString& Path, qint64 Size) override;
    void ShowPosition(qint64 FilePosition, qint64 StageDone) override;
    bool IsAborted() const override { return Aborted; }
    void HideProgress() override { hide(); }

public slots:
    // Neither Escape nor the system closes the box while it shows.
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Each bar shows its amounts shifted right by this many bits.
    int m_fileShift = 0;
    int m_stageShift = 0;
};

extern QPointer<TInfoBox2> InfoBox2;

// Starts the checksum box's stage (StartStage) and returns the box as the
// stage sees it; without one, a display that shows nothing and is never aborted.
ChecksumDisplay& ShowChecksumBox(const QString& Caption, qint64 StageSize);
