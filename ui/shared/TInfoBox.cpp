/*
 * Runs the one progress box. The constructor makes it InfoBox, the shared pointer through which
 * ProgressBox and ShowProgressBox reach it, and the destructor clears that pointer. ShowInfo fills
 * the box and shows it. The setters update the bar and labels and pump messages, so the box
 * repaints inside the callers' loops. FormShow disables the program's other windows into
 * m_taskWindows and clears Aborted, and FormHide enables them again. Button1Click only sets
 * Aborted, which callers read through IsAborted.
 */
#include "ui/shared/TInfoBox.h"

#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/shared/FindFolderAnimation.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/MinimizeName.h"
#include "ui/shared/TaskWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

QPointer<TInfoBox> InfoBox;

ProgressDisplay& ProgressBox()
{
    if (InfoBox) {
        return *InfoBox;
    }
    return NoProgressDisplay();
}

ProgressDisplay& ShowProgressBox(QWidget* Caller, const QString& Caption, const QString& Text1, const QString& Text2,
                                 int ProgressMax, bool ProgressVisible, bool AbortEnabled, bool AnimationVisible)
{
    // Without a box nothing is shown, and the caller gets the empty display from ProgressBox.
    if (InfoBox) {
        InfoBox->ShowInfo(Caller, Caption, Text1, Text2, false, ProgressMax, ProgressVisible, AbortEnabled,
                          AnimationVisible);
    }
    return ProgressBox();
}

TInfoBox::TInfoBox(QWidget* parent)
    : TFormEvents<QDialog>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    InfoBox = this;
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("InfoBox"));
    const FontUnits u(this);
    // The box has a fixed size, and the children below sit at fixed rectangles in the same units
    // rather than in a layout.
    setFixedSize(u.size(404, 90));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(u.rect(5, 6, 299, 78));

    Animate = new FindFolderAnimation(this);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setGeometry(u.rect(324, 8, 65, 47));

    Button1 = new QPushButton(QStringLiteral("Přerušit"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(u.rect(308, 60, 93, 24));
    // With auto-default off, Enter does not press the abort button.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TInfoBox::Button1Click);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(u.rect(9, 62, 290, 18));
    Progress->setTextVisible(false);
    Progress->setRange(0, 100);
    Progress->setValue(0);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(u.rect(6, 14, 295, 16));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText); // a path, never markup
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setGeometry(u.rect(6, 34, 295, 16));
}

TInfoBox::~TInfoBox()
{
    // A box destroyed while showing would otherwise leave the other windows disabled.
    FormHide();
    // Only the box that InfoBox points at clears it.
    if (InfoBox == this) {
        InfoBox = nullptr;
    }
}

void TInfoBox::ShowInfo(QWidget* CallerForm, const QString& Caption, const QString& Text1, const QString& Text2, bool,
                        int ProgressMax, bool ProgressVisible, bool AbortEnabled, bool AnimationVisible)
{
    Caller = CallerForm;
    setWindowTitle(Caption);
    Label1->setText(Text1);
    Label2->setText(Text2);
    // The position goes to 0 before the new maximum is set, so an old position cannot carry over
    // into the new run.
    SetProgressPosition(0);
    SetProgressMax(ProgressMax);
    SetProgressVisible(ProgressVisible);
    SetAbortEnabled(AbortEnabled);
    SetAnimationVisible(AnimationVisible);
    // Modality is chosen only while the box is hidden; a call while it shows keeps the modality it
    // was shown with.
    if (!isVisible()) {
        // The other windows are disabled while the box shows, but the tray
        // icons must still take clicks ("Ukončit Quorvelle", the drive menu),
        // and a modal box would block them. Only a box shown over a modal
        // window (the result window deleting) is modal to the whole program:
        // that window would otherwise keep the click on "Přerušit" from it.
        QWidget* modal = QApplication::activeModalWidget();
        setWindowModality(modal && modal != this ? Qt::ApplicationModal : Qt::NonModal);
    }
    show();
    raise();
    // Pumping messages here paints the box before the caller's work goes on.
    platform::processMessages();
}

void TInfoBox::SetProgressMax(int Value)
{
    if (Value < 0) {
        return;
    }
    // The bar forgets its position when the range shrinks below it; keep it,
    // clamped to the new maximum.
    const int position = std::min(Progress->value(), Value);
    Progress->setMaximum(Value);
    // Example: at position 80, a new maximum of 50 gives position 50; max keeps a position below 0
    // from being set.
    Progress->setValue(std::max(position, 0));
    platform::processMessages();
}

int TInfoBox::GetProgressPosition() const
{
    return Progress->value();
}

void TInfoBox::SetProgressPosition(int Value)
{
    if (Value <= Progress->maximum()) {
        Progress->setValue(Value);
    }
    platform::processMessages();
}

void TInfoBox::SetProgressVisible(bool Flag)
{
    Progress->setVisible(Flag);
}

void TInfoBox::SetText1(const QString& Text)
{
    Label1->setText(Text);
    platform::processMessages();
}

void TInfoBox::SetText2(const QString& Text)
{
    Label2->setText(Text);
    platform::processMessages();
}

void TInfoBox::SetText2Visible(bool Flag)
{
    Label2->setVisible(Flag);
    platform::processMessages();
}

void TInfoBox::SetAbortEnabled(bool Flag)
{
    Button1->setEnabled(Flag);
}

void TInfoBox::SetAnimationVisible(bool Flag)
{
    Animate->setVisible(Flag);
}

QFontMetrics TInfoBox::GetText2Canvas() const
{
    return Label2->fontMetrics();
}

void TInfoBox::SetText2Path(const QString& Path)
{
    SetText2(MinimizeName(Path, GetText2Canvas(), Label2->width() - 2));
}

void TInfoBox::ShowProgress()
{
    show();
    raise();
}

void TInfoBox::Button1Click()
{
    const int answer = platform::messageBox(this, QStringLiteral("Opravdu si přejete přerušit prováděnou akci ?"),
                                            QStringLiteral("Potvrzení"),
                                            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON1);
    // Any answer but No counts as yes. The operation keeps running until a caller reads Aborted.
    if (answer != platform::IDNO) {
        Aborted = true;
    }
}

void TInfoBox::reject()
{
    // Escape reaches reject, and while the box shows it is ignored.
    if (!isVisible()) {
        QDialog::reject();
    }
}

void TInfoBox::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar or the system is refused while the box shows; a hidden box closes
    // as usual.
    if (isVisible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TInfoBox::FormShow()
{
    CenterOnScreen(this);
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
    // += adds the windows disabled now to those already in the list, and FormHide enables the
    // whole list.
    m_taskWindows += DisableTaskWindows(this);
    Aborted = false;
}

void TInfoBox::FormHide()
{
    EnableTaskWindows(m_taskWindows);
}
