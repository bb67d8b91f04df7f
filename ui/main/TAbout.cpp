/*
 * Builds the about dialog in code. It has a white header with the title and the version-check
 * link, the product lines, label-and-link pairs, the licence link and a close button, in a
 * fixed-size window. FormShow rebuilds the mail link's command with the owner's caption as
 * subject. The version check starts from an event filter on Label9 and answers through message
 * boxes. Closing sets a cancel flag that the check is handed, so an answer that arrives after
 * closing is dropped.
 */
#include "ui/main/TAbout.h"

#include "platform/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "ui/main/VersionCheck.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TURLLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Global pointer to the box; QPointer becomes null once the box is deleted.
QPointer<TAbout> About;

namespace {

// A colour in TColor form: MakeLink converts it with ColorFromTColor for the font but assigns it
// unconverted to MouseMoveColor.
constexpr quint32 clBlue = 0xFF0000;

// Long addresses get a smaller font rather than a cut caption.
void FitToWidth(QLabel* label, int width)
{
    QFont f = label->font();
    // Steps down half a point at a time until the text fits or the font reaches 6 points. Example:
    // a 9-point font too wide at 9, 8.5 and 8 but fitting at 7.5 ends at 7.5. The label's text
    // must be set before the call.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(label->text()) > width) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    label->setFont(f);
}

TURLLabel* MakeLink(QWidget* parent, const QString& name, const QString& address)
{
    auto* label = new TURLLabel(parent);
    label->setObjectName(name);
    label->setText(address);
    label->setToolTip(address);
    label->RunCommand = address;
    label->SetFontColor(ColorFromTColor(clBlue));
    label->SetFontStyle(TURLLabel::fsBold | TURLLabel::fsUnderline);
    label->MouseMoveColor = clBlue;
    label->MouseMoveStyle = TURLLabel::fsBold | TURLLabel::fsUnderline;
    label->setCursor(Qt::PointingHandCursor);
    // The room is the dialog's 305-unit width less the two 12-pixel margins that body sets on the
    // left and right.
    FitToWidth(label, FontUnits(label).x(305) - 2 * 12);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Qt::Tool makes a tool window.
TAbout::TAbout(QWidget* AOwner) : TFormEvents<QDialog>(AOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("O aplikaci..."));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // header.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);
    Label5 = MakeLabel(Panel1, QStringLiteral("Label5"), QStringLiteral("O aplikaci..."));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label9 = MakeLabel(Panel1, QStringLiteral("Label9"), QStringLiteral("Ověřit novou verzi"));
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setToolTip(QStringLiteral("Ověří dostupnost nové verze na internetu."));
    Label9->setAlignment(Qt::AlignRight);
    // QLabel has no click signal, so the dialog watches the label's mouse release in eventFilter.
    Label9->installEventFilter(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(10, 8, 10, 6);
    panelLayout->addWidget(Label5);
    panelLayout->addWidget(Label9);

    Label8 = MakeLabel(this, QStringLiteral("Label8"), QStringLiteral("Quorvelle v6.1"));
    QFont large = Label8->font();
    // The product line is twice the default size, in bold.
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    Label8->setFont(large);
    Label8->setAlignment(Qt::AlignCenter);
    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Vydání k desátému výročí programu"));
    Label3->setAlignment(Qt::AlignCenter);
    Label4 = MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("Napsal a udržuje tým Quorvelle"));
    Label4->setAlignment(Qt::AlignCenter);

    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Domovská stránka autora:"));
    URLLabel2 = MakeLink(this, QStringLiteral("URLLabel2"), MakerHomePageUrl());
    Label6 = MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("Domovská stránka produktu:"));
    URLLabel3 = MakeLink(this, QStringLiteral("URLLabel3"), ProductPageUrl());
    Label7 = MakeLabel(this, QStringLiteral("Label7"), QStringLiteral("Náměty, pocity, kritiku očekávám na:"));
    URLLabel4 = MakeLink(this, QStringLiteral("URLLabel4"), MakerMailAddress());
    URLLabel1 = MakeLink(this, QStringLiteral("URLLabel1"), LicencePageUrl());
    // The licence link is underlined but not bold, overriding the style MakeLink gave it, both at
    // rest and under the mouse.
    URLLabel1->SetFontStyle(TURLLabel::fsUnderline);
    URLLabel1->MouseMoveStyle = TURLLabel::fsUnderline;
    URLLabel1->setAlignment(Qt::AlignCenter);

    BitBtn1 = new QPushButton(QStringLiteral("Zavřít"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // The button closes through reject, so the button, Escape and the title bar's close all set
    // the cancel flag.
    connect(BitBtn1, &QPushButton::clicked, this, &TAbout::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->addWidget(Label8);
    body->addWidget(Label3);
    body->addWidget(Label4);
    body->addSpacing(8);
    for (QWidget* w :
         {static_cast<QWidget*>(Label2), static_cast<QWidget*>(URLLabel2), static_cast<QWidget*>(Label6),
          static_cast<QWidget*>(URLLabel3), static_cast<QWidget*>(Label7), static_cast<QWidget*>(URLLabel4)}) {
        body->addWidget(w);
    }
    body->addStretch(1);
    body->addWidget(URLLabel1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(line);
    layout->addLayout(body, 1);
    // A fixed 305 x 287 units, converted for the dialog's font.
    setFixedSize(FontUnits(this).formSize(this, 305, 287));
}

void TAbout::FormShow()
{
    // MakeVisibles is called on both show and hide.
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
    const QWidget* owner = parentWidget();
    // The subject is the title of the owner's top-level window, or a fixed name without an owner.
    // It is rebuilt on each showing, so it follows the owner's current title.
    const QString caption = owner ? owner->window()->windowTitle() : QStringLiteral("Quorvelle");
    URLLabel4->RunCommand = QStringLiteral("mailto:") + MakerMailAddress() + QStringLiteral("?subject=") + caption;
}

void TAbout::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}

bool TAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts; the event is then consumed so the label sees nothing
    // further.
    if (watched == Label9 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label9Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout::Label9Click()
{
    // A click while a check is running returns at once.
    if (m_checking) {
        return;
    }
    QString version;
    bool found = false;
    {
        // The guard's scope ends before any message box, so the answers below are shown outside
        // it.
        const platform::ReentryGuard checking(m_checking);
        // The flag is cleared before each check, so a close from an earlier showing does not
        // cancel this one.
        m_cancelCheck = false;
        found = CheckNewVersion(version, &m_cancelCheck);
    }
    if (m_cancelCheck) {
        // Closed meanwhile: the answer has no window to go to.
        return;
    }
    if (!found) {
        platform::messageBox(this, QStringLiteral("Nepodařilo se spojit se vzdáleným serverem."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // An exact string comparison: any difference, including an older version on the server, is
    // reported as a newer version.
    const QString own = QString::fromLatin1(kOwnVersion);
    if (version == own) {
        platform::messageBox(this, QStringLiteral("Používáte nejnovější verzi (") + version + QLatin1Char(')'),
                             QStringLiteral("Informace"), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    const QString text = QStringLiteral("Na webu je k dispozici novější verze!\n\nAktuální verze: ") + own +
                         QStringLiteral("\nDostupná verze: ") + version +
                         QStringLiteral("\n\nPřejete si přejít na webovou stránku, ze které můžete nejnovější "
                                        "verzi získat?");
    if (platform::messageBox(this, text, QStringLiteral("Informace"), platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES) {
        // Opened normally: a hidden browser window would leave the user with nothing.
        platform::shellExecute(this, QStringLiteral("open"), ProductPageUrl(), QString(), QString(),
                               platform::SW_SHOWNORMAL);
    }
}

void TAbout::reject()
{
    // The flag is set before done, so a check still running sees the box as closed.
    m_cancelCheck = true;
    done(mrCancel);
}
