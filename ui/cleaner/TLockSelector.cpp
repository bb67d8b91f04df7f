/*
 * Asks whether deleting files from disk is blocked or allowed. Each choice has its own radio
 * button, picture and explanation, and a note panel drawn in tooltip colours sits beneath them.
 * The dialog ends with mrOk from OK, or with mrCancel from Cancel, Escape or the title-bar close.
 * The constructor checks neither radio button. Both radio buttons are children of GroupBox1, so
 * Qt's auto-exclusivity lets only one of them be on. The dialog is centred each time it is shown,
 * and its size is fixed.
 */
#include "ui/cleaner/TLockSelector.h"

#include "ui/cleaner/SafetyImages.h"
#include "ui/shared/DialogButtons.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/ModalResult.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Word wrap and top alignment let a long explanation break into lines within its grid column and
// start level with the top of its picture.
QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TLockSelector::TLockSelector(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    setObjectName(QStringLiteral("LockSelector"));
    setWindowTitle(QStringLiteral("Blokování mazání souborů"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Vyberte stupeň omezení"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // A bold copy of the dialog's font, used for both option titles and the "Poznámka:" heading.
    QFont bold = font();
    bold.setBold(true);

    rbOmezeniZapnuto = new QRadioButton(QStringLiteral("Mazání souborů je blokováno"), GroupBox1);
    rbOmezeniZapnuto->setObjectName(QStringLiteral("rbOmezeniZapnuto"));
    rbOmezeniZapnuto->setFont(bold);
    Label1 = WrappedLabel(GroupBox1, "Label1",
                          QStringLiteral("Tuto volbu použijte tehdy, chcete-li výsledky hledání zobrazovat pouze pro "
                                         "čtení. Bude blokováno mazání souborů z disku, nebude blokováno odebírání "
                                         "položek ze seznamu."));
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(SafetyImage(0));

    rbOmezeniVypnuto = new QRadioButton(QStringLiteral("Mazání souborů je povoleno"), GroupBox1);
    rbOmezeniVypnuto->setObjectName(QStringLiteral("rbOmezeniVypnuto"));
    rbOmezeniVypnuto->setFont(bold);
    Label2 = WrappedLabel(GroupBox1, "Label2",
                          QStringLiteral("POZOR: Pokud DiskCleaner tuto volbu automaticky nezvolil, zřejmě se mohou "
                                         "vyskytovat ve výsledcích hledání také důležité soubory. Potom tuto volbu "
                                         "zapínejte pouze tehdy, máte-li k tomu opravdu důvod a víte co děláte."));
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(SafetyImage(2));

    // Each option: its radio button, then its picture beside its text.
    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    // Column 1 takes all the spare width, so the pictures keep their own width and the texts get
    // the rest.
    grid->setColumnStretch(1, 1);
    // The radio button spans both columns and sits above its picture-and-text row.
    grid->addWidget(rbOmezeniZapnuto, 0, 0, 1, 2);
    grid->addWidget(Image1, 1, 0, Qt::AlignTop);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(rbOmezeniVypnuto, 2, 0, 1, 2);
    grid->addWidget(Image2, 3, 0, Qt::AlignTop);
    grid->addWidget(Label2, 3, 1);

    auto* note = new QFrame(this);
    note->setObjectName(QStringLiteral("Panel1"));
    note->setFrameShape(QFrame::Box);
    // Without autoFillBackground the panel would not paint the Window colour set below, and the
    // tooltip background would not appear.
    note->setAutoFillBackground(true);
    QPalette notePalette = note->palette();
    // Background and text both come from the tooltip roles, so the text stays readable against
    // that background whatever the palette.
    notePalette.setColor(QPalette::Window, notePalette.color(QPalette::ToolTipBase));
    notePalette.setColor(QPalette::WindowText, notePalette.color(QPalette::ToolTipText));
    note->setPalette(notePalette);
    Label3 = new QLabel(QStringLiteral("Poznámka:"), note);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(bold);
    Label4 = WrappedLabel(note, "Label4",
                          QStringLiteral("DiskCleaner sám blokuje nebo povoluje mazání souborů podle druhu zvoleného "
                                         "testu. Výchozí nastavení proto měňte pouze tehdy, máte-li k tomu opravdu "
                                         "důvod."));
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(6, 4, 6, 4);
    noteLayout->setSpacing(2);
    noteLayout->addWidget(Label3);
    noteLayout->addWidget(Label4);

    // The connections at the end of the constructor use BitBtn1 and BitBtn2 as this row leaves
    // them, so this call must come first.
    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Stretch factor 1 gives any extra height to the options group, not to the note or the
    // buttons.
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The width is the dialog's own; the height grows when the texts need
    // more lines than the dialog's font allows.
    setFixedSize(FontUnits(this).formSize(this, 325, 324));

    // exec() returns the code passed to done(), so the caller gets mrOk or mrCancel.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TLockSelector::reject()
{
    // QDialog's close event calls reject, so closing the window also yields mrCancel.
    done(mrCancel);
}

void TLockSelector::FormShow()
{
    CenterOnScreen(this);
}
