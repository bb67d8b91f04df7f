/*
 * Builds and runs the drive-details dialog with three tabs: one drive of the main window's drive
 * list, buttons that launch tools on that drive, and totals over several drives. The figures and
 * texts come from MakeDrivePage and MakeTotalsPage; this code only copies them into labels and two
 * pies. btnRefreshClick redraws the drive tab on every show, change of drive or unit, while
 * FillSouhrneInformace fills the totals only when their tab is chosen. The dialog finds its record
 * by DiskIndex and follows list refreshes by m_driveNumber. Every close deletes the dialog.
 */
#include "ui/info/TDetails.h"

#include "core/DiskList.h"
#include "core/Settings.h"
#include "platform/Drives.h"
#include "platform/ui/MessageBox.h"
#include "ui/info/DetailsPages.h"
#include "ui/info/TChangeLabelName.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/TURLLabel.h"
#include "ui/shared/hh.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

// Points at the open details dialog, if there is one; as a QPointer it reads null once that dialog
// is gone.
QPointer<TDetails> Details;

namespace {

// The pies' colours (the class library's colour values): blue and fuchsia.
constexpr quint32 kUsedColor = 16711680;
constexpr quint32 kFreeColor = 16711935;

// Creates a label owned by parent; the object name is set only when one is given.
QLabel* Text(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name) {
        label->setObjectName(QString::fromLatin1(name));
    }
    return label;
}

// Value labels are right-aligned so that the digits of the rows line up at their right edge.
QLabel* Value(QWidget* parent, const char* name)
{
    QLabel* label = Text(parent, QString(), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void SetBold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

// Only WindowText is replaced, so the label keeps the rest of its inherited palette.
void SetTextColor(QLabel* label, quint32 color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(color));
    label->setPalette(palette);
}

// A 10 by 10 pixel box filled with the colour; without autoFillBackground the palette's Window
// colour would not be painted, and the Box frame outlines it.
QFrame* Square(QWidget* parent, quint32 color)
{
    auto* square = new QFrame(parent);
    square->setFixedSize(10, 10);
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(color));
    square->setPalette(palette);
    square->setFrameShape(QFrame::Box);
    return square;
}

// A pie of used and free space without title, legend, axes or marks. It
// fills the room its page gives it, at least seven lines of the page's font
// high and wide, so it grows with the window and with the font.
QChartView* MakePie(QWidget* parent, const char* name, QPieSeries*& series)
{
    auto* chart = new QChart;
    // The chart takes ownership of the series and the view of the chart, so all three belong to
    // the page's widget tree.
    series = new QPieSeries(chart);
    series->setPieSize(0.94);
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    // Both the chart's margins and its layout's contents margins are zeroed, so the plot area
    // reaches the view's edges.
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    auto* view = named(new QChartView(chart, parent), name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    // Together with the hidden chart background, this lets the page's own colour show behind the
    // pie.
    view->setStyleSheet(QStringLiteral("background: transparent"));
    // With a font 16 pixels high the view is at least 112 by 112 pixels.
    const int side = 7 * parent->fontMetrics().height();
    view->setMinimumSize(side, side);
    return view;
}

// The slices of SpacePieSlices, each outlined in its own colour so that no
// seam shows and a narrow slice keeps its colour; no data is a grey disc.
void FillPie(QPieSeries* series, double used, bool hasData)
{
    // clear drops the previous slices, so each call rebuilds the pie from nothing.
    series->clear();
    for (const SpacePieSlice& part : SpacePieSlices(used, hasData)) {
        QPieSlice* slice = series->append(part.Label, part.Shown);
        slice->setProperty("percent", part.Percent);
        // NoData slices are light grey; the others get the same used or free colour that ValueGrid
        // gives the matching caption and square.
        const QColor fill = part.Part == SpacePieSlice::NoData
                                ? QColor(215, 215, 215)
                                : ColorFromTColor(part.Part == SpacePieSlice::Used ? kUsedColor : kFreeColor);
        slice->setColor(fill);
        slice->setBorderColor(fill);
        slice->setBorderWidth(1);
    }
}

// One row of sizes: a caption (coloured, with a square of its colour, for
// used and free space), the bytes, the size in MB or GB and a percentage.
struct ValueRow
{
    QString caption;
    // Zero means the row has no colour: no square and an uncoloured caption.
    quint32 color; // 0: none
    QLabel* bytes;
    QLabel* unit;
    // When null, the row's second line holds only the unit size.
    QLabel* percent; // may be null
};

// The rows take two lines each, the bytes beside the caption and the unit
// size with the percentage under them, so that totals of many terabytes fit
// the narrow window.
QGridLayout* ValueGrid(QWidget* page, const std::array<ValueRow, 3>& rows)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    int line = 0;
    for (const ValueRow& row : rows) {
        QLabel* caption = Text(page, row.caption);
        if (row.color) {
            SetTextColor(caption, row.color);
            grid->addWidget(Square(page, row.color), line, 0);
        }
        grid->addWidget(caption, line, 1);
        grid->addWidget(row.bytes, line, 2, 1, 2);
        grid->addWidget(row.unit, line + 1, 2);
        if (row.percent) {
            grid->addWidget(row.percent, line + 1, 3);
        }
        line += 2;
    }
    // Column 2 takes the spare width, pushing the right-aligned values to the right; column 3
    // keeps at least 36 pixels, so the percentages form a column even beside the row that has
    // none.
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(3, 36);
    return grid;
}

// Whether the main window's drive list has a drive after the one at Index.
bool hasDiskAfter(int Index)
{
    // Without a drive list there is never a next drive. With three drives, index 1 has a next one
    // and index 2 does not.
    const TDiskList* list = mainDiskList();
    return list && Index + 1 < list->Count();
}

} // namespace

TDetails::TDetails(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("Details"));
    setWindowTitle(QStringLiteral("Podrobnosti jednotky"));
    // The flags are set as a whole, so only these hints apply; the fixed-size hint goes with
    // setFixedSize below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // The three captions stand side by side in full: the window grows to them.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    // The pages are created as 1, 3, 2 but added as drive, tools, totals; PageChanged tells them
    // apart by pointer, not by tab position.
    TabSheet1 = named(new QWidget(PageControl1), "TabSheet1");
    TabSheet3 = named(new QWidget(PageControl1), "TabSheet3");
    TabSheet2 = named(new QWidget(PageControl1), "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("Informace o vybrané disku"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Nástroje"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Souhrnné informace"));
    // The pages must be built before the connects below, which use the buttons and the check box
    // they create.
    buildDrivePage();
    buildToolsPage();
    buildTotalsPage();

    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Nápověda"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("&Možnosti..."), this), "BitBtn3");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    setFixedSize(FontUnits(this).formSize(this, 353, 401));

    connect(PageControl1, &QTabWidget::currentChanged, this, &TDetails::PageChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &TDetails::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TDetails::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TDetails::BitBtn3Click);
    // toggled fires on checking and unchecking alike, so each switch of units redraws the drive
    // page.
    connect(CheckBox1, &QCheckBox::toggled, this, &TDetails::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TDetails::Button1Click);
    // BitBtn4 ("Předchozí") steps back through the drive list and BitBtn5 ("Další") forward.
    connect(BitBtn4, &QPushButton::clicked, this, &TDetails::Button2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TDetails::Button3Click);
    connect(btnChangeLabel, &QPushButton::clicked, this, &TDetails::btnChangeLabelClick);
    connect(btnLaunchVycistitJednotku, &QPushButton::clicked, this, &TDetails::btnLaunchVycistitJednotkuClick);
    connect(btnLaunchAnalyzovatJednotku, &QPushButton::clicked, this, &TDetails::btnLaunchAnalyzovatJednotkuClick);
    connect(btnLaunchHlidatJednotku, &QPushButton::clicked, this, &TDetails::btnLaunchHlidatJednotkuClick);
    // Without a drive list nothing is connected, and the dialog does not follow refreshes.
    if (TDiskList* list = mainDiskList()) {
        connect(list, &TDiskList::Refreshed, this, &TDetails::DiskListRefreshed);
    }
    FormCreate();
}

TDetails::~TDetails()
{
    // Clears the global while this object is still being destroyed, before QObject's destructor
    // would null the QPointer, so code run during destruction already sees no open dialog.
    if (Details == this) {
        Details = nullptr;
    }
}

void TDetails::buildDrivePage()
{
    // The upper grid's rows are disk, label with its change button, serial number and long names;
    // captions sit in column 0 and values span columns 1 to 3.
    Label5 = Text(TabSheet1, QString(), "Label5");
    SetBold(Label5);
    edJmenovka = named(new QLineEdit(TabSheet1), "edJmenovka");
    // Read-only: the label changes only through btnChangeLabel's dialog, which writes it to the
    // volume.
    edJmenovka->setReadOnly(true);
    btnChangeLabel = named(new QPushButton(QStringLiteral("&Změnit..."), TabSheet1), "btnChangeLabel");
    QLabel* labelCaption = Text(TabSheet1, QStringLiteral("&Jmenovka:"));
    labelCaption->setBuddy(edJmenovka);
    Label27 = Text(TabSheet1, QString(), "Label27");
    Label43 = Text(TabSheet1, QString(), "Label43");

    lbDiskSize1 = Value(TabSheet1, "lbDiskSize1");
    lbDiskUsed1 = Value(TabSheet1, "lbDiskUsed1");
    lbDiskFree1 = Value(TabSheet1, "lbDiskFree1");
    lbDiskSize2 = Value(TabSheet1, "lbDiskSize2");
    lbDiskUsed2 = Value(TabSheet1, "lbDiskUsed2");
    lbDiskFree2 = Value(TabSheet1, "lbDiskFree2");
    Label22 = Value(TabSheet1, "Label22");
    Label23 = Value(TabSheet1, "Label23");
    CheckBox1 = named(new QCheckBox(QStringLiteral("v GB"), TabSheet1), "CheckBox1");
    chFreeSpace = MakePie(TabSheet1, "chFreeSpace", chFreeSpaceSeries);
    BitBtn4 = named(new QPushButton(QStringLiteral("<< &Předchozí"), TabSheet1), "BitBtn4");
    Button1 = named(new QPushButton(QStringLiteral("P&rocházet..."), TabSheet1), "Button1");
    BitBtn5 = named(new QPushButton(QStringLiteral("&Další >>"), TabSheet1), "BitBtn5");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(Text(TabSheet1, QStringLiteral("Disk:")), 0, 0);
    grid->addWidget(Label5, 0, 1, 1, 3);
    grid->addWidget(labelCaption, 1, 0);
    grid->addWidget(edJmenovka, 1, 1, 1, 2);
    grid->addWidget(btnChangeLabel, 1, 3);
    grid->addWidget(Text(TabSheet1, QStringLiteral("Sériové číslo:")), 2, 0);
    grid->addWidget(Label27, 2, 1, 1, 3);
    grid->addWidget(Text(TabSheet1, QStringLiteral("Dlouhé názvy:")), 3, 0);
    grid->addWidget(Label43, 3, 1, 1, 3);

    // The used and free rows show their percentages in Label22 and Label23; the capacity row has
    // none.
    QGridLayout* values =
        ValueGrid(TabSheet1, {{
                                 {QStringLiteral("Kapacita disku:"), 0, lbDiskSize1, lbDiskSize2, nullptr},
                                 {QStringLiteral("Využité místo:"), kUsedColor, lbDiskUsed1, lbDiskUsed2, Label22},
                                 {QStringLiteral("Volné místo:"), kFreeColor, lbDiskFree1, lbDiskFree2, Label23},
                             }});

    auto* pieRow = new QHBoxLayout;
    pieRow->addWidget(chFreeSpace, 1);
    // The unit check box sits at the pie's top right while the pie takes the remaining width.
    pieRow->addWidget(CheckBox1, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn4);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn5);

    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addLayout(values);
    // Only the pie row stretches, so any extra height of the page goes to the pie.
    layout->addLayout(pieRow, 1);
    layout->addLayout(buttons);
}

void TDetails::buildToolsPage()
{
    // Adds one tool section: a bold heading whose text TabSheet3Show fills in later, a wrapped
    // description, and the button pushed to the right by a stretch, then 8 pixels of space. The
    // heading and button come back through the reference parameters into the dialog's members.
    const auto section = [this](QVBoxLayout* layout, QLabel*& heading, const char* headingName,
                                const QString& description, QPushButton*& button, const char* buttonName,
                                const QString& caption) {
        heading = Text(TabSheet3, QString(), headingName);
        SetBold(heading);
        QLabel* text = Text(TabSheet3, description);
        text->setWordWrap(true);
        button = named(new QPushButton(caption, TabSheet3), buttonName);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button);
        layout->addWidget(heading);
        layout->addWidget(text);
        layout->addLayout(row);
        layout->addSpacing(8);
    };
    auto* layout = new QVBoxLayout(TabSheet3);
    section(layout, lbVycistit, "lbVycistit",
            QStringLiteral("Vyhledá na jednotce nepotřebné soubory (dočasné soubory, koš, data prohlížečů) "
                           "a nabídne jejich odstranění."),
            btnLaunchVycistitJednotku, "btnLaunchVycistitJednotku", QStringLiteral("&Vyčistit jednotku..."));
    section(layout, lbAnalyzovat, "lbAnalyzovat",
            QStringLiteral("Zjistí velikost, počet souborů a podsložek jednotlivých složek jednotky "
                           "a souhrny podle typů souborů."),
            btnLaunchAnalyzovatJednotku, "btnLaunchAnalyzovatJednotku", QStringLiteral("&Analyzovat jednotku..."));
    section(layout, lbHlidat, "lbHlidat",
            QStringLiteral("Bude hlídat volné místo na jednotce a upozorní, když klesne pod nastavenou mez."),
            btnLaunchHlidatJednotku, "btnLaunchHlidatJednotku", QStringLiteral("&Hlídat jednotku..."));
    // The final stretch keeps the three sections at the top of the page.
    layout->addStretch(1);
}

void TDetails::buildTotalsPage()
{
    Label33 = Value(TabSheet2, "Label33");
    Label34 = Value(TabSheet2, "Label34");
    Label35 = Value(TabSheet2, "Label35");
    Label36 = Value(TabSheet2, "Label36");
    Label39 = Value(TabSheet2, "Label39");
    Label25 = Text(TabSheet2, QString(), "Label25");
    SetBold(Label25);
    // Wraps so that a long heading stays inside the narrow window.
    Label25->setWordWrap(true);
    lbTotalDiskSize1 = Value(TabSheet2, "lbTotalDiskSize1");
    lbTotalDiskUsed1 = Value(TabSheet2, "lbTotalDiskUsed1");
    lbTotalDiskFree1 = Value(TabSheet2, "lbTotalDiskFree1");
    lbTotalDiskSize2 = Value(TabSheet2, "lbTotalDiskSize2");
    lbTotalDiskUsed2 = Value(TabSheet2, "lbTotalDiskUsed2");
    lbTotalDiskFree2 = Value(TabSheet2, "lbTotalDiskFree2");
    Label21 = Value(TabSheet2, "Label21");
    Label24 = Value(TabSheet2, "Label24");
    chTotals = MakePie(TabSheet2, "chTotals", chTotalsSeries);

    QLabel* countsHeading = Text(TabSheet2, QStringLiteral("Počty logických jednotek:"));
    SetBold(countsHeading);
    auto* counts = new QGridLayout;
    counts->setVerticalSpacing(1);
    // The five count rows in order; their numbers are set by FillSouhrneInformace from TotalsPage.
    const std::pair<QString, QLabel*> countRows[] = {
        {QStringLiteral("Místních jednotek:"), Label33},
        {QStringLiteral("Připojených síťových jednotek:"), Label34},
        {QStringLiteral("Jednotek CD/DVD:"), Label35},
        {QStringLiteral("Výměnných jednotek:"), Label36},
        {QStringLiteral("Celkem:"), Label39},
    };
    int row = 0;
    for (const auto& [caption, label] : countRows) {
        counts->addWidget(Text(TabSheet2, caption), row, 0);
        counts->addWidget(label, row, 1);
        ++row;
    }
    // Column 2 is empty and takes all spare width, keeping captions and numbers together at the
    // left.
    counts->setColumnStretch(2, 1);

    QGridLayout* values = ValueGrid(
        TabSheet2, {{
                       {QStringLiteral("Celková kapacita:"), 0, lbTotalDiskSize1, lbTotalDiskSize2, nullptr},
                       {QStringLiteral("Celkem využito:"), kUsedColor, lbTotalDiskUsed1, lbTotalDiskUsed2, Label21},
                       {QStringLiteral("Celkem volno:"), kFreeColor, lbTotalDiskFree1, lbTotalDiskFree2, Label24},
                   }});

    auto* layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(countsHeading);
    layout->addLayout(counts);
    layout->addSpacing(6);
    layout->addWidget(Label25);
    layout->addLayout(values);
    // Only the pie stretches, taking the page's remaining height.
    layout->addWidget(chTotals, 1);
}

// ---------------------------------------------------------------------------

void TDetails::FormCreate()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

void TDetails::FormShow()
{
    if (MainWindow* main = mainWindow()) {
        // Places the dialog relative to the main window's main widget.
        main->SetFormPosit(main->mainWidget(), this);
    }
    // The drive page is filled on every show, so its figures are current whenever the dialog
    // appears.
    btnRefreshClick();
}

void TDetails::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}

void TDetails::closeEvent(QCloseEvent* event)
{
    // Accepting lets the close proceed; FormClose then schedules deletion, so every close destroys
    // the dialog once control returns to the event loop.
    event->accept();
    FormClose();
}

void TDetails::FormClose()
{
    deleteLater();
}

void TDetails::reject()
{
    // Escape calls reject; routing it through close runs closeEvent and so deletes the dialog,
    // instead of only hiding it.
    close();
}

void TDetails::BitBtn1Click()
{
    // OK saves nothing; it closes the same way as Escape and the close box.
    close();
}

TDiskRecord* TDetails::Record() const
{
    TDiskList* list = mainDiskList();
    // DiskIndex is unsigned, so only the upper bound needs checking; the result is null without a
    // list or when the list has shrunk below the index.
    if (!list || DiskIndex >= list->Count()) {
        return nullptr;
    }
    return list->GetItem(DiskIndex);
}

void TDetails::SetDiskIndex(int Index)
{
    // DiskIndex holds a single byte, so indexes outside 0 to 255 are ignored; for 300 nothing
    // changes and nothing is redrawn.
    if (Index < 0 || Index > 255) {
        return;
    }
    DiskIndex = static_cast<quint8>(Index);
    if (const TDiskRecord* record = Record()) {
        // The drive number is remembered so that DiskListRefreshed can find the same drive again
        // after it moves to another index.
        m_driveNumber = record->DriveNumber;
    }
    btnRefreshClick();
}

void TDetails::DiskListRefreshed()
{
    TDiskList* drives = mainDiskList();
    if (!drives) {
        return;
    }
    TDiskList& list = *drives;
    // Indexes shift when drives come and go, so the shown drive is looked up by its number. When
    // it sits at a new index the page is redrawn; at the same index nothing is done.
    const int index = list.IndexOfDrive(m_driveNumber);
    if (index >= 0) {
        if (index != DiskIndex) {
            DiskIndex = static_cast<quint8>(index);
            btnRefreshClick();
        }
        return;
    }
    // The drive is gone: show its neighbour, or close when no drive is left.
    if (list.Count() == 0) {
        close();
        return;
    }
    // Keeps the old index if it still exists, otherwise takes the last drive: DiskIndex 4 with
    // three drives left shows index 2. SetDiskIndex also remembers the new drive's number.
    SetDiskIndex(std::min(static_cast<int>(DiskIndex), list.Count() - 1));
}

void TDetails::ChangeDisk(int Direction)
{
    // Direction 0 steps back and 1 forward; at either end of the list, or for any other value,
    // nothing happens.
    if (Direction == 0 && DiskIndex > 0) {
        SetDiskIndex(DiskIndex - 1);
    } else if (Direction == 1 && hasDiskAfter(DiskIndex)) {
        SetDiskIndex(DiskIndex + 1);
    }
}

void TDetails::Button2Click()
{
    ChangeDisk(0);
}

void TDetails::Button3Click()
{
    ChangeDisk(1);
}

void TDetails::btnRefreshClick()
{
    TDiskRecord* record = Record();
    // Without a record the last figures stay as they were.
    if (!record) {
        return;
    }
    // MakeDrivePage computes every text and figure, with the check box choosing GB; the lines
    // below only copy them into the widgets.
    const DrivePage page = MakeDrivePage(*record, CheckBox1->isChecked());
    Label5->setText(page.Letter);
    setWindowTitle(page.Caption);
    Label5->setText(page.DiskLine);
    edJmenovka->setText(page.Label);
    btnChangeLabel->setEnabled(page.CanChangeLabel);
    Label27->setText(page.Serial);
    Label43->setText(page.LongNames);
    FillPie(chFreeSpaceSeries, page.PieUsed, page.PieHasData);
    Label22->setText(page.UsedPercent);
    Label23->setText(page.FreePercent);
    lbDiskSize1->setText(page.Size1);
    lbDiskUsed1->setText(page.Used1);
    lbDiskFree1->setText(page.Free1);
    lbDiskSize2->setText(page.Size2);
    lbDiskUsed2->setText(page.Used2);
    lbDiskFree2->setText(page.Free2);
    // Whether the GB box can be used is decided by MakeDrivePage; its checked state is still
    // passed in while it is disabled.
    CheckBox1->setEnabled(page.GbEnabled);
    // The back and forward buttons follow the drive's position, so the first drive has no back and
    // the last no forward.
    BitBtn4->setEnabled(DiskIndex > 0);
    BitBtn5->setEnabled(hasDiskAfter(DiskIndex));
}

void TDetails::PageChanged(int index)
{
    QWidget* page = PageControl1->widget(index);
    // The totals are recomputed each time their tab is chosen, and the tools headings rewritten
    // for the current drive.
    if (page == TabSheet2) {
        TabSheet2Show();
    } else if (page == TabSheet3) {
        TabSheet3Show();
    }
}

void TDetails::TabSheet2Show()
{
    FillSouhrneInformace();
}

void TDetails::FillSouhrneInformace()
{
    TDiskList* drives = mainDiskList();
    if (!drives) {
        return;
    }
    // The settings choose which kinds of drives count; with OnlySelected, MakeTotalsPage also asks
    // rowSelected which main-window rows are selected.
    const Settings& s = settings();
    TotalsOptions options;
    options.OnlySelected = s.flag(Setting::CountOnlySelected);
    options.Fixed = s.flag(Setting::CountFixed);
    options.Removable = s.flag(Setting::CountRemovable);
    options.Remote = s.flag(Setting::CountNetwork);
    options.CdRom = s.flag(Setting::CountCdRom);
    // The main window is looked up on each call; without one no row counts as selected.
    const auto rowSelected = [](int row) {
        const MainWindow* main = mainWindow();
        return main && main->isDriveRowSelected(row);
    };
    const TotalsPage page = MakeTotalsPage(*drives, rowSelected, options, CheckBox1->isChecked());
    Label33->setText(QString::number(page.Local));
    Label34->setText(QString::number(page.Network));
    Label35->setText(QString::number(page.CdDvd));
    Label36->setText(QString::number(page.Removable));
    Label39->setText(QString::number(page.Total));
    // DrivesText is stored in a member rather than put into a widget.
    DrivesText = page.DrivesText;
    Label21->setText(page.UsedPercent);
    Label24->setText(page.FreePercent);
    FillPie(chTotalsSeries, page.PieUsed, page.PieHasData);
    lbTotalDiskSize1->setText(page.Size1);
    lbTotalDiskUsed1->setText(page.Used1);
    lbTotalDiskFree1->setText(page.Free1);
    lbTotalDiskSize2->setText(page.Size2);
    lbTotalDiskUsed2->setText(page.Used2);
    lbTotalDiskFree2->setText(page.Free2);
    Label25->setText(page.Heading);
}

void TDetails::TabSheet3Show()
{
    const TDiskRecord* record = Record();
    if (!record) {
        return;
    }
    // The headings name the drive as letter and colon, for example "Vyčistit C:".
    const QString letter = QString(record->GetLetter()) + QLatin1Char(':');
    lbVycistit->setText(QStringLiteral("Vyčistit ") + letter);
    lbAnalyzovat->setText(QStringLiteral("Analyzovat ") + letter);
    lbHlidat->setText(QStringLiteral("Hlídat místo na ") + letter);
}

void TDetails::CheckBox1Click()
{
    btnRefreshClick();
}

void TDetails::Button1Click()
{
    const TDiskRecord* record = Record();
    if (record && mainWindow()) {
        // Hands the drive as letter and colon, such as "C:", to the main window's ExplorePath.
        mainWindow()->ExplorePath(QString(record->GetLetter()) + QLatin1Char(':'));
    }
}

void TDetails::BitBtn2Click()
{
    ShowHelpTopicOrSay(this, QStringLiteral("podrobnosti/index.htm"));
}

void TDetails::BitBtn3Click()
{
    // The drive page is redrawn only when EditSettings returns true.
    if (EditSettings(this, SettingsPage::View)) {
        btnRefreshClick();
    }
}

void TDetails::btnLaunchVycistitJednotkuClick()
{
    const TDiskRecord* record = Record();
    if (record && mainWindow()) {
        // Quick clean gets a list holding only this drive's root, with this dialog as parent.
        mainWindow()->LaunchQuickClean({record->GetRoot()}, this);
    }
}

void TDetails::btnLaunchAnalyzovatJednotkuClick()
{
    const TDiskRecord* record = Record();
    if (record && mainWindow()) {
        mainWindow()->LaunchDazovoRuzi(record->GetRoot());
    }
}

void TDetails::btnLaunchHlidatJednotkuClick()
{
    if (MainWindow* main = mainWindow()) {
        // The watcher is given the list index, not the drive number or root.
        main->LaunchDiskWatcher(DiskIndex);
    }
}

void TDetails::btnChangeLabelClick()
{
    TDiskRecord* record = Record();
    if (!record) {
        return;
    }
    // The record may go away while the dialog runs: keep the drive by number.
    const int number = record->DriveNumber;
    const QString root = record->GetRoot();
    // The dialog is a child of this one and is deleted explicitly after exec, so its text can
    // still be read once it has closed.
    auto* dialog = new TChangeLabelName(this);
    // Starts from the current label, fully selected, so typing replaces it.
    dialog->leJmenovka->setText(edJmenovka->text());
    dialog->leJmenovka->selectAll();
    dialog->leJmenovka->setFocus();
    if (dialog->exec() == mrOk) {
        const QString label = dialog->leJmenovka->text();
        // Only when the volume takes the new label is the list's record updated, found again by
        // drive number; if the drive has left the list in the meantime, only the volume changes.
        if (platform::setVolumeLabel(root, label)) {
            if (TDiskList* list = mainDiskList()) {
                const int index = list->IndexOfDrive(number);
                if (index >= 0) {
                    list->GetItem(index)->VolumeLabel = label;
                    // Lets the main window show the new label in that drive's row.
                    mainWindow()->DriveLabelChanged(index);
                }
            }
        } else {
            // Every failure of setVolumeLabel gets this one message.
            platform::messageBox(this, QStringLiteral("Nelze změnit jmenovku disku, přístup byl zamítnut."),
                                 QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        }
    }
    delete dialog;
    // Redraws after OK and Cancel alike, so the label box shows what the list now holds.
    btnRefreshClick();
}
