/*
 * Builds and runs the fixed-size summary dialog shown after a junk search: the caller appends one
 * row per search group with AddRow and sets the total label, and each added row re-fits the window
 * to its columns. The dialog ends with mrOk only after a confirmed "Vyčistit!", with mrYes for
 * "Podrobnosti..." and with mrCancel for "Storno", Escape or the close button. The global
 * DiskCleanResults points at the most recently constructed dialog until it is destroyed.
 */
#include "ui/cleaner/TDiskCleanResults.h"

#include "platform/ui/MessageBox.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/ModalResult.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Base widths of the group, size and count columns, handed to FitColumns both at construction and
// on each fitSize.
const QList<int> kColumnWidths = {170, 80, 60};

} // namespace

// QPointer turns null by itself once the dialog is deleted, so the global never points at a freed
// dialog.
QPointer<TDiskCleanResults> DiskCleanResults;

namespace {

// Data role for each row's checked mark, stored in column 0 and never displayed.
constexpr int kCheckedRole = Qt::UserRole + 1;

} // namespace

TDiskCleanResults::TDiskCleanResults(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    // A later dialog overwrites this, which is why the destructor clears the global only while it
    // still points here.
    DiskCleanResults = this;
    setObjectName(QStringLiteral("DiskCleanResults"));
    setWindowTitle(QStringLiteral("Výsledek hledání"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(
        QStringLiteral("DiskCleaner dokončil hledání odpadků dle zadaných parametrů. Nyní můžete stiskem tlačítka "
                       "\"Vyčistit\" ihned uvolnit volné místo na disku. Pro podrobné prostudování nalezených "
                       "odpadků použijte tlačítko \"Podrobnosti...\"."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    // The total bar borrows the tooltip colours so that it stands out from the window background.
    QPalette bar = Shape1->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::ToolTipBase));
    bar.setColor(QPalette::WindowText, bar.color(QPalette::ToolTipText));
    Shape1->setPalette(bar);
    // The selector names the frame itself, so the border is not inherited by the two labels inside
    // it.
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { border: 1px solid %1; }").arg(bar.color(QPalette::Dark).name()));
    QFont bold = font();
    bold.setBold(true);
    Label2 = new QLabel(QStringLiteral("Celkem můžete uvolnit až:"), Shape1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    lbTotalSize = new QLabel(Shape1);
    lbTotalSize->setObjectName(QStringLiteral("lbTotalSize"));
    lbTotalSize->setFont(bold);
    lbTotalSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* barLayout = new QHBoxLayout(Shape1);
    barLayout->setContentsMargins(6, 3, 6, 3);
    barLayout->addWidget(Label2);
    // Stretch factor 1 lets the total take the spare width, and its right alignment pushes the
    // figure to the bar's right edge.
    barLayout->addWidget(lbTotalSize, 1);

    lvResults = new QTreeWidget(this);
    lvResults->setObjectName(QStringLiteral("lvResults"));
    lvResults->setColumnCount(3);
    lvResults->setHeaderLabels(
        {QStringLiteral("Skupina hledání"), QStringLiteral("Velikost"), QStringLiteral("Souborů")});
    lvResults->setRootIsDecorated(false);
    lvResults->setItemsExpandable(false);
    lvResults->setUniformRowHeights(true);
    lvResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResults->header()->setStretchLastSection(false);
    lvResults->header()->setSectionsMovable(false);
    FitColumns(lvResults, kColumnWidths);
    lvResults->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvResults->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32));

    BitBtn1 = new QPushButton(QStringLiteral("Storno"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Vyčistit!"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Podrobnosti..."), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Clearing autoDefault on every button and then making Storno the default means Enter cancels
    // instead of cleaning.
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) {
        button->setAutoDefault(false);
    }
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(Shape1);
    layout->addWidget(lvResults, 1);
    layout->addLayout(buttons);
    // Must follow the layout's creation, since fitSize reads layout() for margins and the size
    // hint.
    fitSize();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtn2, &QPushButton::clicked, this, &TDiskCleanResults::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(mrYes); });
}

TDiskCleanResults::~TDiskCleanResults()
{
    // Only clear the global if no newer dialog has replaced it.
    if (DiskCleanResults == this) {
        DiskCleanResults = nullptr;
    }
}

QTreeWidgetItem* TDiskCleanResults::AddRow(const QString& Caption, const QString& Size, const QString& Count)
{
    auto* item = new QTreeWidgetItem({Caption, Size, Count});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvResults->addTopLevelItem(item);
    lvResultsInsert(item);
    // Each row can widen the columns, so the fixed size is recomputed after every append.
    fitSize();
    return item;
}

void TDiskCleanResults::fitSize()
{
    // The original 378 × 288, or as wide as the columns and their texts.
    const FontUnits u(this);
    // Width is the largest of 378 font units, the list width plus the layout margins, and the
    // layout's preferred width; height is the larger of 288 units and the preferred height. E.g. a
    // list width of 420 with 8-pixel margins needs at least 436 pixels.
    const int listWidth = FitColumns(lvResults, kColumnWidths);
    const QMargins margins = layout()->contentsMargins();
    // A fixed size also stops the user from resizing the dialog.
    setFixedSize(std::max({u.x(378), listWidth + margins.left() + margins.right(), layout()->sizeHint().width()}),
                 std::max(u.y(288), layout()->sizeHint().height()));
}

void TDiskCleanResults::FormShow()
{
    CenterOnScreen(this);
}

void TDiskCleanResults::lvResultsInsert(QTreeWidgetItem* Item)
{
    // The mark is set to true on every row as it is added; nothing in this dialog clears it.
    Item->setData(0, kCheckedRole, true);
}

void TDiskCleanResults::BitBtn2Click()
{
    // Only Yes closes the dialog; No leaves it open for another choice.
    if (platform::messageBox(this, QStringLiteral("Opravdu vyčistit?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
        done(mrOk);
    }
}

void TDiskCleanResults::reject()
{
    // Escape and the close button end with the same result as Storno.
    done(mrCancel);
}
