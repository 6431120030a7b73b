/*
 * Walks the program's visible widgets and compares the pixels each text needs with those it gets.
 * cutTexts picks one check by widget type, and each check appends a line to the shared list when
 * the text falls short. The needs come from font metrics or from the style's own size calculation,
 * so the result depends on the font and style in use. Nothing is changed in the widgets.
 */
#include "kit/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Antialiasing and rounding give a pixel either way.
constexpr int kSlack = 1;

// Widgets and windows without an object name are told by their class name, so an entry is not left
// blank.
QString where(const QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    const QWidget* window = widget->window();
    QString windowName = window->objectName();
    if (windowName.isEmpty())
        windowName = QString::fromLatin1(window->metaObject()->className());
    return name + QStringLiteral(" in ") + windowName;
}

QString entry(const QString& kind, const QString& text, const QWidget* widget, int has, int needs)
{
    return QStringLiteral("%1 \"%2\" of %3 (%4 of %5 pixels)")
        .arg(kind, text, where(widget))
        .arg(has)
        .arg(needs);
}

// How much of the widget's width its parents leave in sight.
int shownWidth(const QWidget* widget)
{
    QRect inWindow(QPoint(0, 0), widget->size());
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
        // Moves the rectangle into the parent's coordinates and cuts it to the parent's size,
        // level by level up to the window. A widget 100 wide at x = 150 in a parent 200 wide keeps
        // 50.
        inWindow.translate(w->pos());
        inWindow &= QRect(QPoint(0, 0), w->parentWidget()->size());
    }
    return std::max(0, inWindow.width());
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

void checkLabel(const QLabel* label, QStringList& out)
{
    QString text = label->text();
    // A label showing a picture or a movie draws no text, so there is nothing to measure.
    if (text.isEmpty() || label->pixmap().cacheKey() != 0 || label->movie() != nullptr)
        return;
    if (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
        // Markup is turned into plain text first, or the tags would be counted as width.
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics = label->fontMetrics();
    if (label->wordWrap()) {
        // Wrapped text adapts to the width by growing taller, so its height is compared instead.
        const int needs = label->heightForWidth(label->width());
        if (needs > label->height() + kSlack)
            out << entry(QStringLiteral("wrapped label"), text, label, label->height(), needs);
        return;
    }
    const int indent = label->indent() > 0 ? label->indent() : 0;
    const int needs = widestLine(metrics, text) + indent;
    // What the frame and margins take is subtracted from the part in sight: a label 120 wide with
    // room for 110, of which its parents show 100, has min(110, 100 - 10) = 90.
    const int has = std::min(room.width(), shownWidth(label) - (label->width() - room.width()));
    if (needs > has + kSlack)
        out << entry(QStringLiteral("label"), text, label, has, needs);
}

void checkButton(const QAbstractButton* button, QStringList& out)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    if (const auto* tool = qobject_cast<const QToolButton*>(button);
        tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    // An ampersand marks the shortcut letter and is not drawn itself, so it must not add width.
    int needs = widestLine(button->fontMetrics(), QString(text).remove(QLatin1Char('&')));
    if (qobject_cast<const QCheckBox*>(button) != nullptr ||
        qobject_cast<const QRadioButton*>(button) != nullptr)
        needs += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                 button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    const auto* tool = qobject_cast<const QToolButton*>(button);
    // The icon takes width from the text only where it sits beside it, as on ordinary buttons; a
    // tool button with its text under the icon needs no extra.
    if (!button->icon().isNull() &&
        (tool == nullptr || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon))
        needs += button->iconSize().width();
    const int has = std::min(button->contentsRect().width(), shownWidth(button));
    if (needs > has + kSlack)
        out << entry(QStringLiteral("button"), text, button, has, needs);
}

void checkCombo(const QComboBox* combo, QStringList& out)
{
    if (combo->isEditable())
        return;
    // The style knows how much the frame and the drop-down arrow take, so it is asked for the
    // field that remains for the text.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    const int room = combo->style()
                         ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                         .width();
    // The shown choice; the list that drops down takes the width of its longest item.
    const int i = combo->currentIndex();
    if (i < 0)
        return;
    const QString text = combo->itemText(i);
    int needs = combo->fontMetrics().horizontalAdvance(text);
    // Counts the icon plus 4 pixels of gap before the text.
    if (!combo->itemIcon(i).isNull())
        needs += combo->iconSize().width() + 4;
    if (needs > room + kSlack)
        out << entry(QStringLiteral("combo box"), text, combo, room, needs);
}

void checkHeader(const QHeaderView* header, QStringList& out)
{
    if (header->orientation() != Qt::Horizontal || header->model() == nullptr)
        return;
    for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0 || text.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.orientation = Qt::Horizontal;
        option.section = section;
        option.text = text;
        option.textAlignment = header->defaultAlignment();
        // The sort arrow shares the section with the title, so the sorted column needs more width
        // than its text alone.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const int needs =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        // The style's size already includes the title's padding, and no slack is granted here: a
        // section one pixel short is reported.
        if (header->sectionSize(section) < needs) {
            const QWidget* table = header->parentWidget();
            out << entry(QStringLiteral("table header"), text, table != nullptr ? table : header,
                         header->sectionSize(section), needs);
        }
    }
}

// The cells of the rows in sight: a text the view elides is cut.
void checkCells(const QAbstractItemView* view, QStringList& out)
{
    const QAbstractItemModel* model = view->model();
    if (model == nullptr || view->textElideMode() == Qt::ElideNone)
        return;
    const QRect sight = view->viewport()->rect();
    // Bounds the work on long models: rows after the first 200 are not measured.
    const int rows = std::min(model->rowCount(view->rootIndex()), 200);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view->visualRect(index);
            // Cells scrolled out of sight are passed over, as are those covered by a widget of
            // their own, which cutTexts meets separately in its walk.
            if (text.isEmpty() || cell.isEmpty() || !sight.intersects(cell) ||
                view->indexWidget(index) != nullptr)
                continue;
            const int needs = view->sizeHintForIndex(index).width();
            if (needs > cell.width() + kSlack) {
                // One entry is enough to report a view, so the search ends at its first cut cell.
                out << entry(QStringLiteral("table cell"), text, view, cell.width(), needs);
                return;
            }
        }
    }
}

bool shown(const QWidget* widget)
{
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0 &&
           widget->window()->isVisible();
}

} // namespace

namespace TextFit {

QStringList cutTexts(const QWidget* window)
{
    QStringList out;
    const QWidgetList all = QApplication::allWidgets();
    for (const QWidget* widget : all) {
        // The comparison is with the widget's top-level window, so a child widget passed as the
        // window would match nothing.
        if (!shown(widget) || (window != nullptr && widget->window() != window))
            continue;
        // The order matters: QHeaderView is itself a QAbstractItemView, so it must be tested
        // before the general view or its titles would never be checked. Check boxes and radio
        // buttons arrive through QAbstractButton.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, out);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, out);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            checkCombo(combo, out);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            checkHeader(header, out);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            checkCells(view, out);
    }
    return out;
}

} // namespace TextFit
