/*
 * Shows the checksum stage's progress and lets the user abort it. StartStage sets the captions,
 * resets both bars and shows the box. ShowFile then sets the current file and its bar's maximum,
 * and ShowPosition moves both bars. Byte counts become kilobytes and are shifted right until they
 * fit the int range of QProgressBar. Each bar keeps its own shift in m_fileShift or m_stageShift.
 * While the box is visible, Escape and close are refused and the windows disabled in FormShow stay
 * disabled until FormHide. The global InfoBox2 points at the box for as long as it exists.
 */
#include "ui/cleaner/TInfoBox2.h"

#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanerWidgets.h"
#include "ui/shared/FindFolderAnimation.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/MinimizeName.h"
#include "ui/shared/TaskWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

using namespace cleanerwidgets;

// Set by the constructor and cleared by the destructor, so ShowChecksumBox can tell whether a box
// exists.
QPointer<TInfoBox2> InfoBox2;

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* result = named(new QLabel(text, parent), name);
    result->setGeometry(geometry);
    result->setAlignment(alignment);
    return result;
}

QProgressBar* bar(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* result = named(new QProgressBar(parent), name);
    result->setGeometry(geometry);
    result->setTextVisible(false);
    result->setRange(0, 100);
    result->setValue(0);
    return result;
}

QFrame* bevel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

// Sets a bar over a 64-bit maximum: the amounts are halved as often as the
// maximum needs to fit an int. Returns the shift.
int SetScaledMaximum(QProgressBar* bar, qint64 maximum)
{
    int shift = 0;
    while ((maximum >> shift) > INT_MAX) {
        ++shift;
    }
    bar->setMaximum(static_cast<int>(maximum >> shift));
    return shift;
}

void SetScaledValue(QProgressBar* bar, qint64 value, int shift)
{
    // The clamp keeps a position past the expected total from pushing the value beyond the bar's
    // maximum. For example, with a maximum of 100 and shift 0, a value of 150 shows as 100.
    bar->setValue(std::min(static_cast<int>(value >> shift), bar->maximum()));
}

} // namespace

ChecksumDisplay& ShowChecksumBox(const QString& Caption, qint64 StageSize)
{
    // With a box, the stage starts on it. Without one, every caller gets the same static
    // NoChecksumDisplay.
    if (InfoBox2) {
        InfoBox2->StartStage(Caption, StageSize);
        return *InfoBox2;
    }
    static NoChecksumDisplay none;
    return none;
}

TInfoBox2::TInfoBox2(QWidget* parent)
    : TFormEvents<QDialog>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    InfoBox2 = this;
    setObjectName(QStringLiteral("InfoBox2"));
    setWindowTitle(QStringLiteral("InfoBox2"));
    const FontUnits u(this);
    setFixedSize(u.size(413, 183));

    Bevel1 = bevel(this, "Bevel1", u.rect(5, 6, 299, 111));
    Label1 = label(this, "Label1", QString(), u.rect(7, 11, 295, 16), Qt::AlignHCenter | Qt::AlignVCenter);
    Label2 = label(this, "Label2", QString(), u.rect(10, 30, 289, 16));
    Label2->setTextFormat(Qt::PlainText); // a path, never markup
    Progress1 = bar(this, "Progress1", u.rect(10, 49, 290, 18));
    Label3 = label(this, "Label3", QString(), u.rect(10, 73, 289, 16));
    Progress2 = bar(this, "Progress2", u.rect(10, 92, 290, 18));

    Bevel2 = bevel(this, "Bevel2", u.rect(5, 122, 299, 56));
    Label4 = label(this, "Label4", QStringLiteral("Statistika:"), u.rect(12, 125, 120, 16));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label5 = label(this, "Label5", QStringLiteral("Přečteno dat:"), u.rect(12, 142, 100, 16));
    Label7 = label(this, "Label7", QString(), u.rect(112, 142, 120, 16), Qt::AlignRight | Qt::AlignVCenter);
    Label9 = label(this, "Label9", QStringLiteral("(bajtů)"), u.rect(238, 142, 62, 16));
    Label6 = label(this, "Label6", QStringLiteral("Rychlost čtení:"), u.rect(12, 159, 100, 16));
    Label8 = label(this, "Label8", QString(), u.rect(112, 159, 120, 16), Qt::AlignRight | Qt::AlignVCenter);
    Label10 = label(this, "Label10", QStringLiteral("(kB/s)"), u.rect(238, 159, 62, 16));

    Animate1 = named(new FindFolderAnimation(this), "Animate1");
    Animate1->setGeometry(u.rect(326, 10, 65, 47));

    Button1 = named(new QPushButton(QStringLiteral("Přerušit"), this), "Button1");
    Button1->setGeometry(u.rect(312, 152, 93, 24));
    // Not autoDefault, so Enter typed while the box has focus does not trigger the abort question.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TInfoBox2::Button1Click);
}

TInfoBox2::~TInfoBox2()
{
    // Re-enables the windows that FormShow disabled in case the box is destroyed while still
    // showing. The global is cleared only if it still names this box.
    FormHide();
    if (InfoBox2 == this) {
        InfoBox2 = nullptr;
    }
}

void TInfoBox2::Button1Click()
{
    const int answer =
        platform::messageBox(this, QStringLiteral("Přerušit prováděnou akci?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Either answer overwrites Aborted, so a No clears an earlier Yes.
    Aborted = answer == platform::IDYES;
}

void TInfoBox2::StartStage(const QString& Caption, qint64 StageSize)
{
    setWindowTitle(Caption);
    Label1->setText(QStringLiteral("Zjišťuji kontrolní součty souborů"));
    Label3->setText(QStringLiteral("Celkový průběh:"));
    Progress1->setValue(0);
    Progress2->setValue(0);
    Button1->setEnabled(true);
    // Resets the file shift so that a ShowPosition call before the first ShowFile uses unscaled
    // kilobytes.
    m_fileShift = 0;
    m_stageShift = SetScaledMaximum(Progress2, StageSize / 1024);
    show();
    raise();
}

void TInfoBox2::ShowFile(const QString& Path, qint64 Size)
{
    Label2->setText(MinimizeName(Path, Label2->fontMetrics(), Bevel1->width() - 10));
    m_fileShift = SetScaledMaximum(Progress1, Size / 1024);
}

void TInfoBox2::ShowPosition(qint64 FilePosition, qint64 StageDone)
{
    SetScaledValue(Progress1, FilePosition / 1024, m_fileShift);
    SetScaledValue(Progress2, StageDone / 1024, m_stageShift);
}

void TInfoBox2::reject()
{
    // Escape is ignored while the box shows.
    if (!isVisible()) {
        QDialog::reject();
    }
}

void TInfoBox2::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TInfoBox2::FormShow()
{
    CenterOnScreen(this);
    // Appends the windows disabled now to TaskWindows. FormHide hands the list to
    // EnableTaskWindows.
    TaskWindows += DisableTaskWindows(this);
    // Clears an abort left from the previous stage.
    Aborted = false;
    Label7->clear();
    Label8->clear();
}

void TInfoBox2::FormHide()
{
    EnableTaskWindows(TaskWindows);
}
