/*
 * Finds the text that a window's widgets cannot fully show, and formats what was found. Walker
 * visits the window's title, then the window and every descendant, and hands each widget to a
 * measuring method for its kind. Each such method works out the pixels a text needs and the pixels
 * the widget leaves it, and passes both to add, which records a cut only when the need is larger.
 * shownRect supplies the room that a widget's parents leave visible, and it treats a scroll area's
 * page specially. FindCutTexts runs one walk per call, and DescribeCutTexts turns the result into
 * one line per cut.
 */
#include "tests/gallery/TextFit.h"

#include "ui/shared/MultiRowTabBar.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

QString plain(QString text)
{
    // A doubled ampersand is a literal '&', so it is set aside before the single mnemonic marks
    // are removed. For example, "Save && &Load" becomes "Save & Load".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    // Multi-line text is as wide as its widest line: "ab\nabcd" measures as "abcd".
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return width;
}

QString pathOf(const QWidget* widget)
{
    // The path runs from the enclosing window down to the widget, and the loop stops at the first
    // window. An unnamed object stands as its class name, so an unnamed label in a window named
    // "prefs" gives "prefs/QLabel".
    QStringList names;
    for (const QObject* o = widget; o; o = o->parent()) {
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) {
            break;
        }
    }
    return names.join(QLatin1Char('/'));
}

// A scroll area's page shows the rest on scrolling, vertically always and
// sideways unless its horizontal scroll bar is off.
const QAbstractScrollArea* scrollingArea(const QWidget* viewport)
{
    // The result is non-null only when the widget is the area's own viewport. Item views are
    // excluded because cells measures them row by row.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    return area && area->viewport() == viewport && !qobject_cast<const QAbstractItemView*>(area) ? area : nullptr;
}

// The part of the widget its parents let show, in its own coordinates. Inside
// a page that scrolls downwards only what its parents cut off sideways is lost.
QRect shownRect(const QWidget* widget, const QWidget* window)
{
    // offset is the current ancestor's position in the widget's own coordinates, so each parent's
    // rect is moved by -offset before clipping. For example, a widget 200 wide at x=10 in a parent
    // 100 wide gets a clip from -10 to 89, which leaves 90 px shown.
    QRect shown = widget->rect();
    QPoint offset;
    bool scrollsDown = false;
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         parent = parent->parentWidget()) {
        offset += child->pos();
        const QRect clip = parent->rect().translated(-offset);
        if (const QAbstractScrollArea* area = scrollingArea(parent)) {
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                break; // the page scrolls both ways: all of it can be seen
            }
            shown.setLeft(std::max(shown.left(), clip.left()));
            shown.setRight(std::min(shown.right(), clip.right()));
            scrollsDown = true;
            // Climbing skips from the viewport straight to the scroll area. The viewport's offset
            // inside the area is added here, and the loop's step then moves on to the area's own
            // parent.
            offset += parent->pos();
            child = area;
            parent = area;
            if (parent == window) {
                break;
            }
            continue;
        }
        // Once inside a page that scrolls down, height is never lost, so only the sides are
        // clipped from here upward.
        if (scrollsDown) {
            shown.setLeft(std::max(shown.left(), clip.left()));
            shown.setRight(std::min(shown.right(), clip.right()));
        } else {
            shown &= clip;
        }
        if (parent == window) {
            break;
        }
        child = parent;
    }
    return shown;
}

class Walker
{
public:
    explicit Walker(QWidget* window) : m_window(window) {}

    // Equal sizes count as fitting. Each cut is labelled with the widget's path and the kind of
    // measurement.
    void add(const QWidget* widget, const QString& kind, const QString& text, int needed, int available)
    {
        if (needed > available) {
            m_cuts.append({pathOf(widget) + QStringLiteral(" (") + kind + QLatin1Char(')'), text, needed, available});
        }
    }

    void label(QLabel* label)
    {
        // Labels that show a pixmap, and labels with no text, carry nothing to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return;
        }
        const QRect shown = shownRect(label, m_window);
        if (label->wordWrap()) {
            // The extra 2 px lets a wrapped label run slightly past the room it has before it
            // counts as cut.
            add(label, QStringLiteral("wrapped label height"), label->text(), label->heightForWidth(label->width()),
                shown.height() + 2);
            return;
        }
        const QSize hint = label->sizeHint();
        // Rich text is measured as written, because plain would also strip the '&' that starts
        // entities such as "&amp;".
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                                 ? label->text()
                                 : plain(label->text());
        add(label, QStringLiteral("label"), text, hint.width(), shown.width());
        // The height hint is allowed 4 px more than the shown height before it counts as a cut.
        add(label, QStringLiteral("label height"), text, hint.height() - 4, shown.height());
    }

    void button(QAbstractButton* button)
    {
        const QString text = plain(button->text());
        auto* arrow = qobject_cast<QToolButton*>(button);
        if (arrow && arrow->arrowType() != Qt::NoArrow && text.isEmpty()) {
            // An arrow narrower than a line of its font is squeezed.
            add(button, QStringLiteral("arrow button"), QStringLiteral("▾"), QFontMetrics(button->font()).height(),
                shownRect(button, m_window).width());
            return;
        }
        if (text.isEmpty()) {
            return;
        }
        const QFontMetrics metrics(button->font());
        const QRect shown = shownRect(button, m_window);
        // The style is asked for the content rect at the width actually shown, so that its margins
        // for indicators and bevels come off the available room.
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = QRect(QPoint(), QSize(shown.width(), button->height()));
        option.text = button->text();
        QStyle* style = button->style();
        int available = shown.width();
        int needed = textWidth(metrics, text);
        if (qobject_cast<QCheckBox*>(button)) {
            available = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
        } else if (qobject_cast<QRadioButton*>(button)) {
            available = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            // A push button keeps 4 px clear inside its contents rect, and its icon takes its
            // width plus 4.
            available = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - 4;
            if (!push->icon().isNull()) {
                needed += push->iconSize().width() + 4;
            }
        } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // An icon-only tool button shows no caption, so there is nothing to cut.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) {
                return;
            }

            // Other tool buttons leave 6 px of frame out of the shown width.
            available = shown.width() - 6;
        }
        if (!button->icon().isNull() && (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))) {
            needed += button->iconSize().width() + 4;
        }
        if (button->property("wordWrap").toBool()) {
            // A caption that wraps needs its widest word across, and the
            // height of its lines at the button's width.
            int widest = 0;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")))) {
                widest = std::max(widest, metrics.horizontalAdvance(word));
            }
            add(button, QStringLiteral("wrapped ") + QString::fromLatin1(button->metaObject()->className()), text,
                widest, available);
            add(button, QStringLiteral("wrapped button height"), text, button->heightForWidth(button->width()),
                shown.height());
            return;
        }
        add(button, QString::fromLatin1(button->metaObject()->className()), text, needed, available);
        add(button, QStringLiteral("button height"), text, metrics.height(), shown.height());
    }

    void groupBox(QGroupBox* box)
    {
        const QString title = plain(box->title());
        if (title.isEmpty()) {
            return;
        }
        // The 16 px covers the frame's gap around the title. A checkbox in the title adds the
        // indicator width plus 6.
        int needed = QFontMetrics(box->font()).horizontalAdvance(title) + 16;
        if (box->isCheckable()) {
            needed += box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        }
        add(box, QStringLiteral("group box title"), title, needed, shownRect(box, m_window).width());
    }

    // A tab's caption keeps the padding the application's style draws around
    // it: a caption that fits only without it runs into the tab's edges.
    static int tabPadding() { return QApplication::style()->pixelMetric(QStyle::PM_TabBarTabHSpace); }

    void tabBar(QTabBar* bar)
    {
        const QFontMetrics metrics(bar->font());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) {
                continue;
            }
            const QString text = plain(bar->tabText(i));
            const QRect rect = bar->tabRect(i);
            // Tabs past the bar's end are reached with its scroll buttons.
            const int available =
                bar->usesScrollButtons() ? rect.width() : std::min(rect.right(), bar->width() - 1) - rect.left() + 1;
            add(bar, QStringLiteral("tab"), text, metrics.horizontalAdvance(text) + tabPadding(), available);
        }
    }

    void multiRowTabs(MultiRowTabBar* bar)
    {
        // With no page widget the loop does not run. Each tab's rect is clipped to the part of the
        // bar that is shown, for both width and height.
        const QTabWidget* pages = bar->Pages();
        const QFontMetrics metrics(bar->font());
        for (int i = 0; pages && i < pages->count(); ++i) {
            const QString text = plain(pages->tabText(i));
            const QRect rect = bar->TabRect(i) & shownRect(bar, m_window);
            add(bar, QStringLiteral("tab"), text, metrics.horizontalAdvance(text) + tabPadding(), rect.width());
            add(bar, QStringLiteral("tab height"), text, metrics.height(), rect.height());
        }
    }

    // The columns whose texts a view elides on purpose (property
    // "elidedColumns", or all of them with "elidesCells").
    static bool elides(const QAbstractItemView* view, int column)
    {
        if (!view) {
            return false;
        }
        if (view->property("elidesCells").toBool()) {
            return true;
        }
        for (const QVariant& elided : view->property("elidedColumns").toList()) {
            if (elided.toInt() == column) {
                return true;
            }
        }
        return false;
    }

    // A list of several columns shows each of them whole inside its viewport:
    // a column that starts or ends past the viewport's right edge is cut
    // there, whatever the list could show by scrolling.
    void columnEnds(QAbstractItemView* view, QHeaderView* header)
    {
        // Only a horizontal header over a model with at least two columns is checked.
        if (!header || header->orientation() != Qt::Horizontal || !view->model() || header->count() < 2) {
            return;
        }
        const int viewport = view->viewport()->width();
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0) {
                continue;
            }
            // end is where the column stops. A column at 300 that is 120 wide needs 420 px, so a
            // viewport 400 wide records a cut.
            const int end = header->sectionPosition(logical) + header->sectionSize(logical);
            add(view, QStringLiteral("column %1 ends past the list").arg(logical),
                view->model()->headerData(logical, Qt::Horizontal).toString(), end, viewport);
        }
    }

    void header(QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        if (!model || header->orientation() != Qt::Horizontal) {
            return;
        }
        const auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
        const QFontMetrics metrics(header->font());
        // The header margin is counted on both sides of the text. The sorted column also needs the
        // sort mark plus one more margin.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical)) {
                continue;
            }
            const QString text = model->headerData(logical, Qt::Horizontal).toString();
            // Empty captions are skipped, as are columns that the view elides on purpose.
            if (text.isEmpty() || elides(view, logical)) {
                continue;
            }
            int needed = metrics.horizontalAdvance(text) + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical) {
                needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
            }
            add(header, QStringLiteral("header section %1").arg(logical), text, needed, header->sectionSize(logical));
        }
    }

    void cells(QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model) {
            return;
        }
        // Column ends are checked even when the cells themselves are elided, since a column can
        // still run past the viewport.
        if (auto* treeView = qobject_cast<QTreeView*>(view)) {
            columnEnds(view, treeView->header());
        } else if (auto* tableView = qobject_cast<QTableView*>(view)) {
            columnEnds(view, tableView->horizontalHeader());
        }
        if (view->property("elidesCells").toBool()) {
            return;
        }
        const bool spans = view->property("textSpansEmptyCells").toBool();
        auto* tree = qobject_cast<QTreeView*>(view);
        auto* table = qobject_cast<QTableView*>(view);
        // Each cell keeps its focus frame margin plus 1 px on both sides.
        const int padding = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // A list view is measured as a single column, whatever column count the model reports.
        const int columns = qobject_cast<QListView*>(view) ? 1 : model->columnCount();
        // A hidden column has width 0, and such columns are skipped below. A list uses the whole
        // viewport width.
        const auto columnWidth = [&](int column) {
            if (tree) {
                return tree->isColumnHidden(column) ? 0 : tree->columnWidth(column);
            }
            if (table) {
                return table->isColumnHidden(column) ? 0 : table->columnWidth(column);
            }
            return view->viewport()->width();
        };
        // The widest cut of each column stands for the column.
        struct Worst
        {
            // A row of -1 means the column has no cut. The overshoot starts at 0, so any positive
            // overshoot replaces it.
            int row = -1;
            QString text;
            int needed = 0;
            int available = 0;
        };
        std::vector<Worst> worst(std::max(columns, 0));
        // The rows in sight: a list shows the others by scrolling, and
        // they are measured as they come into sight.
        const int rows = model->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QRect shown = view->visualRect(model->index(row, 0));
            // Rows are laid out top to bottom, so the first row starting below the viewport ends
            // the scan. Rows scrolled out above it are skipped.
            if (shown.top() >= view->viewport()->height()) {
                break;
            }
            if (shown.bottom() < 0) {
                continue;
            }
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || columnWidth(column) == 0 || elides(view, column)) {
                    continue;
                }
                QFont font = view->font();
                const QVariant fontData = index.data(Qt::FontRole);
                if (fontData.canConvert<QFont>()) {
                    // An item's own font only overrides the attributes it sets. The rest come from
                    // the view's font.
                    font = fontData.value<QFont>().resolve(font);
                }
                int needed = textWidth(QFontMetrics(font), text) + padding;
                if (!index.data(Qt::DecorationRole).isNull()) {
                    // An item's icon takes the view's icon size, or the style's small icon size
                    // when none is set, plus 4 px.
                    needed += view->iconSize().isValid() ? view->iconSize().width() + 4
                                                         : view->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
                }
                if (index.data(Qt::CheckStateRole).isValid()) {
                    needed += view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
                }
                int available = columnWidth(column);
                // The first column in visual order loses one indentation step per ancestor, plus
                // one more when the root is decorated. With an indentation of 20, depth 2 and a
                // decorated root, 60 px are lost.
                if (tree && column == (tree->header() ? tree->header()->logicalIndex(0) : 0)) {
                    int depth = 0;
                    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
                        ++depth;
                    }
                    available -= tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
                }
                // With textSpansEmptyCells set, text may run on into the following empty cells, so
                // their widths add to the room.
                for (int next = column + 1;
                     spans && next < columns && model->index(row, next).data(Qt::DisplayRole).toString().isEmpty();
                     ++next) {
                    available += columnWidth(next);
                }
                if (!tree && !table) {
                    // A list of one column shows a long line by scrolling sideways.
                    if (view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                        continue;
                    }
                    available = view->viewport()->width();
                }
                Worst& w = worst[column];
                // Only the largest overshoot per column is kept, so each column gives at most one
                // cut.
                if (needed > available && needed - available > w.needed - w.available) {
                    w = {row, text, needed, available};
                }
            }
        }
        for (int column = 0; column < columns; ++column) {
            const Worst& w = worst[column];
            if (w.row >= 0) {
                add(view, QStringLiteral("cell %1,%2").arg(w.row).arg(column), w.text, w.needed, w.available);
            }
        }
    }

    void comboBox(QComboBox* combo)
    {
        const QString text = combo->currentText();
        // Editable combo boxes are skipped, as is one with no current text.
        if (text.isEmpty() || combo->isEditable()) {
            return;
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style is asked for the edit field at the size actually shown. The text needs its
        // width plus 4 px inside that field.
        option.rect = QRect(QPoint(), shownRect(combo, m_window).size());
        option.currentText = text;
        option.editable = false;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        add(combo, QStringLiteral("combo box"), text, QFontMetrics(combo->font()).horizontalAdvance(text) + 4,
            field.width());
    }

    void menuBar(QMenuBar* bar)
    {
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator()) {
                continue;
            }
            const QRect rect = bar->actionGeometry(action);
            const QString text = plain(action->text());
            // An item with no geometry, or one that reaches past the bar's right edge, is cut. For
            // example, an item ending at x=320 in a bar 300 wide needs 321 and has 300.
            if (rect.isEmpty() || rect.right() >= bar->width()) {
                add(bar, QStringLiteral("menu bar item"), text, rect.right() + 1, bar->width());
            }
        }
    }

    void menu(QMenu* menu)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // When there is no primary screen, 1024 px stands as the room.
        const int available = screen ? screen->availableGeometry().width() : 1024;
        add(menu, QStringLiteral("menu"), menu->title(), menu->sizeHint().width(), available);
    }

    // The title bar holds the icon and three buttons beside the title.
    void title(QWidget* window)
    {
        const QString text = window->windowTitle();
        if (text.isEmpty()) {
            return;
        }
        QFont font = window->font();
        font.setBold(true);
        // Four line heights cover the icon and the three buttons, and 16 px more is allowed for
        // spacing. With a line height of 16 that is 80 px beside the title.
        const int buttons = 4 * QFontMetrics(font).height() + 16;
        add(window, QStringLiteral("window title"), text, QFontMetrics(font).horizontalAdvance(text) + buttons,
            window->width());
    }

    // Controls placed by hand (no layout) must not cover one another's text.
    void siblings(QWidget* parent)
    {
        // A layout keeps its children apart, so only hand-placed children are compared.
        if (parent->layout()) {
            return;
        }
        QList<QWidget*> texts;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A group box counts whether or not it has a title.
            const bool hasText =
                (qobject_cast<QLabel*>(child) && !qobject_cast<QLabel*>(child)->text().isEmpty()) ||
                (qobject_cast<QAbstractButton*>(child) && !qobject_cast<QAbstractButton*>(child)->text().isEmpty()) ||
                qobject_cast<QGroupBox*>(child);
            if (hasText && !child->isWindow() && child->isVisibleTo(m_window)) {
                texts << child;
            }
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRect overlap = texts[i]->geometry() & texts[j]->geometry();
                if (!overlap.isEmpty()) {
                    // Any overlap is reported, because 0 px is given as available. The cut is
                    // recorded against the later child, and its need is the overlap's width.
                    add(texts[j], QStringLiteral("covers ") + pathOf(texts[i]), QString(), overlap.width(), 0);
                }
            }
        }
    }

    QList<CutText> walk()
    {
        title(m_window);
        // The search is recursive and the window goes first. The window's own title was already
        // measured by title.
        QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
        widgets.prepend(m_window);
        for (QWidget* widget : widgets) {
            // Menus are measured before the visibility check, since a menu is usually hidden and
            // is its own window.
            if (auto* m = qobject_cast<QMenu*>(widget)) {
                menu(m);
                continue;
            }
            // Widgets hidden within the window are skipped, and so are widgets that belong to
            // another top-level window.
            if (widget != m_window && (!widget->isVisibleTo(m_window) || widget->window() != m_window)) {
                continue;
            }
            // The overlap check runs for every visited widget as a parent, in addition to the
            // measurement for its own kind.
            siblings(widget);
            if (auto* l = qobject_cast<QLabel*>(widget)) {
                label(l);
            } else if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
                button(b);
            } else if (auto* g = qobject_cast<QGroupBox*>(widget)) {
                groupBox(g);
            } else if (auto* t = qobject_cast<QTabBar*>(widget)) {
                tabBar(t);
            } else if (auto* r = qobject_cast<MultiRowTabBar*>(widget)) {
                multiRowTabs(r);
            } else if (auto* h = qobject_cast<QHeaderView*>(widget)) {
                header(h);
            } else if (auto* v = qobject_cast<QAbstractItemView*>(widget)) {
                cells(v);
            } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
                comboBox(c);
            } else if (auto* mb = qobject_cast<QMenuBar*>(widget)) {
                menuBar(mb);
            }
        }
        return m_cuts;
    }

private:
    QWidget* m_window;
    // Cuts are added only through add, in the order widgets are visited.
    QList<CutText> m_cuts;
};

} // namespace

QList<CutText> FindCutTexts(QWidget* window)
{
    // A new Walker per call keeps cuts from earlier calls out of the result.
    return Walker(window).walk();
}

QString DescribeCutTexts(const QList<CutText>& cuts)
{
    // Each cut gives one line such as: prefs/QLabel (label): "Name" needs 120 px, has 90. An empty
    // list gives an empty string.
    QStringList lines;
    for (const CutText& cut : cuts) {
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                     .arg(cut.where, cut.text)
                     .arg(cut.needed)
                     .arg(cut.available);
    }
    return lines.join(QLatin1Char('\n'));
}
