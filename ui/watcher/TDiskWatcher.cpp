/*
 * Provides the disk watcher's settings window, which edits the main window's drive list live. The
 * drive page's check box and slider write straight into the common settings or the selected
 * drive's record, while the warning page's controls are copied into the list only by
 * ApplyWarnSettings. The window is made for one opening and deleted on close. While it exists, the
 * list's refresh on read is off, and while it is shown, the list is inactive until FormHide
 * re-arms it. A list refresh refills the drive lines and keeps the same drive selected by its
 * number. OK applies and writes the settings file, and Storno or Esc rereads it, dropping the live
 * edits.
 */
#include "ui/watcher/TDiskWatcher.h"

#include "core/DiskList.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/ScrollingPanel.h"
#include "ui/shared/TCommaLineEditor.h"
#include "ui/shared/TURLLabel.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/shared/WholeLineText.h"
#include "ui/shared/hh.h"
#include "ui/watcher/DiskWatcherTexts.h"
#include "ui/watcher/MessengerMessage.h"
#include "ui/watcher/TDiskWatchMsgSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

// A QPointer turns null by itself when the window is deleted, which WA_DeleteOnClose does on every
// close.
QPointer<TDiskWatcher> DiskWatcher;

namespace {

// The watcher's icon in the notification area, while there is a main window.
TmpTrayIcon* watcherTrayIcon()
{
    MainWindow* main = mainWindow();
    return main ? main->watcherTrayIcon() : nullptr;
}

// Colour values of the drive panel.
constexpr quint32 kLowColor = 255;      // red
constexpr quint32 kEnoughColor = 32768; // green

// Shown in place of the watched space and the reserve while the selected drive is not watched.
const QString kNotAvailable = QStringLiteral("{N/A}");

QLabel* boldLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Only the Active and Inactive groups are set, so a disabled label still gets the style's greyed
// text.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    label->setPalette(palette);
}

// Reads the Active colour, the group that setTextColor writes.
QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

// A filled box behind labels; the labels keep their greyed look when disabled.
QFrame* shape(QWidget* parent, const char* name, const QColor& background, const QColor& text)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, background);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
    }
    frame->setPalette(palette);
    return frame;
}

// The drive lines: red and bold while the drive is low, else in the window
// text colour; the background filled and the text at the top left. A
// selected line keeps its text readable: the highlight colours, and for a
// low drive the red turned into the background under the highlight's text.
class DriveLineDelegate : public QStyledItemDelegate
{
public:
    DriveLineDelegate(std::function<bool(int)> isLow, QObject* parent)
        : QStyledItemDelegate(parent), m_isLow(std::move(isLow))
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Low state is asked per row at paint time, so a repaint alone recolours the lines after
        // the list's figures change, without refilling them.
        const bool low = m_isLow(index.row());
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        const QColor red = ColorFromTColor(kLowColor);
        if (selected) {
            painter->fillRect(option.rect, low ? QBrush(red) : option.palette.brush(QPalette::Highlight));
        } else {
            painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        }
        QFont font = option.font;
        font.setBold(low);
        painter->setFont(font);
        if (selected) {
            painter->setPen(low ? QColor(Qt::white) : option.palette.color(QPalette::HighlightedText));
        } else {
            painter->setPen(low ? red : option.palette.color(QPalette::WindowText));
        }
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QFont bold = option.font;
        bold.setBold(true);
        // The height is measured with a bold font, so a line that turns low and bold never
        // outgrows its row. The height is at least 13 px.
        size.setHeight(qMax(13, QFontMetrics(bold).height()));
        return size;
    }

private:
    std::function<bool(int)> m_isLow;
};

} // namespace

TDiskWatcher::TDiskWatcher(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("DiskWatcher"));
    setWindowTitle(QStringLiteral("Quorvelle - [DiskWatcher]"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // Closing deletes the window, so each opening needs a new TDiskWatcher, and the destructor's
    // FormDestroy runs on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist before FormCreate fills the drive lines and selects a drive.
    buildWindow();
    FormCreate();
}

TDiskWatcher::~TDiskWatcher()
{
    // Gives the list back its refresh on read, which FormCreate turned off.
    FormDestroy();
}

// Creates the two tab pages, the state strip and the button row. The signals are connected only at
// the end, so the setChecked, setRange and setValue calls made during building run no handler.
void TDiskWatcher::buildWindow()
{
    Shape2 = shape(this, "Shape2", Qt::white, palette().color(QPalette::WindowText));
    lbDiskWatcherActive = boldLabel(Shape2, "lbDiskWatcherActive");
    lbDiskWatcherActive->setText(QStringLiteral("DiskWatcher není aktivní"));
    // Starts disabled to match the "not active" text. RefreshDiskPanel later sets the text and the
    // enabled state together.
    lbDiskWatcherActive->setEnabled(false);
    auto* stateRow = new QHBoxLayout(Shape2);
    stateRow->setContentsMargins(8, 4, 8, 4);
    stateRow->addWidget(lbDiskWatcherActive);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tsNastaveni = named(new QWidget, "tsNastaveni");
    tsUpozorneni = named(new QWidget, "tsUpozorneni");
    PageControl1->addTab(tsNastaveni, QStringLiteral("Nastavení hlídání jednotek"));
    PageControl1->addTab(tsUpozorneni, QStringLiteral("Možnosti hlídání a upozornění"));

    // The drives.
    GroupBox1 = named(new QGroupBox(QStringLiteral("Jednotky"), tsNastaveni), "GroupBox1");
    Label1 = named(new QLabel(QStringLiteral("Vyberte jednotku:"), GroupBox1), "Label1");
    clbDiskList = named(new QListWidget(GroupBox1), "clbDiskList");
    // The row check covers repaints that come between a change in the drive list's count and the
    // refill of these lines. An index out of range or a missing list paints the line as not low.
    clbDiskList->setItemDelegate(new DriveLineDelegate(
        [this](int row) {
            TDiskList* list = diskList();
            return list && row >= 0 && row < list->Count() && list->IsSpaceLow(row);
        },
        clbDiskList));
    clbDiskList->setMinimumWidth(FontUnits(this).x(150));
    Label1->setBuddy(clbDiskList);
    auto* drives = new QVBoxLayout(GroupBox1);
    drives->addWidget(Label1);
    drives->addWidget(clbDiskList, 1);

    // The threshold and the drive panel.
    GroupBox2 = named(new QGroupBox(QStringLiteral("Nastavení hlídání"), tsNastaveni), "GroupBox2");
    rbKonfigurovatSpolecne =
        named(new QRadioButton(QStringLiteral("Konfigurovat a hlídat jednotky společně"), GroupBox2),
              "rbKonfigurovatSpolecne");
    rbKonfigurovatZvlast =
        named(new QRadioButton(QStringLiteral("Každou jednotku konfigurovat a hlídat zvlášť"), GroupBox2),
              "rbKonfigurovatZvlast");
    // Set before the toggled connection, so this default does not write to the list. FormShow
    // loads the real choice.
    rbKonfigurovatSpolecne->setChecked(true);
    lbNazevJednotky = boldLabel(GroupBox2, "lbNazevJednotky");
    lbNazevJednotky->setText(QStringLiteral("Společné nastavení"));
    cbWatchEnabled =
        named(new QCheckBox(QStringLiteral("Hlídat, pokud volné místo klesne pod:"), GroupBox2), "cbWatchEnabled");
    tbPercents = named(new QSlider(Qt::Horizontal, GroupBox2), "tbPercents");
    // The 0 to 100 range matches the clamp that the ini read applies, with a tick every 10 %.
    tbPercents->setRange(0, 100);
    tbPercents->setTickInterval(10);
    tbPercents->setTickPosition(QSlider::TicksBelow);
    // The label is filled for 0 here because tbPercentsChange runs only when the value changes.
    lbPercents = named(new QLabel(WatcherPercentText(0), GroupBox2), "lbPercents");

    Shape1 = shape(GroupBox2, "Shape1", palette().color(QPalette::ToolTipBase), palette().color(QPalette::ToolTipText));
    lbSelectedName = boldLabel(Shape1, "lbSelectedName");
    lbSelectedType = boldLabel(Shape1, "lbSelectedType");
    Label4 = named(new QLabel(QStringLiteral("Kapacita jednotky:"), Shape1), "Label4");
    lbSelectedKapacita = named(new QLabel(Shape1), "lbSelectedKapacita");
    Label5 = named(new QLabel(QStringLiteral("Volné místo na jednotce:"), Shape1), "Label5");
    lbSelectedVolneMisto = named(new QLabel(Shape1), "lbSelectedVolneMisto");
    lbHlidaneMisto = named(new QLabel(QStringLiteral("Hlídané volné místo:"), Shape1), "lbHlidaneMisto");
    lbSelectedHlidaneMisto = named(new QLabel(Shape1), "lbSelectedHlidaneMisto");
    lbRezervaMB = named(new QLabel(QStringLiteral("Rezerva:"), Shape1), "lbRezervaMB");
    lbSelectedRezervaMB = named(new QLabel(Shape1), "lbSelectedRezervaMB");
    for (QLabel* value : {lbSelectedKapacita, lbSelectedVolneMisto, lbSelectedHlidaneMisto, lbSelectedRezervaMB}) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(FontUnits(this).x(110));
    }
    auto* panel = new QGridLayout(Shape1);
    panel->setContentsMargins(8, 6, 8, 6);
    panel->setVerticalSpacing(2);
    panel->addWidget(lbSelectedName, 0, 0);
    panel->addWidget(lbSelectedType, 0, 1, Qt::AlignRight);
    panel->addWidget(Label4, 1, 0);
    panel->addWidget(lbSelectedKapacita, 1, 1);
    panel->addWidget(Label5, 2, 0);
    panel->addWidget(lbSelectedVolneMisto, 2, 1);
    panel->addWidget(lbHlidaneMisto, 3, 0);
    panel->addWidget(lbSelectedHlidaneMisto, 3, 1);
    panel->addWidget(lbRezervaMB, 4, 0);
    panel->addWidget(lbSelectedRezervaMB, 4, 1);

    auto* watch = new QVBoxLayout(GroupBox2);
    watch->addWidget(rbKonfigurovatSpolecne);
    watch->addWidget(rbKonfigurovatZvlast);
    watch->addSpacing(6);
    watch->addWidget(lbNazevJednotky);
    watch->addWidget(cbWatchEnabled);
    watch->addWidget(tbPercents);
    watch->addWidget(lbPercents);
    watch->addSpacing(6);
    watch->addWidget(Shape1);
    watch->addStretch(1);

    // The drives beside their settings, or above them on a narrow screen.
    auto* settingsPage = new QVBoxLayout(tsNastaveni);
    auto* sides = new SideBySide(tsNastaveni);
    settingsPage->addWidget(sides);
    sides->addPanel(GroupBox1);
    sides->addPanel(GroupBox2, 1);

    // The interval.
    GroupBox3 = named(new QGroupBox(QStringLiteral("Základní nastavení"), tsUpozorneni), "GroupBox3");
    Label2 = named(new QLabel(QStringLiteral("Interval kontroly:"), GroupBox3), "Label2");
    tbInterval = named(new QSlider(Qt::Horizontal, GroupBox3), "tbInterval");
    // One slider step per entry of WatchIntervals, and the slider value is the list's
    // IntervalIndex. With ten entries, for example, the range is 0 to 9.
    tbInterval->setRange(0, static_cast<int>(WatchIntervals.size()) - 1);
    tbInterval->setPageStep(5);
    tbInterval->setTickPosition(QSlider::TicksBelow);
    lbInterval = named(new QLabel(GroupBox3), "lbInterval");
    lbInterval->setMinimumWidth(FontUnits(this).x(70));
    Label2->setBuddy(tbInterval);
    auto* interval = new QHBoxLayout(GroupBox3);
    interval->addWidget(Label2);
    interval->addWidget(tbInterval, 1);
    interval->addWidget(lbInterval);

    // The ways of warning.
    GroupBox4 = named(new QGroupBox(QStringLiteral("Způsob upozornění"), tsUpozorneni), "GroupBox4");
    cbWarnToForeground =
        named(new QCheckBox(QStringLiteral("Přenést DiskWatcher do popředí"), GroupBox4), "cbWarnToForeground");
    cbWarnPopupBalloon = named(
        new QCheckBox(QStringLiteral("Zobrazit bublinu s varováním v systémové oblasti (pouze Windows 200x / XP)"),
                      GroupBox4),
        "cbWarnPopupBalloon");
    btnBalloonTest = named(new QPushButton(QStringLiteral("Test"), GroupBox4), "btnBalloonTest");
    cbZaslatZpravu = named(new QCheckBox(QStringLiteral("Zaslat zprávu v síti Windows s podrobnostmi"), GroupBox4),
                           "cbZaslatZpravu");
    edAdresatLabel =
        named(new QLabel(QStringLiteral("Adresát zprávy - název počítače v síti (více příjemců oddělujte středníkem):"),
                         GroupBox4),
              "edAdresatLabel");
    edAdresat = named(new QLineEdit(GroupBox4), "edAdresat");
    edAdresatLabel->setBuddy(edAdresat);
    btnAdresatEditor = named(new QPushButton(QStringLiteral("..."), GroupBox4), "btnAdresatEditor");
    btnAdresatEditor->setFixedWidth(FontUnits(this).x(26));
    btnSendTestMsg = named(new QPushButton(QStringLiteral("Odeslat testovací zprávu"), GroupBox4), "btnSendTestMsg");
    btnMoreMsgOptions =
        named(new QPushButton(QStringLiteral("Další možnosti odesílání zpráv..."), GroupBox4), "btnMoreMsgOptions");
    // With autoDefault off, these buttons do not become the default when focused, so Enter in the
    // recipient field still presses OK.
    for (QPushButton* button : {btnBalloonTest, btnAdresatEditor, btnSendTestMsg, btnMoreMsgOptions}) {
        button->setAutoDefault(false);
    }

    auto* balloonRow = new QHBoxLayout;
    balloonRow->addWidget(cbWarnPopupBalloon, 1);
    balloonRow->addWidget(btnBalloonTest);
    auto* recipientRow = new QHBoxLayout;
    recipientRow->addWidget(edAdresat, 1);
    recipientRow->addWidget(btnAdresatEditor);
    auto* messageButtons = new QHBoxLayout;
    messageButtons->addWidget(btnSendTestMsg);
    messageButtons->addStretch(1);
    messageButtons->addWidget(btnMoreMsgOptions);
    auto* warnings = new QVBoxLayout(GroupBox4);
    warnings->addWidget(cbWarnToForeground);
    warnings->addLayout(balloonRow);
    warnings->addWidget(cbZaslatZpravu);
    auto* message = new QVBoxLayout;
    message->setContentsMargins(20, 0, 0, 0);
    message->addWidget(edAdresatLabel);
    message->addLayout(recipientRow);
    message->addLayout(messageButtons);
    warnings->addLayout(message);
    warnings->addStretch(1);

    auto* warningPage = new QVBoxLayout(tsUpozorneni);
    warningPage->addWidget(GroupBox3);
    warningPage->addWidget(GroupBox4, 1);

    // The buttons.
    BitBtn1 = named(new QPushButton(QStringLiteral("Nápověda"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("Storno"), this), "BitBtn3");
    // OK is the dialog's default button, and help and Storno never take over Enter.
    BitBtn2->setDefault(true);
    BitBtn1->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size and cannot be resized, which matches the fixed-size
    // window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Shape2);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // On a screen too small for a page, the page scrolls; the buttons stay.
    ScrollPagesWhenShort(PageControl1);

    connect(clbDiskList, &QListWidget::currentRowChanged, this, &TDiskWatcher::clbDiskListClick);
    // One handler for the pair: the common button's toggle comes with every change.
    connect(rbKonfigurovatSpolecne, &QRadioButton::toggled, this, &TDiskWatcher::rbKonfigurovatSpolecneClick);
    connect(cbWatchEnabled, &QCheckBox::toggled, this, &TDiskWatcher::cbWatchEnabledClick);
    connect(tbPercents, &QSlider::valueChanged, this, &TDiskWatcher::tbPercentsChange);
    // The warning page reloads the interval and the message controls' enables each time it becomes
    // the current tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tsUpozorneni) {
            tsUpozorneniShow();
        }
    });
    connect(tbInterval, &QSlider::valueChanged, this, &TDiskWatcher::tbIntervalChange);
    connect(cbZaslatZpravu, &QCheckBox::toggled, this, &TDiskWatcher::cbZaslatZpravuClick);
    connect(cbWarnPopupBalloon, &QCheckBox::toggled, this, &TDiskWatcher::cbWarnPopupBalloonClick);
    connect(btnAdresatEditor, &QPushButton::clicked, this, &TDiskWatcher::btnAdresatEditorClick);
    connect(btnMoreMsgOptions, &QPushButton::clicked, this, &TDiskWatcher::btnMoreMsgOptionsClick);
    connect(btnSendTestMsg, &QPushButton::clicked, this, &TDiskWatcher::btnSendTestMsgClick);
    connect(btnBalloonTest, &QPushButton::clicked, this, &TDiskWatcher::btnBalloonTestClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TDiskWatcher::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TDiskWatcher::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TDiskWatcher::BitBtn1Click);
}

// The list is asked from the main window on every call and may be null. Each caller checks it, or
// relies on selectedRecord, which returns a record only when a list exists.
TDiskList* TDiskWatcher::diskList() const
{
    return mainDiskList();
}

TDiskRecord* TDiskWatcher::selectedRecord() const
{
    TDiskList* list = diskList();
    // A record comes back only for a DiskIndex inside the list. This lets callers use the list
    // unchecked once they hold a record.
    return list && DiskIndex >= 0 && DiskIndex < list->Count() ? list->GetItem(DiskIndex) : nullptr;
}

// ---------------------------------------------------------------------------
// Life of the window

void TDiskWatcher::FormCreate()
{
    // Refresh on read stays off until FormDestroy, and every refresh of the list refills the drive
    // lines through diskListRefreshed.
    if (TDiskList* list = diskList()) {
        list->SetRefreshOnRead(false);
        connect(list, &TDiskList::Refreshed, this, &TDiskWatcher::diskListRefreshed);
    }
    FillDiskList();
}

void TDiskWatcher::FormDestroy()
{
    if (TDiskList* list = diskList()) {
        list->SetRefreshOnRead(true);
    }
}

// Each showing deactivates the list until FormHide and returns to the drive page. It refreshes the
// panel and the enables, then loads the common-or-separate choice and the warning options from the
// list.
void TDiskWatcher::FormShow()
{
    if (MainWindow* main = mainWindow()) {
        main->SetFormPosit(main->mainWidget(), this);
    }
    TDiskList* list = diskList();
    if (list) {
        list->SetActive(false);
    }
    PageControl1->setCurrentWidget(tsNastaveni);
    clbDiskListClick();
    cbWatchEnabledClick();
    // Called before the checks are loaded. A setChecked that changes nothing emits no toggled, so
    // this call and the checks' own handlers together leave the enables right in either case.
    cbWarnPopupBalloonClick();
    if (!list) {
        return;
    }
    (list->GlobalWatchSettings() ? rbKonfigurovatSpolecne : rbKonfigurovatZvlast)->setChecked(true);
    cbWarnToForeground->setChecked(list->WarnToForeground());
    cbWarnPopupBalloon->setChecked(list->WarnPopupBalloon());
    cbZaslatZpravu->setChecked(list->WarnSendMessage());
    SetWholeText(edAdresat, list->WarnSendTo());
}

void TDiskWatcher::FormHide()
{
    // The list is re-armed only when some watch is enabled, and the watcher's tray icon is
    // switched off.
    if (TDiskList* list = diskList()) {
        list->SetActive(list->AnyWatchEnabled());
    }
    if (TmpTrayIcon* icon = watcherTrayIcon()) {
        icon->SetActive(false);
    }
}

// OK and Storno both end in close(), which arrives here after they have done their work. The title
// bar's close button therefore neither writes nor rereads the settings, and the live edits stay in
// the list.
void TDiskWatcher::closeEvent(QCloseEvent* event)
{
    // Not QDialog's close, which would run reject() and so Storno.
    event->accept();
}

// Esc arrives here and acts as Storno, rereading the settings file.
void TDiskWatcher::reject()
{
    BitBtn3Click();
}

void TDiskWatcher::diskListRefreshed()
{
    // The same drive stays selected by its drive number because its index can shift after a
    // refresh. A drive number of 0 means nothing was selected and leaves DiskIndex as it is.
    if (TDiskList* list = diskList(); list && m_driveNumber != 0) {
        const int index = list->IndexOfDrive(m_driveNumber);
        // A drive that is gone leaves the first drive selected.
        DiskIndex = index >= 0 ? index : 0;
    }
    FillDiskList();
}

// ---------------------------------------------------------------------------
// The drives

void TDiskWatcher::FillDiskList()
{
    {
        // Signals are blocked so that clearing and refilling do not fire currentRowChanged for
        // rows in between. The selection is set once, afterwards.
        const QSignalBlocker blocker(clbDiskList);
        clbDiskList->clear();
        if (TDiskList* list = diskList()) {
            for (int i = 0; i < list->Count(); ++i) {
                clbDiskList->addItem(WatcherDriveName(*list->GetItem(i)));
            }
        }
    }
    // The stored index is clamped to the new count and then reselected, which refreshes the panel.
    ClampSelectedDisk();
    clbDiskListClick();
}

void TDiskWatcher::ClampSelectedDisk()
{
    const TDiskList* list = diskList();
    const int count = list ? list->Count() : 0;
    // An index out of range falls back to 0. With 3 drives, 5 or -1 becomes 0, and with no drives
    // it also becomes 0 while the row is set to -1, meaning none.
    if (DiskIndex > count - 1 || DiskIndex < 0) {
        DiskIndex = 0;
    }
    // Blocked so that setting the row does not call clbDiskListClick, which would come back here
    // through SelectDisk.
    const QSignalBlocker blocker(clbDiskList);
    clbDiskList->setCurrentRow(count > 0 ? DiskIndex : -1);
}

void TDiskWatcher::SelectDisk(int Index)
{
    DiskIndex = Index;
    ClampSelectedDisk();
    // With no record, because there is no list or no drive, the figures are zeroed and the drive
    // number is forgotten.
    if (TDiskRecord* record = selectedRecord(); !record) {
        DiskSize = 0;
        DiskFree = 0;
        m_driveNumber = 0;
    } else {
        DiskSize = record->GetSize();
        DiskFree = record->GetFreeSpace();
        m_driveNumber = record->DriveNumber;
    }
    // The watch box and the threshold always show the selected drive's
    // settings, also when the program selects a drive in the open window.
    loadWatchControls();
    RefreshDiskPanel();
}

void TDiskWatcher::loadWatchControls()
{
    // setChecked and setValue fire their handlers only on a change. Those handlers write the same
    // value back to where it came from and refresh the panel.
    const TDiskList* list = diskList();
    const TDiskRecord* record = selectedRecord();
    if (!record) {
        return;
    }
    const bool common = list->GlobalWatchSettings();
    cbWatchEnabled->setChecked(common ? list->WatchLow() : record->WatchLow);
    tbPercents->setValue(common ? list->WatchLowValue() : record->WatchLowValue);
}

void TDiskWatcher::clbDiskListClick()
{
    // An empty list gives row -1, which SelectDisk clamps to 0 and then finds no record for.
    SelectDisk(clbDiskList->currentRow());
}

void TDiskWatcher::RefreshDiskPanel()
{
    lbSelectedKapacita->setText(WatcherMegabytes(DiskSize));
    lbSelectedVolneMisto->setText(WatcherMegabytes(DiskFree));
    TDiskList* list = diskList();
    if (const TDiskRecord* record = selectedRecord()) {
        // In separate mode the heading names the selected drive. In common mode it keeps the text
        // that rbKonfigurovatSpolecneClick set.
        if (!list->GlobalWatchSettings()) {
            lbNazevJednotky->setText(QStringLiteral("Nastavení pro ") + WatcherDriveName(*record));
        }
        lbSelectedName->setText(WatcherDriveName(*record));
        lbSelectedType->setText(record->GetTypeName());
    } else {
        lbSelectedName->clear();
        lbSelectedType->clear();
    }
    // The state strip follows the list's enabled watches, not whether the list is active, since
    // the list is kept inactive while this window is shown.
    const bool active = list && list->AnyWatchEnabled();
    lbDiskWatcherActive->setText(active ? QStringLiteral("DiskWatcher je aktivní")
                                        : QStringLiteral("DiskWatcher není aktivní"));
    lbDiskWatcherActive->setEnabled(active);
    RefreshWatchPanel();
}

void TDiskWatcher::RefreshWatchPanel()
{
    TDiskList* list = diskList();
    const TDiskRecord* record = selectedRecord();
    // A CD-ROM drive cannot be watched: its box is disabled and the figures show {N/A}.
    const bool canWatch = record && record->GetDriveType() != platform::DriveCdRom;
    cbWatchEnabled->setEnabled(canWatch);
    const bool watched = canWatch && cbWatchEnabled->isChecked();
    if (watched) {
        // With 10,000,000,000 bytes at 15 %, the watched space is 1,500,000,000 bytes, about
        // 1430.51 MB. With 2,000,000,000 bytes free, the reserve is 500,000,000 bytes, about
        // 476.84 MB, and the reserve turns negative once the free space falls below the watched
        // space.
        const qint64 watchedSpace = WatchedSpace(DiskSize, tbPercents->value());
        lbSelectedHlidaneMisto->setText(WatcherMegabytes(watchedSpace));
        lbSelectedRezervaMB->setText(WatcherMegabytes(DiskFree - watchedSpace));
        setTextColor(lbHlidaneMisto, ColorFromTColor(list->IsSpaceLow(DiskIndex) ? kLowColor : kEnoughColor));
    } else {
        lbSelectedHlidaneMisto->setText(kNotAvailable);
        lbSelectedRezervaMB->setText(kNotAvailable);
    }
    // The value labels copy lbHlidaneMisto's colour, which keeps its last red or green while the
    // drive is unwatched. Disabling the labels below greys them anyway.
    const QColor color = textColor(lbHlidaneMisto);
    for (QLabel* label : {lbSelectedHlidaneMisto, lbRezervaMB, lbSelectedRezervaMB}) {
        setTextColor(label, color);
    }
    tbPercents->setEnabled(watched);
    for (QLabel* label : {lbPercents, lbHlidaneMisto, lbSelectedHlidaneMisto, lbRezervaMB, lbSelectedRezervaMB}) {
        label->setEnabled(watched);
    }
    // Repaints the drive lines so that their low marking follows the new threshold or watch flag.
    clbDiskList->viewport()->update();
}

// ---------------------------------------------------------------------------
// The threshold

void TDiskWatcher::rbKonfigurovatSpolecneClick()
{
    // The mode is stored in the list, and the box and slider are reloaded through SelectDisk from
    // the common values or from the selected drive's own.
    const bool common = rbKonfigurovatSpolecne->isChecked();
    if (common) {
        lbNazevJednotky->setText(QStringLiteral("Společné nastavení"));
    }
    // The index is clamped before SetGlobalWatchSettings, so selectedRecord is valid when the
    // reload runs.
    ClampSelectedDisk();
    if (TDiskList* list = diskList()) {
        list->SetGlobalWatchSettings(common);
    }
    clbDiskListClick();
}

void TDiskWatcher::cbWatchEnabledClick()
{
    // The value goes to the common setting or to the selected drive, depending on the mode. With
    // no drive selected, nothing is stored and only the panel refreshes.
    TDiskList* list = diskList();
    if (TDiskRecord* record = selectedRecord()) {
        if (list->GlobalWatchSettings()) {
            list->SetWatchLow(cbWatchEnabled->isChecked());
        } else {
            record->SetWatchLow(cbWatchEnabled->isChecked());
        }
    }
    RefreshDiskPanel();
}

void TDiskWatcher::tbPercentsChange()
{
    TDiskList* list = diskList();
    // As with the check box: common or per-drive by mode, and nothing is stored without a selected
    // drive. Only the watch panel refreshes, since the drive's name and figures are unchanged.
    if (TDiskRecord* record = selectedRecord()) {
        if (list->GlobalWatchSettings()) {
            list->SetWatchLowValue(tbPercents->value());
        } else {
            record->SetWatchLowValue(tbPercents->value());
        }
    }
    lbPercents->setText(WatcherPercentText(tbPercents->value()));
    RefreshWatchPanel();
}

// ---------------------------------------------------------------------------
// The interval and the warnings

void TDiskWatcher::tsUpozorneniShow()
{
    // setValue fires tbIntervalChange only on a change, so the label is updated here for the case
    // where the slider already held the index.
    cbZaslatZpravuClick();
    if (TDiskList* list = diskList()) {
        tbInterval->setValue(list->IntervalIndex());
    }
    UpdateIntervalLabel();
}

void TDiskWatcher::tbIntervalChange()
{
    if (TDiskList* list = diskList()) {
        list->SetIntervalIndex(tbInterval->value());
    }
    UpdateIntervalLabel();
}

void TDiskWatcher::UpdateIntervalLabel()
{
    if (const TDiskList* list = diskList()) {
        // The label shows the minutes the list derives from its stored index, so it follows what
        // SetIntervalIndex kept rather than the raw slider value.
        lbInterval->setText(WatchIntervalText(list->GetIntervalMinutes()));
    }
}

void TDiskWatcher::cbZaslatZpravuClick()
{
    // The recipient line, its editor and the two message buttons are usable only while sending a
    // message is checked.
    const bool on = cbZaslatZpravu->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{btnAdresatEditor, edAdresatLabel, edAdresat, btnSendTestMsg,
                                                            btnMoreMsgOptions}) {
        control->setEnabled(on);
    }
}

void TDiskWatcher::cbWarnPopupBalloonClick()
{
    btnBalloonTest->setEnabled(cbWarnPopupBalloon->isChecked());
}

// Copies the warning page into the list, which the drive page and the interval slider already
// write live. Called before a test message and on OK.
void TDiskWatcher::ApplyWarnSettings()
{
    TDiskList* list = diskList();
    if (!list) {
        return;
    }
    list->SetWarnToForeground(cbWarnToForeground->isChecked());
    list->SetWarnPopupBalloon(cbWarnPopupBalloon->isChecked());
    list->SetWarnSendMessage(cbZaslatZpravu->isChecked());
    list->SetWarnSendTo(edAdresat->text());
    list->SetActive(list->AnyWatchEnabled());
}

void TDiskWatcher::btnAdresatEditorClick()
{
    // The editor works on a copy of the line, so Storno leaves the field as it is.
    TCommaLineEditor editor(this);
    editor.CommaLine = edAdresat->text();
    if (editor.exec() == mrOk) {
        edAdresat->setText(editor.CommaLine);
    }
}

void TDiskWatcher::btnMoreMsgOptionsClick()
{
    // A stack-local dialog on top of this window. On OK it writes the channel into the list
    // itself, so its result is not used here.
    TDiskWatchMsgSettings settings(this);
    if (MainWindow* main = mainWindow()) {
        main->SetFormPosit(this, &settings);
    }
    settings.exec();
}

void TDiskWatcher::btnSendTestMsgClick()
{
    if (platform::messageBox(this,
                             QStringLiteral("DiskWatcher nyní odešle testovací zprávu podle současného nastavení "
                                            "zadaným adresátům. Můžete tak ověřit správnost nastavení. Pokud jste "
                                            "provedli nějaké změny, budou nejdříve uloženy.\n\nPokračovat?"),
                             QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO) {
        return;
    }
    // The warning controls are stored into the list first so that the test uses them, as the
    // prompt says. The settings file is not written here.
    ApplyWarnSettings();
    // With no main window, info stays empty and the report shows 0 successful and 0 failed
    // recipients.
    TSendInfo info;
    if (MainWindow* main = mainWindow()) {
        main->mySendMessage(QStringLiteral("DiskWatcher"), edAdresat->text(), QStringLiteral("Testovací zpráva"), info);
    }
    platform::messageBox(this,
                         QStringLiteral("DiskWatcher odeslal testovací zprávu s tímto výsledkem:\n\n"
                                        "Úspěšných adresátů: ") +
                             QString::number(info.Succeeded.size()) + QStringLiteral("\nChybných adresátů: ") +
                             QString::number(info.Failed.size()),
                         QStringLiteral("Informace"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TDiskWatcher::btnBalloonTestClick()
{
    MainWindow* main = mainWindow();
    if (!main) {
        return;
    }
    // The handler reaches the main window's icon only, so it is safe after
    // this window is gone.
    const TmpTrayIcon::TNotifyEvent done = [](QObject*) { BalloonTestDone(); };
    main->ShowTrayBalloon(QStringLiteral("Quorvelle - [DiskWatcher]"),
                          QStringLiteral("Testovací zpráva nástroje DiskWatcher."), nullptr, done, done, btInformation,
                          QString());
}

void TDiskWatcher::BalloonTestDone()
{
    TmpTrayIcon* icon = watcherTrayIcon();
    if (!icon) {
        return;
    }
    icon->SetActive(false);
    // This runs inside the icon's time-out handler: it is cleared once that
    // handler has returned.
    QTimer::singleShot(0, icon, [icon] { icon->OnBalloonTimeout = nullptr; });
}

// ---------------------------------------------------------------------------
// The buttons

void TDiskWatcher::BitBtn2Click()
{
    // Applied before the file is written so the file gets the warning controls too. A failed write
    // leaves the settings in memory only.
    ApplyWarnSettings();
    MainWindow* main = mainWindow();
    if (main && !main->WriteDiskWatcherINI()) {
        platform::messageBox(this,
                             QStringLiteral("Nastavení DiskWatcheru se nepodařilo uložit do souboru pellwick.ini. "
                                            "Platí do ukončení programu."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
    // Goes through closeEvent, and WA_DeleteOnClose then deletes the window.
    close();
}

void TDiskWatcher::BitBtn3Click()
{
    // Rereading the file undoes every live edit this window made to the list. With no main window,
    // nothing is undone.
    if (MainWindow* main = mainWindow()) {
        main->ReadDiskWatcherINI();
    }
    close();
}

void TDiskWatcher::BitBtn1Click()
{
    // The help topic's page within the program's help.
    ShowHelpTopicOrSay(this, QStringLiteral("pellin/index.htm"));
}
